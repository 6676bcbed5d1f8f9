/*
 * Runs the start-up checks as one coroutine in a fixed order: address, VPN, emulator, package
 * integrity, position. Process shows a row, obtains its result and marks it passed or failed; the
 * first failure returns and leaves the later rows unshown. GetUserLocation is the last step and
 * also opens the way onward, by showing the SplashController widget and hiding the scanning
 * window. The widgets must be bound before start runs, since the rows are made from them. The
 * address and the position are kept in the preferences.
 */
#include "startup/SecurityChecks.h"

#include "core/Prefs.h"
#include "platform/device/Device.h"
#include "platform/log/Log.h"
#include "platform/runtime/Services.h"
#include "platform/task/Scheduler.h"
#include "startup/NetworkChecks.h"
#include "startup/NumberText.h"

namespace pv {

namespace {
// How long the location service may initialise, in one-second waits.
constexpr int kLocationWaits = 20;
}  // namespace

void SecurityChecks::bind(Binder& b) {
  b.widget("CheckIP", CheckIP);
  b.widget("CheckIp_status", CheckIp_status);
  b.widget("CheckIP_image", CheckIP_image);
  b.widget("CheckVPN", CheckVPN);
  b.widget("CheckVPN_status", CheckVPN_status);
  b.widget("CheckVPN_image", CheckVPN_image);
  b.widget("CheckEmulator", CheckEmulator);
  b.widget("CheckEmulator_status", CheckEmulator_status);
  b.widget("CheckEmulator_image", CheckEmulator_image);
  b.widget("CheckIntegrity", CheckIntegrity);
  b.widget("CheckIntegrity_status", CheckIntegrity_status);
  b.widget("CheckIntegrity_image", CheckIntegrity_image);
  b.widget("GetUserlocation", GetUserlocation);
  b.widget("GetUserlocal_status", GetUserlocal_status);
  b.widget("GetUserlocation_image", GetUserlocation_image);
  b.widget("Success", Success);
  b.widget("Failed", Failed);
  b.widget("SplashController", SplashController);
  b.widget("ScanningWindow", ScanningWindow);
  // The rows take the pointers as they stand now, so they can be built only after the widget calls
  // above have set them.
  ipRow_ = {CheckIP, CheckIp_status, CheckIP_image};
  vpnRow_ = {CheckVPN, CheckVPN_status, CheckVPN_image};
  emulatorRow_ = {CheckEmulator, CheckEmulator_status, CheckEmulator_image};
  integrityRow_ = {CheckIntegrity, CheckIntegrity_status, CheckIntegrity_image};
  locationRow_ = {GetUserlocation, GetUserlocal_status, GetUserlocation_image};
}

void SecurityChecks::registerOperations(OperationTable& ops) {
  ops.add("Process", this, &SecurityChecks::Process);
  ops.add("GetIPAddress", this, &SecurityChecks::GetIPAddress);
  ops.add("IsUsingVPN", this, &SecurityChecks::IsUsingVPN);
  ops.add("GetUserLocation", this, &SecurityChecks::GetUserLocation);
}

void SecurityChecks::start() {
  tasks_.start(Process());
}

Task<> SecurityChecks::Process() {
  ipRow_.show();
  // The result is stored even when it is empty, so an address left from an earlier start-up cannot
  // make the check below pass.
  prefs::IP.write(services_.prefs, GetIPAddress());
  co_await wait(1.0);

  if (prefs::IP.read(services_.prefs).empty()) {
    ipRow_.fail("Get IP Not Successful", Failed->picture());
    co_return;
  }
  ipRow_.pass("Get IP Success", Success->picture());
  vpnRow_.show();
  co_await wait(1.0);

  if (IsUsingVPN()) {
    vpnRow_.fail("VPN Found", Failed->picture());
    co_return;
  }
  vpnRow_.pass("VPN Not Found, Status Ok", Success->picture());
  co_await wait(1.0);

  auto& protection = services_.device.protection;
  // The flag reports the bad case: true from runningOnEmulator fails the row. Neither this check
  // nor the integrity check suspends the coroutine, so both rows are settled without a pause
  // between them.
  if (!protectionPassed(emulatorRow_, protection.runningOnEmulator(), "Emulator Not Found, Status Ok",
                        "Emulator Found"))
    co_return;
  if (!protectionPassed(integrityRow_, protection.packageTampered(), "App Integrity Verified",
                        "App Integrity Check Failed"))
    co_return;

  locationRow_.show();
  // GetUserLocation marks its own row and moves the screen on, so nothing is left to do here
  // afterwards.
  co_await GetUserLocation();
}

bool SecurityChecks::protectionPassed(const StatusRow& row, bool failed, const char* passText,
                                      const char* failText) {
  row.show();
  if (failed) {
    row.fail(failText, Failed->picture());
    return false;
  }
  row.pass(passText, Success->picture());
  return true;
}

std::string SecurityChecks::GetIPAddress() {
  return firstIPv4Address(services_.device.interfaces, services_.log);
}

bool SecurityChecks::IsUsingVPN() {
  return vpnInUse(services_.device.interfaces, services_.log);
}

Task<> SecurityChecks::GetUserLocation() {
  LocationService& location = services_.device.location;
  // Tested even when a position is already stored, so with location switched off the row fails on
  // later start-ups too.
  if (!location.enabledByUser()) {
    locationRow_.fail("Location services are disabled.", Failed->picture());
    co_return;
  }

  // A position is acquired once per installation; later start-ups reuse the stored one.
  if (prefs::Location.read(services_.prefs).empty()) {
    location.start();
    // Allows up to 20 waits of one second and ends early once the status leaves Initializing,
    // whether for Running or for a failure. The test below tells these apart, and a service still
    // initialising after the twentieth wait counts as failed.
    for (int waits = 0; location.status() == LocationService::Status::Initializing && waits < kLocationWaits;
         ++waits)
      co_await wait(1.0);
    if (location.status() != LocationService::Status::Running) {
      // Nothing more will read it; leaving it on would only keep the receiver busy.
      location.stop();
      locationRow_.fail("Failed to get location.", Failed->picture());
      co_return;
    }
    prefs::Location.write(services_.prefs, locationText(location.lastPosition()));
    location.stop();
  }

  // These values serve the log line only; the row passes whatever they are.
  const GeoPosition last = location.lastPosition();
  services_.log.info("Location: " + shortestText(last.latitude) + ", " + shortestText(last.longitude));
  locationRow_.pass("Success.", Success->picture());
  showWithParents(*SplashController);
  ScanningWindow->setActive(false);
}

}  // namespace pv
