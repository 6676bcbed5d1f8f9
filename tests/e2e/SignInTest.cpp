/*
 * Walks a headless client through sign-in, restart, sign-out, refusals and loss of the server or
 * the network, and compares its screens, saved preferences and requests with what the development
 * server holds. Tests begin by bringing the client to the sign-in screen, and those that need a
 * player then sign in with the seeded number. Two clients started one after the other on the same
 * data path stand for one device that is restarted, so the first must have finished before the
 * second begins.
 */
#include <gtest/gtest.h>

#include "E2eSupport.h"

namespace pv::e2e {
namespace {

using nlohmann::json;

// The seeded player every sign-in test walks with.
constexpr std::string_view kMobile = "9876543210";

// Balances may come as texts or as numbers, and both must read alike: "50" and 50 each give 50. A
// null would give the word null, so a caller that can meet one has to handle it first.
std::string balanceText(const json& value) {
  return value.is_string() ? value.get<std::string>() : value.dump();
}

class SignIn : public ::testing::Test {
 protected:
  // Declared first because the server and the data path are made from it, and so destroyed last.
  WorkFolder work;
  Devserver server{work};
  std::string data = work.file("app-data");
};

TEST_F(SignIn, AFreshDeviceSignsInAndSeesItsBalancesAsTheServerHoldsThem) {
  AutoRun app(server, work, data);
  ASSERT_NO_FATAL_FAILURE(reachSignIn(app));
  ASSERT_NO_FATAL_FAILURE(signIn(app, kMobile));

  const json checked = server.post("api/mobile/checkuser", {{"mobilenumber", std::string(kMobile)}});
  const std::string playerId = checked.at("playerid").get<std::string>();
  EXPECT_EQ(app.prefs().value("PID", ""), playerId);
  EXPECT_EQ(app.prefs().value("pitchvale", ""), "yes");

  ASSERT_TRUE(app.advanceUntil([&] { return !app.shown("InitHome.LoadingScreen"); }, 5));
  const json player = server.playerDetails(playerId);
  const long long total = player.at("playcoin").get<long long>();
  const long long winnings = std::stoll(balanceText(player.at("wincoin")));
  // A missing bonus counts as zero. Without this the text null would reach std::stoll below, which
  // throws on it.
  const std::string bonus = player.at("refrelCoin").is_null() ? "0" : balanceText(player.at("refrelCoin"));
  EXPECT_EQ(app.text("InitHome.WalletBalance"), std::to_string(total));
  EXPECT_EQ(app.text("InitHome.topbarbalance"), std::to_string(total));
  EXPECT_EQ(app.text("InitHome.WinBalance"), balanceText(player.at("wincoin")));
  EXPECT_EQ(app.text("InitHome.BonusBalance"), bonus);
  // The deposit is what remains of the total: 500 coins with 120 won and 30 bonus leave 350.
  EXPECT_EQ(app.text("InitHome.DepositBalance"), std::to_string(total - winnings - std::stoll(bonus)));
  EXPECT_FALSE(app.shown("InitHome.NointernetWindow"));

  // The one-time-password calls carried the credentials, and nothing printed shows them.
  bool sawOtpCall = false;
  for (const json& request : app.requests()) {
    if (request.at("url").get<std::string>().find("/auth/v1/") == std::string::npos) continue;
    sawOtpCall = true;
    // The request report must show both credentials masked, while the headers themselves still
    // have to be present and in this order.
    EXPECT_EQ(request.at("headers"),
              json::parse(R"([["Content-Type", "application/json"], ["clientId", "***"],
                                                      ["clientSecret", "***"]])"));
  }
  // Without this check the loop above would pass even if no password call had been made.
  EXPECT_TRUE(sawOtpCall);
  for (const std::string& line : app.run("log\nsession\nprefs"))
    EXPECT_EQ(line.find(server.otpClientSecret()), std::string::npos) << line;

  EXPECT_EQ(app.finish(), 0) << app.errors();
}

TEST_F(SignIn, ASignedInDeviceGoesStraightHomeOnTheNextStart) {
  {
    // The inner block ends the first client before the second opens the same data path; what the
    // first saved is all that links them.
    AutoRun first(server, work, data);
    ASSERT_NO_FATAL_FAILURE(reachSignIn(first));
    ASSERT_NO_FATAL_FAILURE(signIn(first, kMobile));
    EXPECT_EQ(first.finish(), 0) << first.errors();
  }
  AutoRun again(server, work, data);
  ASSERT_TRUE(again.advanceUntil([&] { return again.screen() == "Home"; }, 20));
  // Reaching Home without this call shows that the saved sign-in was used and the number was not
  // checked again.
  for (const json& request : again.requests())
    EXPECT_EQ(request.at("url").get<std::string>().find("api/mobile/checkuser"), std::string::npos);
  EXPECT_EQ(again.finish(), 0) << again.errors();
}

TEST_F(SignIn, SigningOutLeadsBackAndTheNextStartShowsTheIntroduction) {
  {
    AutoRun app(server, work, data);
    ASSERT_NO_FATAL_FAILURE(reachSignIn(app));
    ASSERT_NO_FATAL_FAILURE(signIn(app, kMobile));
    // The sign-out control sits in a menu whose opening is a matter of the layout.
    EXPECT_EQ(app.run("show LogoutButton\ntap LogoutButton\nadvance 0.1"), Lines{});
    EXPECT_EQ(app.screen(), "Authentication");
    const json prefs = app.prefs();
    // The fallback "?" tells a missing PID from an empty one: sign-out must leave the key in place
    // with an empty value.
    EXPECT_EQ(prefs.value("PID", "?"), "");
    EXPECT_EQ(prefs.value("pitchvale", ""), "yes");
    EXPECT_EQ(app.finish(), 0) << app.errors();
  }
  AutoRun again(server, work, data);
  ASSERT_NO_FATAL_FAILURE(reachSignIn(again));
  for (const json& request : again.requests())
    EXPECT_EQ(request.at("url").get<std::string>().find("api/player/details"), std::string::npos);
  EXPECT_EQ(again.finish(), 0) << again.errors();
}

TEST_F(SignIn, UnknownBannedAndShortNumbersAreTurnedAwayWithTheirMessages) {
  AutoRun app(server, work, data);
  ASSERT_NO_FATAL_FAILURE(reachSignIn(app));
  const struct {
    const char* mobile;
    const char* message;
  } cases[] = {
      {"98765", "Please Enter 10 Digit Phone Number"},
      {"9555512345", "User Not Exist !"},
      {"9000000001", "User Banned!"},
      {"9000000002", "User Used Diffrent Device"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mobile);
    EXPECT_EQ(app.run(std::string("type AuthenticationController.Loginphone ") + c.mobile +
                      "\ntap LoginButton\nsettle"),
              Lines{});
    EXPECT_TRUE(app.shown("AuthenticationController.DialohBox"));
    EXPECT_EQ(app.text("AuthenticationController.DilogDescription"), c.message);
    EXPECT_FALSE(app.shown("AuthenticationController.OTPWindow"));
    // One client serves all four cases, so the dialog is closed by hand. Left open, it would let
    // the next case's shown() check pass on the old dialog.
    app.run("hide AuthenticationController.DialohBox");
  }
  EXPECT_EQ(app.screen(), "Authentication");
  EXPECT_EQ(app.finish(), 0) << app.errors();
}

TEST_F(SignIn, AServerThatGoesDownEndsTheRefreshLoopsNotTheClient) {
  AutoRun app(server, work, data);
  ASSERT_NO_FATAL_FAILURE(reachSignIn(app));
  ASSERT_NO_FATAL_FAILURE(signIn(app, kMobile));
  ASSERT_TRUE(app.advanceUntil([&] { return !app.shown("InitHome.LoadingScreen"); }, 5));
  // Reads off the requests and log lines gathered so far, so that the counts below start at the
  // crash.
  app.run("requests\nlog");

  server.crash();
  // A read covers what came since the read before it, so calling this also resets the count for
  // the next call.
  auto detailsRequests = [&] {
    int count = 0;
    for (const json& request : app.requests())
      count += request.at("url").get<std::string>().ends_with("api/player/details");
    return count;
  };
  // Each refresh loop tries once more, fails at once (the connection is refused) and ends.
  app.run("advance 15");
  // At least one, because how many loops are running is not fixed here.
  EXPECT_GE(detailsRequests(), 1);
  bool loggedFailure = false;
  // Leaving out the first letter matches both "Connect" and "connect".
  for (const std::string& line : app.run("log"))
    loggedFailure = loggedFailure || line.find("onnect") != std::string::npos;
  EXPECT_TRUE(loggedFailure);
  app.run("advance 15");
  // A further fifteen seconds without a request shows that the loops have ended and are not just
  // waiting for a reply.
  EXPECT_EQ(detailsRequests(), 0);
  EXPECT_EQ(app.screen(), "Home");
  EXPECT_EQ(app.finish(), 0) << app.errors();
}

TEST_F(SignIn, ADeviceWithoutNetworkShowsTheNoInternetWindowUntilItIsBack) {
  AutoRun app(server, work, data);
  ASSERT_NO_FATAL_FAILURE(reachSignIn(app));
  ASSERT_NO_FATAL_FAILURE(signIn(app, kMobile));
  // The short advance gives the client time to notice the change before the window is checked.
  EXPECT_EQ(app.run("device reachability \"none\"\nadvance 0.1"), Lines{});
  EXPECT_TRUE(app.shown("InitHome.NointernetWindow"));
  EXPECT_EQ(app.run("device reachability \"mobile\"\nadvance 0.1"), Lines{});
  EXPECT_FALSE(app.shown("InitHome.NointernetWindow"));
  EXPECT_EQ(app.finish(), 0) << app.errors();
}

}  // namespace
}  // namespace pv::e2e
