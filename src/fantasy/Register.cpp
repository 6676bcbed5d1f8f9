#include "fantasy/Register.h"

#include "platform/ui/Controller.h"

namespace pv {

void registerFantasyControllers(ControllerRegistry&) {}

}  // namespace pv
