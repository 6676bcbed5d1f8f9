/*
 * Follows the rows of security checks that run before the start-up proper: address, VPN, emulator,
 * integrity and location. Time is advanced by hand, and after each step the tests read the status
 * text, its colour and the row's icon. A row that passes opens the next one, and the last one
 * reveals SplashPanel. A row that fails stops the sequence and leaves ScanningWindow up. The
 * location row either reuses a stored position or waits for the device's service, and the last
 * test covers the text form in which a position is stored.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <functional>

#include "core/Prefs.h"
#include "startup/NumberText.h"
#include "startup/StartupSupport.h"

namespace pv {
namespace {

using testing::activateStartup;
using testing::AppHarness;

// A row without a picture yields an empty string, so a comparison with an icon path fails instead
// of dereferencing nothing.
std::string iconOf(AppHarness& h, std::string_view image) {
  const auto& picture = h.get<Image>(image).picture();
  return picture ? picture->source : std::string();
}

void expectPassed(AppHarness& h, std::string_view status, std::string_view image, std::string_view text) {
  SCOPED_TRACE(std::string(status));
  EXPECT_EQ(h.text(status), text);
  EXPECT_EQ(h.get(status).color(), colors::green);
  EXPECT_EQ(iconOf(h, image), "pictures/startup/success.png");
}

void expectFailed(AppHarness& h, std::string_view status, std::string_view image, std::string_view text) {
  SCOPED_TRACE(std::string(status));
  EXPECT_EQ(h.text(status), text);
  EXPECT_EQ(h.get(status).color(), colors::red);
  EXPECT_EQ(iconOf(h, image), "pictures/startup/failed.png");
}

// The IP result shows at 1 s, the VPN result at 2 s, both protection results at 3 s and the
// location at 4 s, since the fake service needs one more second.
TEST(SecurityChecks, EveryRowPassesInTurnThenTheStartupTakesOver) {
  AppHarness h;
  EXPECT_TRUE(h.shown("CheckIP"));
  for (auto row : {"CheckVPN", "CheckEmulator", "CheckIntegrity", "GetUserlocation", "SplashPanel"})
    EXPECT_FALSE(h.shown(row)) << row;
  EXPECT_EQ(prefs::IP.read(h.prefs()), "192.168.1.23");
  EXPECT_TRUE(h.logs().contains("IP Address: 192.168.1.23"));

  h.advance(1.0);
  expectPassed(h, "CheckIp_status", "CheckIP_image", "Get IP Success");
  EXPECT_TRUE(h.shown("CheckVPN"));
  EXPECT_EQ(h.text("CheckVPN_status"), "Checking…");

  h.advance(1.0);
  expectPassed(h, "CheckVPN_status", "CheckVPN_image", "VPN Not Found, Status Ok");
  EXPECT_FALSE(h.shown("CheckEmulator"));

  // After the VPN row's pause the protection rows settle at once and the location row begins.
  const int startsBefore = h.device().locationStarts;
  h.advance(1.0);
  expectPassed(h, "CheckEmulator_status", "CheckEmulator_image", "Emulator Not Found, Status Ok");
  expectPassed(h, "CheckIntegrity_status", "CheckIntegrity_image", "App Integrity Verified");
  EXPECT_TRUE(h.shown("GetUserlocation"));
  EXPECT_EQ(h.text("GetUserlocal_status"), "Checking…");
  // Compared with the earlier count because the permission component has already started the
  // service by itself while the screen loaded.
  EXPECT_EQ(h.device().locationStarts, startsBefore + 1);
  EXPECT_FALSE(h.shown("SplashPanel"));

  // The fake service initialises for one second.
  h.advance(1.0);
  expectPassed(h, "GetUserlocal_status", "GetUserlocation_image", "Success.");
  EXPECT_EQ(prefs::Location.read(h.prefs()), "Location: 12.9716, 77.5946");
  EXPECT_TRUE(h.logs().contains(LogLevel::Info, "Location: 12.9716, 77.5946"));
  // The row must stop the service again once it has its position.
  EXPECT_EQ(h.device().device().location.status(), LocationService::Status::Stopped);
  EXPECT_TRUE(h.shown("SplashPanel"));
  EXPECT_FALSE(h.shown("ScanningWindow"));
}

// One way to make a row fail. The device function changes the fake device, and storedLocation,
// when not null, is written to the preferences before boot.
struct FailureCase {
  const char* what;
  std::function<void(FakeDeviceConfig&)> device;
  const char* storedLocation;
  const char* status;
  const char* image;
  const char* text;
  const char* nextRow;  // stays hidden; null for the last row
};

TEST(SecurityChecks, AFailedRowEndsTheSequenceThere) {
  const NetworkInterfaceInfo wifi{"wlan0", "wlan0", true, {"192.168.1.23"}};
  const FailureCase cases[] = {
      {"no IPv4 address on an interface that is up",
       [](auto& d) {
         d.interfaces = {{"wlan0", "wlan0", true, {}}, {"eth0", "eth0", false, {"10.0.0.2"}}};
       },
       nullptr, "CheckIp_status", "CheckIP_image", "Get IP Not Successful", "CheckVPN"},
      {"the interface list cannot be read", [](auto& d) { d.interfacesThrow = true; }, nullptr,
       "CheckIp_status", "CheckIP_image", "Get IP Not Successful", "CheckVPN"},
      {"a tunnel interface",
       [&](auto& d) {
         d.interfaces = {wifi, {"tun0", "tun", true, {}}};
       },
       nullptr, "CheckVPN_status", "CheckVPN_image", "VPN Found", "CheckEmulator"},
      {"PPP in capitals",
       [&](auto& d) {
         d.interfaces = {wifi, {"ppp0", "WAN PPP link", true, {}}};
       },
       nullptr, "CheckVPN_status", "CheckVPN_image", "VPN Found", "CheckEmulator"},
      {"an emulator", [](auto& d) { d.emulator = true; }, nullptr, "CheckEmulator_status",
       "CheckEmulator_image", "Emulator Found", "CheckIntegrity"},
      {"a tampered package", [](auto& d) { d.tampered = true; }, nullptr, "CheckIntegrity_status",
       "CheckIntegrity_image", "App Integrity Check Failed", "GetUserlocation"},
      {"location services off", [](auto& d) { d.location.enabled = false; }, nullptr, "GetUserlocal_status",
       "GetUserlocation_image", "Location services are disabled.", nullptr},
      {"location services off with a stored position", [](auto& d) { d.location.enabled = false; },
       "Location: 1.5, 2.5", "GetUserlocal_status", "GetUserlocation_image",
       "Location services are disabled.", nullptr},
      {"the location service fails", [](auto& d) { d.location.fails = true; }, nullptr, "GetUserlocal_status",
       "GetUserlocation_image", "Failed to get location.", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeDeviceConfig device;
    c.device(device);
    // Boot is held back so that a stored position is in the preferences before the client can read
    // them.
    AppHarness h(HarnessOptions{.device = device, .boot = false});
    if (c.storedLocation) prefs::Location.write(h.prefs(), c.storedLocation);
    h.runtime().boot();
    // Longer than the slowest path, three seconds of earlier rows plus twenty seconds of waiting
    // for the service, so a sequence that wrongly went on would have shown itself by now.
    h.advance(40);
    expectFailed(h, c.status, c.image, c.text);
    if (c.nextRow) {
      EXPECT_FALSE(h.shown(c.nextRow));
    }
    EXPECT_TRUE(h.shown("ScanningWindow"));
    EXPECT_FALSE(h.shown("SplashPanel"));
    EXPECT_EQ(h.server().requests().size(), 0u);  // nothing of the start-up ran
    // A failed row must leave an earlier position untouched. The stored one does not rescue the
    // row either when location services are off.
    if (c.storedLocation) {
      EXPECT_EQ(prefs::Location.read(h.prefs()), c.storedLocation);
    }
  }
}

TEST(SecurityChecks, AStoredPositionIsReusedWithoutStartingTheService) {
  AppHarness h(HarnessOptions{.boot = false});
  prefs::Location.write(h.prefs(), "Location: 28.6139, 77.209");
  h.runtime().boot();
  const int startsAtLoad = h.device().locationStarts;  // the permission component's own start
  const double activated = activateStartup(h);
  // Three one-second pauses, for the IP row, its result and the VPN result, and no time for the
  // location row, because the stored position settles it at once.
  EXPECT_NEAR(activated, 3.0, 1e-6);
  EXPECT_EQ(h.device().locationStarts, startsAtLoad);
  EXPECT_EQ(h.text("GetUserlocal_status"), "Success.");
  EXPECT_EQ(prefs::Location.read(h.prefs()), "Location: 28.6139, 77.209");
}

// The service is polled once a second, up to twenty times. Ready after 19.5 s it is found by the
// twentieth poll, while at 20.5 s the row has already given up.
TEST(SecurityChecks, TheServiceGetsTwentyOneSecondWaitsToInitialise) {
  struct Case {
    double initSeconds;
    bool passes;
  };
  for (const Case c : {Case{19.5, true}, Case{20.5, false}, Case{1000, false}}) {
    SCOPED_TRACE(c.initSeconds);
    FakeDeviceConfig device;
    device.location.initSeconds = c.initSeconds;
    AppHarness h(HarnessOptions{.device = device});
    h.advance(3.0);  // the location row begins
    ASSERT_TRUE(h.shown("GetUserlocation"));
    // One frame short of the twentieth wait. Even the service that became ready at 19.5 s is still
    // unnoticed here, and the single frame that follows decides the row.
    h.advance(20.0 - ClientHarness::kFrame);
    EXPECT_EQ(h.text("GetUserlocal_status"), "Checking…");
    h.frame();
    if (c.passes) {
      expectPassed(h, "GetUserlocal_status", "GetUserlocation_image", "Success.");
      EXPECT_TRUE(h.shown("SplashPanel"));
    } else {
      expectFailed(h, "GetUserlocal_status", "GetUserlocation_image", "Failed to get location.");
      EXPECT_EQ(prefs::Location.read(h.prefs()), "");
      // In the 20.5 s case the service would have finished initialising by now, and that late
      // success must not reopen the sequence.
      h.advance(10);
      EXPECT_FALSE(h.shown("SplashPanel"));
    }
  }
}

TEST(SecurityChecks, TheStoredPositionReadsBackAsTheSameSinglePrecisionNumbers) {
  // A process locale with a decimal comma must not leak into the stored text.
  const bool commaLocale = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
  for (float value : {12.9716f, 77.5946f, -33.8688f, 0.1f, 1e-5f, 100.0f, -0.0f, 89.99999f}) {
    SCOPED_TRACE(value);
    const std::string text = shortestText(value);
    EXPECT_EQ(text.find(','), std::string::npos);
    float back = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), back);
    EXPECT_EQ(error, std::errc());
    // The parse must consume the whole text, so trailing characters that from_chars would silently
    // leave over count as a failure.
    EXPECT_EQ(end, text.data() + text.size());
    EXPECT_EQ(back, value);
  }
  EXPECT_EQ(locationText({12.9716f, 77.5946f}), "Location: 12.9716, 77.5946");
  // Whole numbers are written without a decimal point: 100.0f becomes "100".
  EXPECT_EQ(locationText({-1.5f, 100.0f}), "Location: -1.5, 100");
  // The locale belongs to the whole process, so it is put back for later tests. The checks above
  // use EXPECT, which does not leave the test early, so a mismatch still reaches this line.
  if (commaLocale) std::setlocale(LC_ALL, "C");
}

}  // namespace
}  // namespace pv
