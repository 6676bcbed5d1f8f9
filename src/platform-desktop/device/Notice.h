#pragma once

#include <memory>
#include <string>

#include "platform/task/Scheduler.h"
#include "platform/ui/Widget.h"

namespace pv::desktop {

// A passing notice near the bottom of the window ("Copied to the clipboard"), gone after a few
// seconds of the frame clock. It takes no input.
class Notice {
 public:
  static constexpr double kSeconds = 2.5;

  explicit Notice(Scheduler& scheduler);
  void show(const std::string& text);
  bool shown() const { return root_->active(); }
  std::string text() const { return text_->text(); }
  Widget& root() { return *root_; }

 private:
  Scheduler& scheduler_;
  std::unique_ptr<Widget> root_;
  Text* text_ = nullptr;
  double hideAt_ = 0;
  Scheduler::Subscription timer_;
};

}  // namespace pv::desktop
