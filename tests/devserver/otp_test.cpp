// The one-time-password stand-in as the sign-in screen calls it.
#include <gtest/gtest.h>

#include <regex>

#include "devserver_harness.h"

namespace devserver::testing {
namespace {

// Exercises the two one-time-password endpoints, initiate and verify, over HTTP with the client id
// and secret as headers. Initiate returns a request id, and verify needs that id together with the
// code. The code itself appears in the server log, where the tests read it, and the harness clock
// stands in for real waiting.
const char* kId = "PVDEV7Q2M9K4X8R1T6W3Z5B0N2C4D6F8";
const char* kSecret = "pvhjp3f2s5g7h5l1w0k1n6k0a5x5r1h2";

// Sends the accepted credentials unless a test passes others.
Reply otpCall(const Harness& h, const std::string& path, const nlohmann::json& body,
              const std::string& id = kId, const std::string& secret = kSecret) {
  httplib::Headers headers{{"clientId", id}, {"clientSecret", secret}};
  return Harness::wrap(h.client()->Post(path.c_str(), headers, body.dump(), "application/json"));
}

nlohmann::json initiateBody(const std::string& phone) {
  // The expiry of 30 is what the flow test steps over by moving the clock 31 seconds.
  return {{"phoneNumber", phone},
          {"expiry", 30},
          {"otpLength", 4},
          {"channels", {"SMS"}},
          {"metadata", {{"key1", "Data1"}, {"key2", "Data2"}}}};
}

TEST(OtpTest, WrongClientCredentialsAreRefused) {
  Harness h("otp-credentials");
  struct Credentials {
    std::string id, secret;
  };
  // A wrong secret, a wrong id, both empty, an empty secret, and the two swapped.
  const std::vector<Credentials> wrong{{kId, "pviik5b3l9j0q6g7d5f8k9z3g2f4a4g4"},
                                       {"PVMLS2D2C2O9Q7J2D7X2G1C6A4Q7R0Z0", kSecret},
                                       {"", ""},
                                       {kId, ""},
                                       {kSecret, kId}};
  for (const auto& c : wrong) {
    EXPECT_EQ(otpCall(h, "/auth/v1/initiate/otp", initiateBody("+919876543210"), c.id, c.secret).status, 401);
    EXPECT_EQ(otpCall(h, "/auth/v1/verify/otp", {{"requestId", "x"}, {"otp", "4321"}}, c.id, c.secret).status,
              401);
  }
  EXPECT_EQ(h.log().find(kSecret), std::string::npos);
  // A refused call must not create a code at all.
  EXPECT_EQ(h.log().find("otp: code"), std::string::npos);
}

TEST(OtpTest, ACodeVerifiesOnceBeforeItExpires) {
  Harness h("otp-flow");
  auto initiate = [&] {
    Reply r = otpCall(h, "/auth/v1/initiate/otp", initiateBody("+919876543210"));
    EXPECT_EQ(r.status, 200);
    return r.json["requestId"].get<std::string>();
  };
  auto verify = [&](const std::string& id, const std::string& code) {
    return otpCall(h, "/auth/v1/verify/otp", {{"requestId", id}, {"otp", code}}).json["isOTPVerified"];
  };
  std::string id = initiate();
  EXPECT_NE(h.log().find("otp: code 4321 for +919876543210"), std::string::npos);
  // A single wrong try does not spend the request, as the right code still passes next.
  EXPECT_EQ(verify(id, "1234"), false);
  EXPECT_EQ(verify(id, "4321"), true);
  EXPECT_EQ(verify(id, "4321"), false);  // used up

  std::string late = initiate();
  h.clock().advance(31);
  EXPECT_EQ(verify(late, "4321"), false);

  std::string guessed = initiate();
  // Five wrong tries close the request even to the right code.
  for (int i = 0; i < 5; ++i) verify(guessed, "0000");
  EXPECT_EQ(verify(guessed, "4321"), false);  // too many wrong tries

  // The number lacks its country prefix; the next call lacks the request id.
  EXPECT_EQ(otpCall(h, "/auth/v1/initiate/otp", initiateBody("9876543210")).status, 400);
  EXPECT_EQ(otpCall(h, "/auth/v1/verify/otp", {{"otp", "4321"}}).status, 400);
}

TEST(OtpTest, WithoutAFixedCodeEachCodeIsFourDigitsAndLogged) {
  // nullopt switches off the fixed code.
  Harness h("otp-random", std::nullopt);
  Reply r = otpCall(h, "/auth/v1/initiate/otp", initiateBody("+919123456789"));
  std::smatch m;
  std::string log = h.log();
  ASSERT_TRUE(std::regex_search(log, m, std::regex("otp: code ([0-9]+) for \\+919123456789")));
  EXPECT_EQ(m[1].str().size(), 4u);
  // The logged code must be the one that verifies.
  EXPECT_EQ(otpCall(h, "/auth/v1/verify/otp", {{"requestId", r.json["requestId"]}, {"otp", m[1].str()}})
                .json["isOTPVerified"],
            true);
}

}  // namespace
}  // namespace devserver::testing
