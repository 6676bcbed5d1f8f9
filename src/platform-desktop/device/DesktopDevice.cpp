/*
 * Joins the desktop facilities into the one Device the client uses. A request to open something
 * reaches a Recording wrapper, which notes it in opened and passes it to the opener or to a panel;
 * both panels hand their pages to that same opener. Results come back through callbacks: opener
 * failures go to the panels, panel events to the client's web view handlers, warnings to the log.
 * A failure of an opener that did start is noticed only when frame() collects it.
 */
#include "platform-desktop/device/DesktopDevice.h"

#include "platform-desktop/device/DeviceIdentity.h"
#include "platform-desktop/device/SdlClipboard.h"
#include "platform/store/PrivateStorage.h"

namespace pv::desktop {

namespace {

std::string identifierIn(const std::string& dataDir) {
  PrivateStorage storage(dataDir);
  return deviceIdentifier(storage);
}

}  // namespace

// Members are built in the order the header declares them: answers_ before info_, which reads its
// API level, and webView_ before recordingWebView_, whose constructor sets handlers on it. A
// clipboard passed in stays the caller's and must outlive this object.
DesktopDevice::DesktopDevice(Scheduler& scheduler, DesktopDeviceOptions options, Clipboard* clipboard)
    : answers_(scheduler, std::move(options.answers)),
      info_(identifierIn(options.dataDir), options.appVersion, answers_.config.apiLevel),
      opener_(options.openerProgram),
      ownClipboard_(clipboard ? nullptr : std::make_unique<SdlClipboard>()),
      clipboard_(clipboard ? clipboard : ownClipboard_.get()),
      notice_(scheduler),
      share_(*clipboard_, [this](const std::string& text) { notice_.show(text); }),
      browserPanel_(scheduler, opener_, "BrowserPanel"),
      webViewPanel_(scheduler, opener_, "WebViewPanel"),
      browser_(browserPanel_),
      webView_(webViewPanel_),
      device_{info_,
              info_,
              network_,
              network_,
              answers_.device().location,
              answers_.device().permissions,
              recordingOpener_,
              recordingBrowser_,
              recordingWebView_,
              share_,
              *clipboard_,
              answers_.device().pickers,
              answers_.device().push,
              answers_.device().localNotifications,
              answers_.device().mixer,
              answers_.device().music,
              answers_.device().locales} {
  opener_.onWarning = [this](const std::string& text) { warn(text); };
  // The opener reports only an address, so both panels are told and each ignores one that is not
  // its own.
  opener_.onFailed = [this](const std::string& url) {
    browserPanel_.openerFailed(url);
    webViewPanel_.openerFailed(url);
  };
  browserPanel_.onWarning = [this](const std::string& text) { warn(text); };
  webViewPanel_.onWarning = [this](const std::string& text) { warn(text); };
  for (PagePanel* panel : {&browserPanel_, &webViewPanel_}) {
    panel->onCopy = [this](const std::string& url) {
      clipboard_->setText(url);
      notice_.show("Address copied to the clipboard");
    };
  }
}

void DesktopDevice::attachLog(Log& log) {
  log_ = &log;
}

void DesktopDevice::warn(const std::string& text) {
  if (log_) log_->warning(text);
}

void DesktopDevice::finishWebViewPage(const std::string& url) {
  if (webView_.onPageFinished) webView_.onPageFinished(url);
}

void DesktopDevice::requestWebViewClose() {
  if (webView_.onCloseRequested) webView_.onCloseRequested();
}

bool DesktopDevice::back() {
  // The browser panel is tried first because overlays() lists it after the web view, so it lies on
  // top. True means a close was requested; a client handler may still keep the web view open.
  for (PagePanel* panel : {&browserPanel_, &webViewPanel_}) {
    if (!panel->shown()) continue;
    panel->requestClose();
    return true;
  }
  return false;
}

std::vector<OverlayRoot> DesktopDevice::overlays() {
  std::vector<OverlayRoot> roots;
  if (webViewPanel_.shown()) roots.push_back({&webViewPanel_.root(), false});
  if (browserPanel_.shown()) roots.push_back({&browserPanel_.root(), false});
  if (notice_.shown()) roots.push_back({&notice_.root(), true});
  return roots;
}

void DesktopDevice::RecordingOpener::open(const std::string& url) {
  // Noted before the opener checks the address, so refused ones are listed too.
  d_.opened.push_back({"system", url, ""});
  d_.opener_.open(url);
}

void DesktopDevice::RecordingBrowser::open(const std::string& url, const std::string& title) {
  d_.opened.push_back({"browser", url, title});
  d_.browser_.open(url, title);
}

DesktopDevice::RecordingWebView::RecordingWebView(DesktopDevice& d) : d_(d) {
  // The panel's events reach whatever handlers the client sets on this view.
  d_.webView_.onPageFinished = [this](const std::string& url) {
    if (onPageFinished) onPageFinished(url);
  };
  // Setting this handler displaces the panel view's own fallback of hiding, so the close without a
  // client handler is done here.
  d_.webView_.onCloseRequested = [this] {
    if (onCloseRequested)
      onCloseRequested();
    else
      d_.webView_.close();
  };
}

void DesktopDevice::RecordingWebView::load(const std::string& url) {
  d_.opened.push_back({"webview", url, ""});
  d_.webView_.load(url);
}

}  // namespace pv::desktop
