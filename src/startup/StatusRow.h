#pragma once

#include <memory>
#include <string>

#include "platform/ui/Widget.h"

namespace pv {

// One row of the scanning window: hidden until its step begins, then a green success or a red
// failure with its status text and icon.
struct StatusRow {
  Widget* row = nullptr;
  Text* status = nullptr;
  Image* image = nullptr;

  void show() const;
  void pass(std::string text, const std::shared_ptr<const Picture>& icon) const;
  void fail(std::string text, const std::shared_ptr<const Picture>& icon) const;
};

}  // namespace pv
