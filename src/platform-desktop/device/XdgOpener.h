#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device/Opening.h"

namespace pv::desktop {

// The addresses the system may open for the client: web pages, mail, and the store.
bool isOpenableAddress(std::string_view url);

// Opens addresses with the desktop's opener (xdg-open), started with posix_spawn and the address as
// its one argument, so nothing in an address is ever read by a shell. Other addresses are refused.
class XdgOpener : public SystemOpener {
 public:
  explicit XdgOpener(std::string program = "xdg-open") : program_(std::move(program)) {}
  ~XdgOpener() override;

  void open(const std::string& url) override;

  // Collects the openers that have finished; called once a frame.
  void reap();
  // Holds until every opener started so far has finished (for tests).
  void waitForAll();

  // Said when an address is refused or the opener cannot start or fails.
  std::function<void(const std::string& warning)> onWarning;
  // An address the system could not open: the opener did not start, or ended with a failure (no
  // browser, no mail client).
  std::function<void(const std::string& url)> onFailed;
  // Every address handed to the opener, in order.
  std::vector<std::string> opened;

 private:
  struct Child {
    pid_t pid;
    std::string url;
  };
  void finished(const Child& child, int status);

  std::string program_;
  std::vector<Child> children_;
};

}  // namespace pv::desktop
