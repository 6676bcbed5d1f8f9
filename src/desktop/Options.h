/*
 * Holds what the command line can ask for, the help text that describes it, and the parser between
 * the two.
 */
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace pv::desktop {

// The size quoted here repeats the defaults of Options::width and Options::height, so they have to
// change together.
inline constexpr std::string_view kUsage =
    "usage: pitchvale [--data DIR] [--device FILE] [--deployment FILE] [--script FILE]\n"
    "                 [--screenshot FILE --after SECONDS] [--size WIDTHxHEIGHT] [--verbose]\n"
    "Runs the client in a window against the deployment's servers.\n"
    "  --data DIR         the app's private folder (default $XDG_DATA_HOME/pitchvale or\n"
    "                     ~/.local/share/pitchvale)\n"
    "  --device FILE      answers for location, permissions and pickers (as for pitchvale-auto)\n"
    "  --deployment FILE  the deployment settings to run against (default: the build's own)\n"
    "  --script FILE      automation commands to run in the window, plus `screenshot FILE`\n"
    "  --screenshot FILE  write the window's picture as PNG after --after SECONDS, then quit\n"
    "  --size WxH         the window's size in pixels (default 540x960)\n"
    "  --verbose          every log line to standard error (warnings and errors always)\n";

// An unset optional means the caller picks: without a deployment, for instance, main uses the
// build's own settings.
struct Options {
  std::optional<std::string> dataDir;
  std::optional<std::string> device;
  std::optional<std::string> deployment;
  // Setting this also makes main turn on the recording of requests.
  std::optional<std::string> script;
  std::optional<std::string> screenshot;
  // Compared with the client's scheduler clock; 0 takes the picture after the first frame of the
  // window loop.
  double after = 0;
  int width = 540;
  int height = 960;
  bool verbose = false;
};

// A command line that cannot be followed; an empty message asks only for the usage.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

Options parseOptions(int argc, const char* const* argv);

}  // namespace pv::desktop
