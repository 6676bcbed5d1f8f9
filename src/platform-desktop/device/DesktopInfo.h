#pragma once

#include <string>

#include "platform/device/DeviceInfo.h"

namespace pv::desktop {

// The IANA name of the system's time zone: TZ, /etc/timezone or the target of /etc/localtime;
// "UTC" when none names one.
std::string systemTimeZone();

// What a desktop says about itself. It runs no emulator checks and no package signature: a desktop
// build is what it is, so the protection checks pass.
class DesktopInfo : public DeviceInfo, public ProtectionChecks {
 public:
  DesktopInfo(std::string identifier, std::string appVersion, int apiLevel)
      : identifier_(std::move(identifier)), appVersion_(std::move(appVersion)), apiLevel_(apiLevel) {}

  std::string uniqueIdentifier() override { return identifier_; }
  int apiLevel() override { return apiLevel_; }
  std::string appVersion() override { return appVersion_; }
  PlatformKind platform() override { return PlatformKind::Desktop; }
  std::string timeZone() override { return systemTimeZone(); }
  bool runningOnEmulator() override { return false; }
  bool packageTampered() override { return false; }

 private:
  std::string identifier_;
  std::string appVersion_;
  int apiLevel_;
};

}  // namespace pv::desktop
