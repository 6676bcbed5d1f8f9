/*
 * Covers what happens once the security checks hand over to the start-up controller. Delays count
 * from that activation, so the tests first run the checks to their end, then step to one frame
 * before the expected moment and look again one frame later. Stored sign-in keys choose between
 * the introduction and the lobby, and the scripted version reply decides when, or whether, the
 * lobby goes on to Home. Preferences and server replies are therefore set before boot. The
 * remaining tests cover the progress bar, push handlers, permission requests and a screen that has
 * no checks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/Client.h"
#include "core/GameManager.h"
#include "core/ServerApi.h"
#include "startup/SplashController.h"
#include "startup/StartupSupport.h"

namespace pv {
namespace {

using testing::activateStartup;
using testing::advanceToJustBefore;
using testing::AppHarness;
using testing::signIn;

// This reply lets the client through, while the 1.5 in the next one makes it demand an update.
const char* kCurrent =
    R"({"gameconfig":{"app_version":"1.0","website_url":"https://pitchvale.example/app"}})";
const char* kNewer = R"({"gameconfig":{"app_version":"1.5","website_url":"https://pitchvale.example/app"}})";

TEST(Startup, AFreshInstallShowsTheIntroductionAfterTwoSeconds) {
  AppHarness h;
  const double activated = activateStartup(h);
  EXPECT_FALSE(h.shown("sliderScreen"));
  // Checking on both sides of a single frame pins the delay to 2 s, neither earlier nor later.
  advanceToJustBefore(h, activated, 2.0);
  EXPECT_FALSE(h.shown("sliderScreen"));
  h.frame();
  EXPECT_TRUE(h.shown("sliderScreen"));

  h.advance(10);
  EXPECT_EQ(h.screenName(), "Splash");
  // Nothing but the bot list and the version check goes to the server before the player acts.
  for (const auto& r : h.server().requests()) {
    const bool expected = r.request.url == AppHarness::url(api::getBots) ||
                          r.request.url == AppHarness::url(api::checkAppVersion);
    EXPECT_TRUE(expected) << r.request.url;
  }
  EXPECT_EQ(h.server().countTo(std::string(api::getBots)), 1u);
}

// Both keys are needed to count as signed in. The server reports a current version here, so a
// client that took one key as enough would have reached Home within the time run below.
TEST(Startup, HalfASignInCountsAsSignedOut) {
  for (const char* only : {"PID", "pitchvale"}) {
    SCOPED_TRACE(only);
    AppHarness h(HarnessOptions{.boot = false});
    h.prefs().setString(only, "yes");
    h.server().on(std::string(api::checkAppVersion)).reply(kCurrent);
    h.runtime().boot();
    const double activated = activateStartup(h);
    advanceToJustBefore(h, activated, 2.0);
    h.frame();
    EXPECT_TRUE(h.shown("sliderScreen"));
    h.advance(5);
    EXPECT_EQ(h.screenName(), "Splash");
  }
}

TEST(Startup, TheIntroductionLeadsToSignIn) {
  for (const char* control : {"GetStartedButton", "SkipButton", "LoginButton"}) {
    SCOPED_TRACE(control);
    AppHarness h;
    activateStartup(h);
    h.advance(2.0);
    h.tap(control);
    h.frame();
    EXPECT_EQ(h.screenName(), "Authentication");
  }
}

// A scripted answer to the version check, and the moment Home must appear because of it.
struct LobbyCase {
  const char* what;
  std::function<void(ScriptedServer::Route&)> versionReply;
  double navigatesAt;  // seconds after activation; 0: never
};

TEST(Startup, ASignedInPlayerGoesWhereTheVersionSignalSays) {
  // A current version known by 3.0 s opens Home at that moment. With no answer, a failure or a
  // reply held back for 3.2 s, the lobby goes ahead half a second later, at 3.5 s. Only a demanded
  // update blocks it for good.
  const LobbyCase cases[] = {
      {"the version check never answers", [](auto& r) { r.never(); }, 3.5},
      {"the version check failed", [](auto& r) { r.fail("Could not connect to server"); }, 3.5},
      {"current before the lobby", [](auto& r) { r.reply(kCurrent); }, 3.0},
      {"current, but only after the lobby ran", [](auto& r) { r.reply(kCurrent).delay(3.2); }, 3.5},
      {"update required", [](auto& r) { r.reply(kNewer); }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AppHarness h(HarnessOptions{.boot = false});
    signIn(h);
    // The route is scripted before boot, so the version request cannot go out ahead of its answer.
    c.versionReply(h.server().on(std::string(api::checkAppVersion)));
    h.runtime().boot();
    const double activated = activateStartup(h);
    if (c.navigatesAt == 0) {
      h.advance(30);
      EXPECT_EQ(h.screenName(), "Splash");
      EXPECT_TRUE(h.shown("UpdateWindow"));
      EXPECT_EQ(h.controller<SplashController>().signalForAppVersion, -1);
      // There is no moment of navigation to step to in this case, so the timing checks below are
      // skipped.
      continue;
    }
    advanceToJustBefore(h, activated, c.navigatesAt);
    EXPECT_EQ(h.screenName(), "Splash");
    EXPECT_FALSE(h.shown("sliderScreen"));
    h.frame();
    EXPECT_EQ(h.screen().position(), 2);
    EXPECT_EQ(h.screenName(), "Home");
  }
}

// Nobody is signed in here, so the start-up does not head for the lobby by itself and only the
// direct calls can lead to Home.
TEST(Startup, TheLobbyDefersTheHomeScreenAtMostTwentyTimes) {
  {
    AppHarness h;
    activateStartup(h);
    auto& splash = h.controller<SplashController>();
    // From 19 the first call is accepted and raises the counter to 20. The second is refused and
    // leaves it there, but the deferral already accepted still opens Home after half a second.
    splash.recursionCheck = 19;
    splash.Lobby();
    EXPECT_EQ(splash.recursionCheck, 20);
    splash.Lobby();  // the twenty-first deferral is refused
    EXPECT_EQ(splash.recursionCheck, 20);
    h.advance(0.5);
    EXPECT_EQ(h.screenName(), "Home");
  }
  {
    AppHarness h;
    activateStartup(h);
    auto& splash = h.controller<SplashController>();
    // Already at the limit, so the call schedules nothing and the screen stays where it is.
    splash.recursionCheck = 20;
    splash.Lobby();
    h.advance(5);
    EXPECT_EQ(h.screenName(), "Splash");
  }
}

// Keeps its own copy of the counter, which grows by 20 a second, and compares the bar with it
// frame by frame.
TEST(Startup, TheProgressBarShowsThreeTimesTheWholeCounterUntilTheCounterReachesAHundred) {
  AppHarness h;
  const double activated = activateStartup(h);
  auto& bar = h.get<ProgressBar>("progressBar");
  float c = 0;
  double reachedHundredAt = 0;
  while (c < 100) {
    // Taken before the frame runs, because the bar shows the counter as it was before that frame's
    // increment. A counter of 33.9 gives 3 * 33 = 99.
    const float expected = 3 * std::trunc(c);
    h.frame();
    ASSERT_FLOAT_EQ(bar.value(), expected) << "at " << h.now() - activated << " s";
    if (expected >= 100 && reachedHundredAt == 0) reachedHundredAt = h.now() - activated;
    c += 20 * static_cast<float>(ClientHarness::kFrame);
  }
  // The bar first passes 100 when the counter reaches 34, as 3 * 34 = 102, and 34 / 20 is 1.7 s.
  // The counter itself needs 100 / 20 = 5 s.
  EXPECT_GT(reachedHundredAt, 1.69);
  EXPECT_LT(reachedHundredAt, 1.75);
  EXPECT_NEAR(h.now() - activated, 5.0, 0.05);
  EXPECT_GT(bar.value(), 100);  // handed over as it is
  // Once the counter is full the bar is left alone.
  bar.setValue(42);
  h.advance(1);
  EXPECT_EQ(bar.value(), 42);
}

// Handlers add up instead of replacing each other: one pair from activation and one from each of
// two regained focuses make three, so a delivered token or message is logged three times.
TEST(Startup, PushHandlersAreAttachedAtActivationAndAtEveryRegainedFocus) {
  AppHarness h;
  h.setFocus(false);
  h.setFocus(true);  // the start-up controller is not active yet
  EXPECT_TRUE(h.device().tokenHandlers.empty());
  activateStartup(h);
  EXPECT_EQ(h.device().tokenHandlers.size(), 1u);
  EXPECT_EQ(h.device().messageHandlers.size(), 1u);
  for (int i = 0; i < 2; ++i) {
    h.setFocus(false);
    h.setFocus(true);
  }
  EXPECT_EQ(h.device().tokenHandlers.size(), 3u);
  EXPECT_EQ(h.device().messageHandlers.size(), 3u);

  h.device().deliverToken("tok-42");
  h.device().deliverMessage({"Match starts", "IND v AUS in 30 minutes"});
  const auto& lines = h.logs().lines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const LogLine& l) { return l.text == "Received Registration Token: tok-42"; }),
            3);
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const LogLine& l) {
                            return l.text == "Received a new message: Match starts - IND v AUS in 30 minutes";
                          }),
            3);
  // The token goes nowhere but the log.
  for (const auto& r : h.server().requests())
    EXPECT_EQ(r.request.encodedForm().find("tok-42"), std::string::npos);
}

TEST(Startup, MissingPermissionsAreAskedForAtActivation) {
  FakeDeviceConfig device;
  // The flags are whether the permission is held and what the answer will be, so notifications are
  // granted on request and location is refused.
  device.permissions[std::string(permission::postNotifications)] = {false, true};
  device.permissions[std::string(permission::fineLocation)] = {false, false};
  AppHarness h(HarnessOptions{.device = device});
  auto count = [&](std::string_view p) {
    const auto& all = h.device().permissionRequests;
    return std::count(all.begin(), all.end(), p);
  };
  EXPECT_EQ(count(permission::postNotifications), 0);
  EXPECT_EQ(count(permission::fineLocation), 1);  // the permission component, as the screen loads
  activateStartup(h);
  EXPECT_EQ(count(permission::postNotifications), 1);
  // Activation asks for location once more, on top of the request made at load. The refusal does
  // not keep the checks from passing, since activation was reached.
  EXPECT_EQ(count(permission::fineLocation), 2);
  EXPECT_TRUE(h.device().tokenHandlers.empty());

  // The notification question was answered yes; the handlers come with the regained focus.
  h.setFocus(false);
  h.setFocus(true);
  EXPECT_EQ(h.device().tokenHandlers.size(), 1u);
}

TEST(Startup, AScreenWithoutChecksStartsTheControllerAtOnce) {
  // AppHarness clears the session record before it builds the client. This test uses ClientHarness
  // directly to load other assets, so it has to do that itself, and first.
  GameManager::ResetForTests();
  ClientDefinition client = app::clientDefinition();
  client.assetsDir = PV_STARTUP_TEST_ASSETS;
  ClientHarness h(client);
  EXPECT_EQ(h.server().countTo(std::string(api::getBots)), 1u);
  // With no checks to wait for, the two seconds to the introduction count from the loading of the
  // screen.
  h.advance(2.0 - ClientHarness::kFrame);
  EXPECT_FALSE(h.shown("sliderScreen"));
  h.frame();
  EXPECT_TRUE(h.shown("sliderScreen"));
}

}  // namespace
}  // namespace pv
