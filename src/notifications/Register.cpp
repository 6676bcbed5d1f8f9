/*
 * Leaves the registry as it is: the notifications hook has an empty body.
 */
#include "notifications/Register.h"

#include "platform/ui/Controller.h"

namespace pv {

void registerNotificationsControllers(ControllerRegistry&) {}

}  // namespace pv
