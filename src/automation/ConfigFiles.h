#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform-headless/FakeDevice.h"
#include "platform/runtime/Services.h"

namespace pv::automation {

// A device or deployment file that cannot be used; the message names the file and the member.
struct ConfigError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The fake device a tester gets with no device file: one interface up with an IPv4 address,
// location on, every permission granted, API level 33, the build's version.
FakeDeviceConfig defaultDevice();

// A device file: a JSON object whose members override the defaults.
FakeDeviceConfig loadDeviceFile(const std::string& path);
FakeDeviceConfig parseDevice(const nlohmann::json& object, std::string_view origin = "device file");
// Replaces one top-level member of a running device; what the new value leaves out takes its
// default again. Throws ConfigError naming the member.
void replaceDeviceMember(FakeDeviceConfig& config, std::string_view key, const nlohmann::json& value,
                         std::string_view origin = "device");

// A deployment file: a JSON object of deployment settings, each a text. It stands for the whole
// deployment a build would be configured with.
Settings loadDeploymentFile(const std::string& path);
Settings parseDeployment(const nlohmann::json& object, std::string_view origin = "deployment file");

// Reads a whole file as JSON; throws ConfigError naming the file when it cannot.
nlohmann::json readJsonFile(const std::string& path, std::string_view what);

}  // namespace pv::automation
