/*
 * Builds a small widget tree once and then only switches it on and off: show() sets the text and a
 * deadline, and a frame callback hides the tree when the deadline has passed.
 */
#include "platform-desktop/device/Notice.h"

#include "platform-desktop/device/OverlayTrees.h"

namespace pv::desktop {

Notice::Notice(Scheduler& scheduler) : scheduler_(scheduler) {
  root_ = overlay::panel("Notice", {{"padding", {0, 24, 120, 24}}});
  root_->setActive(false);
  // This spacer pushes the row down; the two inside the row centre the text.
  overlay::spacer(*root_);
  auto* row = overlay::add(*root_, overlay::panel("NoticeRow", {{"layout", "horizontal"}}));
  overlay::spacer(*row);
  text_ = overlay::add(*row, overlay::text("NoticeText", "",
                                           {{"background", "#1E293BF2"},
                                            {"border", "#334155"},
                                            {"radius", 22},
                                            {"padding", {12, 20, 12, 20}},
                                            {"fontSize", 17},
                                            {"align", "center"}}));
  overlay::spacer(*row);
  timer_ = scheduler_.everyFrame([this](double) {
    if (root_->active() && scheduler_.now() >= hideAt_) root_->setActive(false);
  });
}

void Notice::show(const std::string& text) {
  text_->setText(text);
  root_->setActive(true);
  // A new notice restarts the wait: shown at 10.0 it would go at 12.5, but another at 12.0 moves
  // that to 14.5.
  hideAt_ = scheduler_.now() + kSeconds;
}

}  // namespace pv::desktop
