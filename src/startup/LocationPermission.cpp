/*
 * Starts the location service by one of two routes: straight from start when the permission is
 * already held, or from onFocus after the player has answered the request that start made. Both
 * end in StartLocationService, which checks the user's location setting separately, because
 * holding the permission does not mean location is switched on.
 */
#include "startup/LocationPermission.h"

#include "platform/device/Device.h"
#include "platform/log/Log.h"
#include "platform/runtime/Services.h"

namespace pv {

void LocationPermission::registerOperations(OperationTable& ops) {
  ops.add("StartLocationService", this, &LocationPermission::StartLocationService);
}

void LocationPermission::start() {
  Permissions& permissions = services_.device.permissions;
  if (!permissions.granted(permission::fineLocation)) {
    permissions.request(permission::fineLocation);
    // The answer is not awaited; onFocus picks it up.
    return;
  }
  services_.log.info("Location permission already granted.");
  StartLocationService();
}

void LocationPermission::onFocus(bool focused) {
  // The answer to the permission question arrives as the application regains focus.
  if (!focused || !services_.device.permissions.granted(permission::fineLocation)) return;
  services_.log.info("Location permission granted after request.");
  StartLocationService();
}

void LocationPermission::StartLocationService() {
  LocationService& location = services_.device.location;
  if (!location.enabledByUser()) {
    services_.log.info("Location services are disabled by the user.");
    return;
  }
  location.start();
  services_.log.info("Location service started.");
}

}  // namespace pv
