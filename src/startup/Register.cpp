#include "startup/Register.h"

#include "platform/ui/Controller.h"

namespace pv {

void registerStartupControllers(ControllerRegistry&) {}

}  // namespace pv
