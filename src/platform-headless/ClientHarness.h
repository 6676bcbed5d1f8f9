#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform-headless/FakeDevice.h"
#include "platform-headless/ScriptedServer.h"
#include "platform/log/Log.h"
#include "platform/runtime/ClientDefinition.h"
#include "platform/runtime/Runtime.h"

namespace pv {

struct HarnessOptions {
  UtcTime utcStart = UtcTime(std::chrono::milliseconds(1'798'000'000'000));  // 2026-12-23
  FakeDeviceConfig device;
  // The app's private folder; empty makes a fresh temporary one, removed afterwards.
  std::string dataDir;
  bool boot = true;
};

// A data folder for one harness: the one given, or a fresh temporary one that is removed again,
// also when the client fails to load.
class DataFolder {
 public:
  explicit DataFolder(std::string given);
  ~DataFolder();
  DataFolder(const DataFolder&) = delete;
  DataFolder& operator=(const DataFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  bool owned_ = false;
};

// The headless host of the tests: real layouts and controllers on a virtual clock, a scripted
// server, a fake device, and access to the log, the preferences and the widget tree.
class ClientHarness {
 public:
  static constexpr double kFrame = 1.0 / 60.0;

  explicit ClientHarness(const ClientDefinition& client, HarnessOptions options = {});
  ~ClientHarness();

  // Runs frames of 1/60 s until `seconds` of virtual time have passed.
  void advance(double seconds);
  void frame(double dt = kFrame);
  double now() const { return scheduler().now(); }

  // Widgets by tool path (see Screen::resolvePath). `get` fails the test loudly when missing.
  Widget* find(std::string_view path);
  template <typename W = Widget>
  W& get(std::string_view path) {
    auto* typed = dynamic_cast<W*>(find(path));
    if (!typed) throw std::runtime_error("no widget of the expected kind at \"" + std::string(path) + "\"");
    return *typed;
  }
  std::string text(std::string_view path);
  bool shown(std::string_view path);

  // A person's actions. A tap goes to the nearest widget up the tree that takes taps.
  void tap(std::string_view path);
  void type(std::string_view path, std::string text);
  void toggle(std::string_view path, bool on);
  void setFocus(bool focused) { runtime_->setFocus(focused); }

  Screen& screen();
  std::string screenName() { return screen().name(); }
  template <typename C>
  C& controller() {
    auto* c = screen().find<C>();
    if (!c) throw std::runtime_error("the current screen has no such controller");
    return *c;
  }

  ScriptedServer& server() { return *server_; }
  FakeDevice& device() { return *device_; }
  PreferenceStore& prefs() { return runtime_->prefs(); }
  const MemoryLogSink& logs() const { return logSink_; }
  Runtime& runtime() { return *runtime_; }
  // Log lines are kept from the start; a test may also attach its own sink.
  Log& log() { return runtime_->log(); }
  Scheduler& scheduler() const { return *scheduler_; }
  const std::string& dataDir() const { return data_.path(); }

 private:
  DataFolder data_;
  std::unique_ptr<Scheduler> scheduler_;
  std::unique_ptr<ScriptedServer> server_;
  std::unique_ptr<FakeDevice> device_;
  MemoryLogSink logSink_;  // outlives the runtime, whose log writes into it to the end
  std::unique_ptr<Runtime> runtime_;
};

}  // namespace pv
