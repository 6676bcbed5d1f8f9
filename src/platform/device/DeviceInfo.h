#pragma once

#include <string>

namespace pv {

enum class PlatformKind { Android, Desktop };

// Facts about the device and the installed application.
class DeviceInfo {
 public:
  virtual ~DeviceInfo() = default;
  virtual std::string uniqueIdentifier() = 0;
  virtual int apiLevel() = 0;
  // The installed application's version text.
  virtual std::string appVersion() = 0;
  virtual PlatformKind platform() = 0;
  // The IANA name of the device's time zone.
  virtual std::string timeZone() = 0;
};

// The start-up's protection checks.
class ProtectionChecks {
 public:
  virtual ~ProtectionChecks() = default;
  virtual bool runningOnEmulator() = 0;
  virtual bool packageTampered() = 0;
};

}  // namespace pv
