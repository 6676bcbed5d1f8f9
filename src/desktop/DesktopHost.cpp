/*
 * Assembles a desktop client from its window, fake device, HTTP clients and runtime, then drives
 * them frame by frame. The constructor builds the parts in dependency order, and the destructor
 * takes them down with the runtime first. Both the live loop and the screenshot go through paint;
 * only frame also advances the device and the client.
 */
#include "desktop/DesktopHost.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "platform-desktop/device/DataFolder.h"
#include "platform/ui/Picture.h"

namespace pv::desktop {

DesktopHost::DesktopHost(const ClientDefinition& client, HostOptions options) {
  // Checked before anything is built, because the registry is dereferenced below when the runtime
  // gets its parts.
  if (!client.registry) throw std::runtime_error("the client definition has no controller registry");
  makePrivateFolder(options.dataDir);
  scheduler_.setUtcStart(
      std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now()));
  window_ = std::make_unique<DesktopWindow>(options.window);
  // The device comes after the window: its clipboard is the window system's.
  DesktopDeviceOptions device;
  device.answers = std::move(options.answers);
  device.appVersion = options.appVersion;
  device.dataDir = options.dataDir;
  device_ = std::make_unique<DesktopDevice>(scheduler_, std::move(device));
  records_ = std::make_unique<DesktopRecords>(*device_);
  recording_ = options.recordRequests;
  // Both references follow the same switch, so a recorded session notes ordinary and blocking
  // requests alike. The recorder wraps http_ and blocking_.
  HttpClient& http = recording_ ? static_cast<HttpClient&>(recorder_) : http_;
  BlockingHttpClient& blocking = recording_ ? static_cast<BlockingHttpClient&>(recorder_) : blocking_;
  runtime_ = std::make_unique<Runtime>(HostParts{scheduler_, http, blocking, device_->device(),
                                                 client.settings, options.dataDir, client.assetsDir,
                                                 client.screens, client.screenAliases, *client.registry});
  log_.attach(runtime_->log());
  // The sink outlives this constructor, so it keeps its own copy of verbose instead of a reference
  // into options.
  runtime_->log().addSink([verbose = options.verbose](const LogLine& line) {
    if (verbose || line.level != LogLevel::Info)
      std::cerr << levelName(line.level) << ' ' << line.text << '\n';
  });
  device_->attachLog(runtime_->log());
  window_->onFocus = [this](bool focused) { runtime_->setFocus(focused); };
  window_->onBack = [this] { device_->back(); };
  window_->painter().onStyleProblem = [this](const Widget& w, const std::string& problem) {
    runtime_->log().warning("Layout style of \"" + w.name() + "\": " + problem);
  };
}

// records_ holds a reference to the device, so it goes before it.
DesktopHost::~DesktopHost() {
  // The client ends before the device and the window it draws in.
  runtime_.reset();
  records_.reset();
  device_.reset();
  window_.reset();
}

void DesktopHost::paint(double dt, Capture* capture) {
  // Before the client has a screen, the empty panel is drawn, so render still has a root.
  Screen* screen = runtime_->currentScreen();
  Widget& root = screen ? screen->root() : empty_;
  window_->render(root, device_->overlays(), dt, capture);
  window_->deliver();
}

bool DesktopHost::frame(double dt) {
  // open_ never returns to true. The frame that sees the window close still runs to its end and
  // then returns false.
  if (!window_->pollEvents()) open_ = false;
  paint(dt, nullptr);
  device_->frame();
  runtime_->frame(dt);
  return open_;
}

void DesktopHost::screenshot(const std::string& path) {
  if (!window_->pollEvents()) open_ = false;
  Capture capture;
  paint(0, &capture);
  writePng(path, capture);
}

automation::AutomationTarget DesktopHost::target() {
  automation::AutomationTarget target{*runtime_, log_};
  // Waiting goes to http_ even while recording, since the recorder is built over it. These
  // callbacks capture this host, so the target must not outlive it.
  target.awaitReplies = [this](double maxSeconds) { return http_.finishRunning(maxSeconds); };
  target.frame = [this](double dt) { frame(dt); };
  target.requests = recording_ ? &recorder_ : nullptr;
  target.device = records_.get();
  return target;
}

void writePng(const std::string& path, const Capture& capture) {
  const std::string png = encodePng(capture.width, capture.height, capture.rgba.data());
  // Encoding is checked before the file is opened, so a failure here leaves an existing picture
  // untouched.
  if (png.empty()) throw std::runtime_error("cannot encode the screenshot as PNG");
  const std::filesystem::path file(path);
  // A folder that cannot be made is not reported here; the stream then fails to open and the check
  // after flush throws.
  std::error_code ignored;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ignored);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(png.data(), static_cast<std::streamsize>(png.size()));
  if (!out.flush()) throw std::runtime_error("cannot write the screenshot " + path);
}

}  // namespace pv::desktop
