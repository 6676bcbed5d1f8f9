#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "automation/ConfigFiles.h"
#include "automation/DeviceRecords.h"
#include "automation/Interpreter.h"
#include "automation/RecordingHttpClient.h"
#include "platform-headless/FakeDevice.h"
#include "platform/runtime/ClientDefinition.h"
#include "platform/runtime/Runtime.h"

namespace pv::automation {

struct HostOptions {
  FakeDeviceConfig device = defaultDevice();
  // The app's private folder; empty makes a fresh temporary one, removed when the host ends.
  std::string dataDir;
  // The UTC instant at the start; empty takes the real time now.
  std::optional<UtcTime> utcStart;
};

// The automation host: the real screens and controllers on a virtual frame clock with a fake
// device, over whatever transports it is given (libcurl for a tester, the scripted server in
// tests). Every request is recorded on its way out and every log line is kept.
class AutomationHost {
 public:
  AutomationHost(const ClientDefinition& client, HostOptions options, Scheduler& scheduler, HttpClient& http,
                 BlockingHttpClient& blocking, std::function<bool(double maxSeconds)> awaitReplies = {});
  ~AutomationHost();
  AutomationHost(const AutomationHost&) = delete;
  AutomationHost& operator=(const AutomationHost&) = delete;

  // Loads the first screen.
  void boot() { runtime_->boot(); }
  AutomationTarget target();

  Runtime& runtime() { return *runtime_; }
  FakeDevice& device() { return device_; }
  const std::string& dataDir() const { return dataDir_; }

 private:
  std::string dataDir_;
  bool ownsDataDir_ = false;
  RecordingHttpClient recorder_;
  FakeDevice device_;
  FakeDeviceRecords records_;
  std::function<bool(double)> awaitReplies_;
  MemoryLogSink log_;
  std::unique_ptr<Runtime> runtime_;
};

}  // namespace pv::automation
