// pitchvale-auto: the real client, headless, against a real server, driven by commands.
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "app/Client.h"
#include "automation/AutomationHost.h"
#include "automation/ConfigFiles.h"
#include "automation/Interpreter.h"
#include "automation/UtcInstant.h"
#include "core/StaticStrings.h"
#include "platform-curl/CurlBlockingClient.h"
#include "platform-curl/CurlHttpClient.h"

namespace {

// Printed to standard error after every UsageError, including the one that --help raises.
constexpr std::string_view kUsage =
    "usage: pitchvale-auto [--utc-start TIME] [--deployment FILE] [--device FILE] [--data DIR]\n"
    "                      [--script FILE] [--verbose]\n"
    "Runs the client headless against the deployment's servers; commands come from the script or\n"
    "from standard input, one per line (see the README's \"Testing the client from outside\").\n";

// The command line as typed, before any file is read or time parsed. An absent optional means the
// option was not given, which main treats differently from an empty value.
struct Options {
  std::optional<std::string> utcStart;
  std::optional<std::string> deployment;
  std::optional<std::string> device;
  std::string dataDir;
  std::optional<std::string> script;
  bool verbose = false;
};

// A mistake in the command line, answered with the usage text. An empty message means that help
// was asked for, so no error line is printed.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads the arguments from left to right; a repeated option overwrites its earlier value, so the
// last one wins.
Options parseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view option = argv[i];
    // Consumes the following argument by advancing the loop's own index, so the loop does not see
    // it again as an option. Whatever follows is taken as it stands, even if it begins with "--".
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw UsageError(std::string(option) + " needs a value");
      return argv[++i];
    };
    if (option == "--utc-start")
      options.utcStart = value();
    else if (option == "--deployment")
      options.deployment = value();
    else if (option == "--device")
      options.device = value();
    else if (option == "--data")
      options.dataDir = value();
    else if (option == "--script")
      options.script = value();
    else if (option == "--verbose")
      options.verbose = true;
    else if (option == "--help" || option == "-h")
      throw UsageError("");
    else
      throw UsageError("unknown option " + std::string(option));
  }
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace pv;
  using namespace pv::automation;
  try {
    const Options options = parseOptions(argc, argv);

    HostOptions host;
    if (options.utcStart) {
      // The parser reports bad text as an empty optional, so the check below is what separates a
      // wrong time from an option left out.
      host.utcStart = parseUtcInstant(*options.utcStart);
      if (!host.utcStart) throw UsageError("--utc-start: not an ISO 8601 instant: " + *options.utcStart);
    }
    if (options.device) host.device = loadDeviceFile(*options.device);
    host.dataDir = options.dataDir;
    // Without --deployment the settings come from buildDeployment() instead of a file.
    const Settings settings =
        options.deployment ? loadDeploymentFile(*options.deployment) : buildDeployment();

    // Declared outside the condition because the interpreter reads from it until the end of main;
    // it stays closed when no script is given. Opening it here makes an unreadable script fail
    // before the client is built.
    std::ifstream scriptFile;
    if (options.script) {
      scriptFile.open(*options.script);
      if (!scriptFile) throw ConfigError("script \"" + *options.script + "\" cannot be read");
    }

    const ClientDefinition client = app::clientDefinition(settings);
    // The scheduler and both transports are declared before the host that is given them, so they
    // are destroyed after it. The callback also captures http by reference and relies on that
    // order.
    Scheduler scheduler;
    CurlHttpClient http;
    CurlBlockingClient blocking;
    AutomationHost automation(client, std::move(host), scheduler, http, blocking,
                              [&http](double maxSeconds) { return http.finishRunning(maxSeconds); });
    // The sink is added before boot() so that log lines written during startup are shown too. They
    // go to standard error, which keeps standard output for what the interpreter prints.
    if (options.verbose) {
      automation.runtime().log().addSink(
          [](const LogLine& line) { std::cerr << levelName(line.level) << ' ' << line.text << '\n'; });
    }
    automation.boot();

    Interpreter interpreter(automation.target(), std::cout);
    // Commands come from the script when one was named, otherwise from standard input, and the
    // interpreter's result becomes the exit status.
    return interpreter.run(options.script ? static_cast<std::istream&>(scriptFile) : std::cin);
  } catch (const UsageError& e) {
    // This handler must stand before the std::exception one, which would otherwise catch usage
    // errors as well and leave out the usage text.
    if (*e.what()) std::cerr << "pitchvale-auto: " << e.what() << '\n';
    std::cerr << kUsage;
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "pitchvale-auto: " << e.what() << '\n';
    return 2;
  }
}
