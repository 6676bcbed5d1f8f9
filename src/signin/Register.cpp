#include "signin/Register.h"

#include "platform/ui/Controller.h"

namespace pv {

void registerSigninControllers(ControllerRegistry&) {}

}  // namespace pv
