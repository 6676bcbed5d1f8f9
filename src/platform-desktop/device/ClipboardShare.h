#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/device/Sharing.h"

namespace pv::desktop {

// The share sheet of a desktop: the shared text goes on the clipboard, ready to paste into any
// chat, and a notice says so.
class ClipboardShare : public ShareSheet {
 public:
  static constexpr const char* kNotice = "Copied to the clipboard: paste it to share";

  ClipboardShare(Clipboard& clipboard, std::function<void(const std::string&)> notify)
      : clipboard_(clipboard), notify_(std::move(notify)) {}
  void share(const ShareIntent& intent) override;

  std::vector<ShareIntent> shared;

 private:
  Clipboard& clipboard_;
  std::function<void(const std::string&)> notify_;
};

}  // namespace pv::desktop
