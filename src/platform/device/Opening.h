#pragma once

#include <functional>
#include <string>

namespace pv {

// Opens an address with the system: browser, mail client, store, chat apps. Implementations pass
// the address as one argument, never through a shell.
class SystemOpener {
 public:
  virtual ~SystemOpener() = default;
  virtual void open(const std::string& url) = 0;
};

// The in-app browser, with a title shown above the page.
class InAppBrowser {
 public:
  virtual ~InAppBrowser() = default;
  virtual void open(const std::string& url, const std::string& title) = 0;
};

// The embedded web view with its page-finished and close-request events.
class WebView {
 public:
  virtual ~WebView() = default;
  virtual void load(const std::string& url) = 0;
  virtual void close() = 0;
  virtual bool isOpen() const = 0;
  std::function<void(const std::string& url)> onPageFinished;
  std::function<void()> onCloseRequested;
};

}  // namespace pv
