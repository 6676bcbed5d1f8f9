#pragma once

#include <map>
#include <string>

namespace pv {

class Scheduler;
class Log;
class HttpClient;
class BlockingHttpClient;
class PreferenceStore;
class PrivateStorage;
struct Device;
class Navigator;

// Named deployment values of the build (server roots, credentials, links), read once at start.
using Settings = std::map<std::string, std::string, std::less<>>;

// Everything a controller reaches the outside world through. Each host fills it with its own
// implementations; controllers never know which host they run in.
struct Services {
  Scheduler& scheduler;
  Log& log;
  HttpClient& http;
  BlockingHttpClient& blockingHttp;
  PreferenceStore& prefs;
  PrivateStorage& storage;
  Device& device;
  const Settings& settings;
  Navigator& navigator;
  std::string assetsDir;
};

}  // namespace pv
