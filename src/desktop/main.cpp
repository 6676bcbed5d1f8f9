// pitchvale: the client in a desktop window, against the deployment's servers.
#include <chrono>
#include <fstream>
#include <iostream>
#include <thread>

#include "app/Client.h"
#include "automation/ConfigFiles.h"
#include "core/StaticStrings.h"
#include "desktop/DesktopHost.h"
#include "desktop/Options.h"
#include "desktop/ScriptRunner.h"
#include "platform-desktop/device/DataFolder.h"

#if defined(__SANITIZE_ADDRESS__)
// The window system's libraries (D-Bus, the GL driver) keep allocations past the end of the
// program, beyond what a leak report can tell apart from ours; the tests of the desktop host check
// its own code for leaks.
extern "C" const char* __asan_default_options() {
  return "detect_leaks=0";
}
#endif

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kFrame = std::chrono::microseconds(16'667);

// The window's own loop: real time, a frame about every sixtieth of a second, until the person
// closes the window or the screenshot is due.
void runWindow(pv::desktop::DesktopHost& host, const pv::desktop::Options& options) {
  auto last = Clock::now();
  while (host.windowOpen()) {
    const auto start = Clock::now();
    const double dt = std::min(0.1, std::chrono::duration<double>(start - last).count());
    last = start;
    if (!host.frame(dt)) break;
    if (options.screenshot && host.runtime().scheduler().now() >= options.after) {
      host.screenshot(*options.screenshot);
      break;
    }
    const auto spent = Clock::now() - start;
    if (spent < kFrame) std::this_thread::sleep_for(kFrame - spent);
  }
}

}  // namespace

int main(int argc, char** argv) {
  using namespace pv;
  using namespace pv::desktop;
  try {
    const Options options = parseOptions(argc, argv);
    const Settings settings =
        options.deployment ? automation::loadDeploymentFile(*options.deployment) : buildDeployment();

    HostOptions host;
    host.answers = options.device ? automation::loadDeviceFile(*options.device) : automation::defaultDevice();
    host.appVersion = std::string(buildAppVersion());
    host.dataDir = options.dataDir ? *options.dataDir : defaultDataFolder();
    host.window.width = options.width;
    host.window.height = options.height;
    host.verbose = options.verbose;
    host.recordRequests = options.script.has_value();

    std::ifstream script;
    if (options.script) {
      script.open(*options.script);
      if (!script) throw std::runtime_error("the script " + *options.script + " cannot be read");
    }

    const ClientDefinition client = app::clientDefinition(settings);
    DesktopHost desktop(client, std::move(host));
    desktop.boot();

    int status = 0;
    if (options.script) {
      ScriptRunner runner(desktop, std::cout);
      if (!runner.run(script)) status = 1;
      if (runner.quitted()) return status;
    }
    runWindow(desktop, options);
    desktop.quit();
    return status;
  } catch (const UsageError& e) {
    if (*e.what()) std::cerr << "pitchvale: " << e.what() << '\n';
    std::cerr << kUsage;
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "pitchvale: " << e.what() << '\n';
    return 2;
  }
}
