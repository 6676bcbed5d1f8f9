/*
 * Records the intent, puts its text on the clipboard, then notifies if a callback is set.
 */
#include "platform-desktop/device/ClipboardShare.h"

namespace pv::desktop {

void ClipboardShare::share(const ShareIntent& intent) {
  shared.push_back(intent);
  clipboard_.setText(intent.extra);
  if (notify_) notify_(kNotice);
}

}  // namespace pv::desktop
