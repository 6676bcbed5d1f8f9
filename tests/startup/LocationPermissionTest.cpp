/*
 * Boots the client on a fake device and checks when the fine-location permission lets the location
 * service start. The permission state goes into the device config before the harness is built,
 * because building it also boots the client. The outcome is then read from the log, the recorded
 * permission requests and the count of service starts.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "startup/StartupSupport.h"

namespace pv {
namespace {

using testing::AppHarness;

long requestsFor(AppHarness& h, std::string_view permission) {
  const auto& all = h.device().permissionRequests;
  return std::count(all.begin(), all.end(), permission);
}

FakeDeviceConfig withLocationPermission(bool granted, bool answer) {
  FakeDeviceConfig device;
  // The first flag is whether the permission is already held, the second what the fake user
  // answers when asked. {false, true} is therefore a permission that is granted only on request.
  device.permissions[std::string(permission::fineLocation)] = {granted, answer};
  return device;
}

TEST(LocationPermission, AGrantedPermissionStartsTheServiceAtOnce) {
  AppHarness h(HarnessOptions{.device = withLocationPermission(true, true)});
  EXPECT_EQ(requestsFor(h, permission::fineLocation), 0);
  EXPECT_TRUE(h.logs().contains("Location permission already granted."));
  EXPECT_TRUE(h.logs().contains("Location service started."));
  EXPECT_EQ(h.device().locationStarts, 1);
}

TEST(LocationPermission, AMissingPermissionIsAskedForAndTheAnswerTakenAtTheNextFocus) {
  AppHarness h(HarnessOptions{.device = withLocationPermission(false, true)});
  EXPECT_EQ(requestsFor(h, permission::fineLocation), 1);
  EXPECT_EQ(h.device().locationStarts, 0);
  EXPECT_FALSE(h.logs().contains("Location permission already granted."));

  // The answer is picked up when focus returns, so the start count stays 0 until this pair of
  // calls.
  h.setFocus(false);
  h.setFocus(true);
  EXPECT_TRUE(h.logs().contains("Location permission granted after request."));
  EXPECT_EQ(h.device().locationStarts, 1);
}

TEST(LocationPermission, ARefusalStartsNothing) {
  AppHarness h(HarnessOptions{.device = withLocationPermission(false, false)});
  h.setFocus(false);
  h.setFocus(true);
  EXPECT_FALSE(h.logs().contains("Location permission granted after request."));
  EXPECT_EQ(h.device().locationStarts, 0);
}

TEST(LocationPermission, LocationServicesSwitchedOffAreOnlyLogged) {
  FakeDeviceConfig device;
  device.location.enabled = false;
  AppHarness h(HarnessOptions{.device = device});
  EXPECT_TRUE(h.logs().contains("Location services are disabled by the user."));
  EXPECT_FALSE(h.logs().contains("Location service started."));
  EXPECT_EQ(h.device().locationStarts, 0);
}

}  // namespace
}  // namespace pv
