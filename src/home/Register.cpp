/*
 * Ties the home controllers to their registry names; InitHome and ShareController use the string
 * their own typeName returns.
 */
#include "home/Register.h"

#include "home/HomeNavigation.h"
#include "home/InitHome.h"
#include "home/ShareController.h"
#include "platform/ui/Controller.h"

namespace pv {

void registerHomeControllers(ControllerRegistry& registry) {
  registry.add<InitHome>("InitHome");
  registry.add<ShareController>("ShareController");
  registry.add<HomeNavigation>("HomeNavigation");
}

}  // namespace pv
