/*
 * Leaves the registry as it is: the leagues hook has an empty body.
 */
#include "leagues/Register.h"

#include "platform/ui/Controller.h"

namespace pv {

void registerLeaguesControllers(ControllerRegistry&) {}

}  // namespace pv
