#include "home/ShareController.h"

#include "home/Sharing.h"
#include "platform/device/Device.h"
#include "platform/runtime/Services.h"

namespace pv {

void ShareController::registerOperations(OperationTable& ops) {
  ops.add("ShareString", this, &ShareController::ShareString);
}

void ShareController::ShareString(const std::string& textToShare) {
  // No platform test here: every host has a share sheet (the desktop one copies the text).
  services_.device.share.share(plainTextShare(textToShare, "Share Via"));
}

}  // namespace pv
