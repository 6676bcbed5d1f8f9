#pragma once

#include <memory>
#include <string>

#include "automation/Interpreter.h"
#include "automation/RecordingHttpClient.h"
#include "desktop/DesktopRecords.h"
#include "platform-curl/CurlBlockingClient.h"
#include "platform-curl/CurlHttpClient.h"
#include "platform-desktop/device/DesktopDevice.h"
#include "platform-desktop/window/DesktopWindow.h"
#include "platform/log/Log.h"
#include "platform/runtime/ClientDefinition.h"
#include "platform/runtime/Runtime.h"

namespace pv::desktop {

struct HostOptions {
  FakeDeviceConfig answers;  // the fake answers of the facilities a desktop lacks
  std::string appVersion;
  std::string dataDir;
  WindowOptions window;
  // Information lines of the log to standard error too (warnings and errors always go there).
  bool verbose = false;
  // Notes every request for a script's `requests` command; a person's session keeps none.
  bool recordRequests = false;
};

// The desktop host: the client in an SDL window, libcurl for its requests, the desktop's device
// facilities, and the frame that ties them: events, painting, the person's actions, then the
// client's own frame.
class DesktopHost {
 public:
  DesktopHost(const ClientDefinition& client, HostOptions options);
  ~DesktopHost();
  DesktopHost(const DesktopHost&) = delete;
  DesktopHost& operator=(const DesktopHost&) = delete;

  void boot() { runtime_->boot(); }
  // One frame of dt seconds; false once the person closed the window.
  bool frame(double dt);
  // Paints what the client shows now, without moving its clock, and writes it as a PNG file.
  // Throws std::runtime_error when the file cannot be written.
  void screenshot(const std::string& path);
  // The client quits: the preferences are saved.
  void quit() { runtime_->quit(); }

  // What the automation commands of a script drive: this window's client.
  automation::AutomationTarget target();

  Runtime& runtime() { return *runtime_; }
  DesktopWindow& window() { return *window_; }
  DesktopDevice& device() { return *device_; }
  bool windowOpen() const { return open_; }

 private:
  void paint(double dt, Capture* capture);

  Scheduler scheduler_;
  CurlHttpClient http_;
  CurlBlockingClient blocking_;
  automation::RecordingHttpClient recorder_{http_, blocking_};
  std::unique_ptr<DesktopWindow> window_;
  std::unique_ptr<DesktopDevice> device_;
  std::unique_ptr<DesktopRecords> records_;
  MemoryLogSink log_;
  std::unique_ptr<Runtime> runtime_;
  Panel empty_;
  bool open_ = true;
  bool recording_ = false;
};

// Writes RGBA pixels as a PNG file, making its folder if needed.
void writePng(const std::string& path, const Capture& capture);

}  // namespace pv::desktop
