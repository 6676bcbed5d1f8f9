/*
 * Makes the start-up controllers available by name through the registry: the security scan, the
 * location permission, the splash sequence and the version check.
 */
#include "startup/Register.h"

#include "platform/ui/Controller.h"
#include "startup/AppUpdatePopup.h"
#include "startup/LocationPermission.h"
#include "startup/SecurityChecks.h"
#include "startup/SplashController.h"

namespace pv {

void registerStartupControllers(ControllerRegistry& registry) {
  registry.add<SecurityChecks>("SecurityChecks");
  registry.add<LocationPermission>("LocationPermission");
  registry.add<SplashController>("SplashController");
  registry.add<AppUpdatePopup>("AppUpdatePopup");
}

}  // namespace pv
