#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform-desktop/device/ClipboardShare.h"
#include "platform-desktop/device/DesktopInfo.h"
#include "platform-desktop/device/Notice.h"
#include "platform-desktop/device/PagePanel.h"
#include "platform-desktop/device/XdgOpener.h"
#include "platform-desktop/network/DesktopNetwork.h"
#include "platform-desktop/painter/Painter.h"
#include "platform-headless/FakeDevice.h"
#include "platform/device/Device.h"
#include "platform/log/Log.h"

namespace pv::desktop {

struct DesktopDeviceOptions {
  // What a desktop has no real facility for: location, permissions, pickers, push, local
  // notifications, sound, locales and the API level answer from this, as on the automation host.
  FakeDeviceConfig answers;
  std::string appVersion;
  std::string dataDir;  // the app's private folder, where the device's identifier is kept
  std::string openerProgram = "xdg-open";
};

// The device facilities of the desktop host: the system's network interfaces and opener, the
// clipboard, the browser and web view as a panel in the window, the share sheet onto the clipboard,
// a kept identifier, and the fake answers for the rest.
class DesktopDevice {
 public:
  // `clipboard` null: the system clipboard through SDL.
  DesktopDevice(Scheduler& scheduler, DesktopDeviceOptions options, Clipboard* clipboard = nullptr);
  DesktopDevice(const DesktopDevice&) = delete;
  DesktopDevice& operator=(const DesktopDevice&) = delete;

  Device& device() { return device_; }
  // Warnings of the facilities go to the client's log once it exists.
  void attachLog(Log& log);
  // Once a frame: collects finished openers.
  void frame() { opener_.reap(); }
  // The panels the painter draws above the screen.
  std::vector<OverlayRoot> overlays();
  // The system's back action (Escape): closes the panel on top as its close control would; false
  // when no panel is open.
  bool back();

  // The embedded web view's events as a tester causes them (the page itself is in another program).
  void finishWebViewPage(const std::string& url);
  void requestWebViewClose();

  FakeDevice& answers() { return answers_; }
  XdgOpener& opener() { return opener_; }
  PagePanel& browserPanel() { return browserPanel_; }
  PagePanel& webViewPanel() { return webViewPanel_; }
  Notice& notice() { return notice_; }
  Clipboard& clipboard() { return *clipboard_; }
  const std::vector<ShareIntent>& shared() const { return share_.shared; }

  // What the client handed to the outside, in order: "system", "browser" and "webview" addresses.
  std::vector<OpenedAddress> opened;

 private:
  void warn(const std::string& text);

  FakeDevice answers_;
  DesktopInfo info_;
  DesktopNetwork network_;
  XdgOpener opener_;
  std::unique_ptr<Clipboard> ownClipboard_;
  Clipboard* clipboard_;
  Notice notice_;
  ClipboardShare share_;
  PagePanel browserPanel_;
  PagePanel webViewPanel_;
  PanelBrowser browser_;
  PanelWebView webView_;

  // Records what the client opens before the real facility does it.
  class RecordingOpener : public SystemOpener {
   public:
    explicit RecordingOpener(DesktopDevice& d) : d_(d) {}
    void open(const std::string& url) override;

   private:
    DesktopDevice& d_;
  } recordingOpener_{*this};
  class RecordingBrowser : public InAppBrowser {
   public:
    explicit RecordingBrowser(DesktopDevice& d) : d_(d) {}
    void open(const std::string& url, const std::string& title) override;

   private:
    DesktopDevice& d_;
  } recordingBrowser_{*this};
  class RecordingWebView : public WebView {
   public:
    explicit RecordingWebView(DesktopDevice& d);
    void load(const std::string& url) override;
    void close() override { d_.webView_.close(); }
    bool isOpen() const override { return d_.webView_.isOpen(); }

   private:
    DesktopDevice& d_;
  } recordingWebView_{*this};

  Log* log_ = nullptr;
  Device device_;
};

}  // namespace pv::desktop
