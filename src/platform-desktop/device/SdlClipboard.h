#pragma once

#include <string>

#include "platform/device/Sharing.h"

namespace pv::desktop {

// The system clipboard through SDL (the window's video subsystem must be running). When SDL cannot
// take the text, the client's own copy still answers, so a copy is never lost inside the app.
class SdlClipboard : public Clipboard {
 public:
  void setText(const std::string& text) override;
  std::string text() override;

 private:
  std::string own_;
};

}  // namespace pv::desktop
