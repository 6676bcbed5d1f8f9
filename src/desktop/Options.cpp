/*
 * Turns the command line into an Options value in one pass, with a UsageError for the first word
 * it cannot follow. Values are checked as they are read; the one rule that links two options waits
 * until the loop has ended, so their order is free. A repeated option keeps its last value.
 */
#include "desktop/Options.h"

#include <cmath>

#include "platform/json/Reading.h"

namespace pv::desktop {

namespace {

// Text that is no number and a number outside 200 to 8192 end in the same error, which quotes the
// whole argument: 199x960 fails on its width, 200x960 passes.
int pixels(const std::string& text, const std::string& whole) {
  try {
    const auto value = json::strictInt64(text);
    if (value >= 200 && value <= 8192) return static_cast<int>(value);
  } catch (const std::exception&) {
  }
  throw UsageError("--size: not WIDTHxHEIGHT in pixels: " + whole);
}

}  // namespace

Options parseOptions(int argc, const char* const* argv) {
  Options options;
  bool afterGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    // Moves i onto the value, so the loop does not read it again as an option.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw UsageError(option + " needs a value");
      return argv[++i];
    };
    if (option == "--data") {
      options.dataDir = value();
    } else if (option == "--device") {
      options.device = value();
    } else if (option == "--deployment") {
      options.deployment = value();
    } else if (option == "--script") {
      options.script = value();
    } else if (option == "--screenshot") {
      options.screenshot = value();
    } else if (option == "--after") {
      const std::string text = value();
      try {
        options.after = json::strictDecimal(text);
      } catch (const std::exception&) {
        throw UsageError("--after: not a number of seconds: " + text);
      }
      // The negated range test alone would let infinity through, and no frame would ever reach
      // that time.
      if (!std::isfinite(options.after) || options.after < 0)
        throw UsageError("--after: not a number of seconds: " + text);
      afterGiven = true;
    } else if (option == "--size") {
      const std::string text = value();
      const std::size_t x = text.find('x');
      if (x == std::string::npos) throw UsageError("--size: not WIDTHxHEIGHT in pixels: " + text);
      options.width = pixels(text.substr(0, x), text);
      options.height = pixels(text.substr(x + 1), text);
    } else if (option == "--verbose") {
      options.verbose = true;
    } else if (option == "--help" || option == "-h") {
      throw UsageError("");
    } else {
      throw UsageError("unknown option " + option);
    }
  }
  if (afterGiven && !options.screenshot) throw UsageError("--after goes with --screenshot FILE");
  return options;
}

}  // namespace pv::desktop
