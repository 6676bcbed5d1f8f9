#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/device/Opening.h"
#include "platform/task/Scheduler.h"
#include "platform/ui/Widget.h"

namespace pv::desktop {

// Percent-encodes what an address may not hold (spaces, quotes, non-ASCII bytes, ...), as a browser
// does before it loads a typed address; everything else, '%' included, stays as it is.
std::string encodeForAddress(std::string_view url);

// A page shown "inside" the window: a panel over the screen with the page's title and address and
// a close control. The page itself opens in the system browser, since the desktop host has no web
// engine of its own.
class PagePanel {
 public:
  static constexpr const char* kOpenedHeading = "The page is open in your web browser";
  static constexpr const char* kOpenedHint = "Come back here and close this panel when you are done with it.";
  static constexpr const char* kFailedHeading = "No web browser could open the page";
  static constexpr const char* kFailedHint = "Open the address above in a browser of your own.";

  PagePanel(Scheduler& scheduler, SystemOpener& opener, std::string name);

  // Shows the panel and hands the page to the system browser.
  void show(const std::string& url, const std::string& title);
  void hide() { root_->setActive(false); }
  // What the close control does.
  void requestClose();
  // The system could not open this page (no browser): the panel says so and keeps the address.
  void openerFailed(const std::string& url);
  bool shown() const { return root_->active(); }
  const std::string& url() const { return url_; }
  Widget& root() { return *root_; }

  // The close control was pressed; without a handler the panel just hides.
  std::function<void()> onClose;
  // The page was handed on (once per page, on the frame after it was shown).
  std::function<void(const std::string& url)> onShown;
  std::function<void(const std::string& warning)> onWarning;
  // The person asked for the page's address, to paste it somewhere.
  std::function<void(const std::string& url)> onCopy;

 private:
  Scheduler& scheduler_;
  SystemOpener& opener_;
  std::unique_ptr<Widget> root_;
  Text* title_ = nullptr;
  Text* address_ = nullptr;
  Text* heading_ = nullptr;
  Text* hint_ = nullptr;
  std::string url_;
  std::optional<std::string> announce_;
  Scheduler::Subscription frames_;
};

// The in-app browser: the page panel, with the title the client gives.
class PanelBrowser : public InAppBrowser {
 public:
  explicit PanelBrowser(PagePanel& panel) : panel_(panel) {}
  void open(const std::string& url, const std::string& title) override { panel_.show(url, title); }

 private:
  PagePanel& panel_;
};

// The embedded web view: the page panel, whose close control is the view's close request. The
// page-finished event reports the address the view was given, once the page has been handed on.
class PanelWebView : public WebView {
 public:
  explicit PanelWebView(PagePanel& panel);
  void load(const std::string& url) override;
  void close() override { panel_.hide(); }
  bool isOpen() const override { return panel_.shown(); }

 private:
  PagePanel& panel_;
};

}  // namespace pv::desktop
