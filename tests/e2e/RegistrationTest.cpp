/*
 * Drives a headless client through sign-up against a local development server, then checks both
 * ends: what the client sent and shows, and what the server holds afterwards. A test brings the
 * client to the sign-in screen, fills the form through registerWith and, where the password window
 * is due, goes through verify before it looks at the outcome. The fixture is built anew for each
 * test, and the server's answers are asked for directly, so a result does not rest on the client's
 * word.
 */
#include <gtest/gtest.h>

#include "E2eSupport.h"

namespace pv::e2e {
namespace {

using nlohmann::json;

class Registration : public ::testing::Test {
 protected:
  // Fills the registration form as a person does and sends it.
  void registerWith(AutoRun& app, const std::string& name, const std::string& mobile,
                    const std::string& referral) {
    EXPECT_EQ(app.run("tap CreateAccountButton\n"
                      "type AuthenticationController.SignupName " +
                      name +
                      "\n"
                      "type AuthenticationController.SignupPhone " +
                      mobile +
                      "\n"
                      "type AuthenticationController.SingupEmail e2e." +
                      mobile +
                      "@pitchvale.test\n"
                      "type AuthenticationController.ReferralCode " +
                      referral +
                      "\n"
                      "toggle AuthenticationController.check on\n"
                      "tap SignupButton\n"
                      "settle"),
              Lines{});
  }
  // A failed ASSERT leaves this helper but not the test that called it, so callers wrap it in
  // ASSERT_NO_FATAL_FAILURE. When the password window is missing, the failure prints the dialog's
  // text, which tells why.
  void verify(AutoRun& app) {
    ASSERT_TRUE(app.shown("AuthenticationController.OTPWindow"))
        << app.text("AuthenticationController.DilogDescription");
    EXPECT_EQ(
        app.run("type AuthenticationController.otpField " + std::string(kOtp) + "\ntap VerifyButton\nsettle"),
        Lines{});
  }
  // Returns a copy of the first matching request. Without a match it records a failure and returns
  // a null value, on which the caller's at() then throws.
  json registrationRequest(AutoRun& app) {
    for (const json& request : app.requests())
      if (request.at("url").get<std::string>().ends_with("api/mobile/registration")) return request;
    ADD_FAILURE() << "no registration request";
    return json();
  }

  // The order matters: the server and the data path are both built from the folder, and
  // destruction runs the other way round, so the folder outlives the server.
  WorkFolder work;
  Devserver server{work};
  std::string data = work.file("app-data");
};

TEST_F(Registration, ANewPlayerWithoutAReferralCodeIsCreatedAndLandsHome) {
  AutoRun app(server, work, data, {"--verbose"});
  ASSERT_NO_FATAL_FAILURE(reachSignIn(app));
  registerWith(app, "Nisha Verma", "9555500001", "");
  ASSERT_NO_FATAL_FAILURE(verify(app));
  ASSERT_TRUE(app.advanceUntil([&] { return app.screen() == "Home"; }, 5));

  const json request = registrationRequest(app);
  // Compared as an ordered list of pairs, so a changed order fails too. The unused referral code
  // must still be sent, as an empty text.
  EXPECT_EQ(request.at("fields"), json::parse(R"([["device_token", "headless-device-0001"],
      ["email", "e2e.9555500001@pitchvale.test"], ["mobilenumber", "9555500001"], ["playername", "Nisha Verma"],
      ["refer_code", ""]])"));

  const json known = server.post("api/mobile/checkuser", {{"mobilenumber", "9555500001"}});
  EXPECT_EQ(known.at("message"), "User Already Exist !");
  const json prefs = app.prefs();
  EXPECT_EQ(prefs.value("PID", ""), known.at("playerid").get<std::string>());
  EXPECT_EQ(prefs.value("g_name", ""), "Nisha Verma");
  EXPECT_EQ(prefs.value("pitchvale", ""), "yes");

  ASSERT_TRUE(app.advanceUntil([&] { return !app.shown("InitHome.LoadingScreen"); }, 5));
  const json player = server.playerDetails(known.at("playerid").get<std::string>());
  // dump() gives bare digits for a number but adds quotes to a string, so this match needs
  // playcoin to be a number.
  EXPECT_EQ(app.text("InitHome.WalletBalance"), player.at("playcoin").dump());
  EXPECT_EQ(app.finish(), 0) << app.errors();
}

TEST_F(Registration, AReferralCodeTiesTheNewPlayerToItsReferrer) {
  const json referrerBefore = server.playerDetails("101");
  const std::string code = referrerBefore.at("refer_code").dump();
  // The referrer may already have referrals, so the test compares the growth by one and not a
  // fixed count. A reply without the list counts as zero.
  const long long historyBefore =
      static_cast<long long>(server.post("api/player/referhistory", {{"playerid", "101"}})
                                 .value("referraldata", json::array())
                                 .size());

  AutoRun app(server, work, data);
  ASSERT_NO_FATAL_FAILURE(reachSignIn(app));
  registerWith(app, "Kiran Das", "9555500002", code);
  ASSERT_NO_FATAL_FAILURE(verify(app));
  ASSERT_TRUE(app.advanceUntil([&] { return app.screen() == "Home"; }, 5));
  EXPECT_EQ(registrationRequest(app).at("fields").at(4), json::parse("[\"refer_code\", \"" + code + "\"]"));

  const json referrals =
      server.post("api/player/referhistory", {{"playerid", "101"}}).value("referraldata", json::array());
  EXPECT_EQ(static_cast<long long>(referrals.size()), historyBefore + 1);
  bool listed = false;
  for (const json& row : referrals) listed = listed || row.value("referred_user", "") == "Kiran Das";
  EXPECT_TRUE(listed);
  EXPECT_EQ(app.finish(), 0) << app.errors();
}

TEST_F(Registration, AnUnknownReferralCodeIsRefusedAndNoPlayerIsMade) {
  AutoRun app(server, work, data);
  ASSERT_NO_FATAL_FAILURE(reachSignIn(app));
  registerWith(app, "Asha Roy", "9555500003", "1");
  // The password step must pass first: the code is refused after it, not when the form is sent.
  ASSERT_NO_FATAL_FAILURE(verify(app));
  EXPECT_EQ(app.screen(), "Authentication");
  EXPECT_TRUE(app.shown("AuthenticationController.DialohBox"));
  EXPECT_EQ(app.text("AuthenticationController.DilogDescription"), "Invalid Refer Code");
  EXPECT_EQ(server.post("api/mobile/checkuser", {{"mobilenumber", "9555500003"}}).at("message"),
            "User Not Exist !");
  EXPECT_EQ(app.finish(), 0) << app.errors();
}

TEST_F(Registration, ARegisteredNumberCannotRegisterAgain) {
  AutoRun app(server, work, data);
  ASSERT_NO_FATAL_FAILURE(reachSignIn(app));
  // This number already belongs to a seeded player. The refusal comes before a password is asked
  // for, so verify is not called.
  registerWith(app, "Someone Else", "9876543210", "");
  EXPECT_EQ(app.text("AuthenticationController.DilogDescription"), "This Mobile Number Already in Use..!");
  EXPECT_FALSE(app.shown("AuthenticationController.OTPWindow"));
  EXPECT_EQ(app.finish(), 0) << app.errors();
}

}  // namespace
}  // namespace pv::e2e
