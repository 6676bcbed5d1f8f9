#include "home/Register.h"

#include "platform/ui/Controller.h"

namespace pv {

void registerHomeControllers(ControllerRegistry&) {}

}  // namespace pv
