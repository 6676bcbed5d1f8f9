/*
 * Registers nothing: the registry is ignored and left as it was.
 */
#include "wallet/Register.h"

#include "platform/ui/Controller.h"

namespace pv {

void registerWalletControllers(ControllerRegistry&) {}

}  // namespace pv
