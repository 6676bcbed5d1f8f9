#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/runtime/Services.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/PrivateStorage.h"
#include "platform/task/Scheduler.h"
#include "platform/ui/ScreenManager.h"

namespace pv {

// What a host hands the client: its transports, its device, its settings and the app's screens.
struct HostParts {
  Scheduler& scheduler;  // the host's frame clock, shared with its transports and device
  HttpClient& http;
  BlockingHttpClient& blockingHttp;
  Device& device;
  Settings settings;
  std::string dataDir;    // the app's private folder
  std::string assetsDir;  // layouts and pictures
  std::vector<ScreenEntry> screens;
  std::map<std::string, std::string, std::less<>> screenAliases;
  const ControllerRegistry& registry;
};

// The client as one object driven by frames: the same in every host. A frame delivers network
// completions, runs the clock's waits and the screens' per-frame work, applies a screen change
// asked for during the frame, and saves the preferences if a value changed.
class Runtime {
 public:
  explicit Runtime(HostParts parts);
  ~Runtime();

  // Loads the first screen of the list.
  void boot();
  void frame(double dt);
  void setFocus(bool focused);
  // The application pauses or quits: the preferences are saved.
  void pause();
  void quit();

  Scheduler& scheduler() { return scheduler_; }
  Log& log() { return log_; }
  PreferenceStore& prefs() { return prefs_; }
  PrivateStorage& storage() { return storage_; }
  ScreenManager& screens() { return screens_; }
  Services& services() { return services_; }
  Screen* currentScreen() { return screens_.current(); }
  HttpClient& http() { return http_; }
  bool focused() const { return focused_; }

 private:
  Scheduler& scheduler_;
  Log log_;
  HttpClient& http_;
  PrivateStorage storage_;
  PreferenceStore prefs_;
  Settings settings_;
  ScreenManager screens_;
  Services services_;
  bool focused_ = true;
};

}  // namespace pv
