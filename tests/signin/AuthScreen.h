#pragma once

#include <string>
#include <string_view>

#include "core/StaticStrings.h"
#include "signin/AuthenticationController.h"
#include "support/AppHarness.h"

namespace pv::testing {

inline constexpr std::string_view kCheckUser = "api/mobile/checkuser";
inline constexpr std::string_view kRegistration = "api/mobile/registration";
inline constexpr std::string_view kInitiate = "/auth/v1/initiate/otp";
inline constexpr std::string_view kVerify = "/auth/v1/verify/otp";

inline std::string registeredReply(std::string_view name, std::string_view id) {
  return R"({"message":"User Already Exist !","playername":")" + std::string(name) + R"(","playerid":")" +
         std::string(id) + R"("})";
}
inline constexpr const char* kUnregisteredReply = R"({"message":"User Not Exist !"})";
inline constexpr const char* kVerifiedReply = R"({"isOTPVerified":true})";

// The client opened straight on the screen "Authentication", with helpers for a person's steps.
class AuthScreen : public AppHarness {
 public:
  explicit AuthScreen(Settings settings = buildDeployment()) : AppHarness(std::move(settings), options()) {
    runtime().screens().openNow(1);
    frame();
  }

  AuthenticationController& auth() { return controller<AuthenticationController>(); }

  // Scripts the OTP service to hand out request identifiers and confirm every code.
  void otpServiceAnswers(std::string_view requestId = "req-1") {
    server().on(std::string(kInitiate)).reply(R"({"requestId":")" + std::string(requestId) + R"("})");
    server().on(std::string(kVerify)).reply(kVerifiedReply);
  }

  void signIn(std::string number) {
    type("Loginphone", std::move(number));
    tap("LoginButton");
    settle();
  }
  void openSignup() {
    if (!shown("SignupWindow")) tap("CreateAccountButton");
  }
  void fillSignup(std::string name, std::string number, std::string email, std::string referral = {},
                  bool accept = true) {
    openSignup();
    type("SignupName", std::move(name));
    type("SignupPhone", std::move(number));
    type("SingupEmail", std::move(email));
    type("ReferralCode", std::move(referral));
    toggle("check", accept);
  }
  void signUp() {
    openSignup();
    tap("SignupButton");
    settle();
  }
  void verify(std::string code) {
    type("otpField", std::move(code));
    tap("VerifyButton");
    settle();
  }
  // Lets scripted replies arrive and a pending screen change happen.
  void settle() { advance(0.1); }

  bool dialogShown() { return shown("DialohBox"); }
  std::string dialogTitle() { return text("Dialogtitle"); }
  std::string dialogText() { return text("DilogDescription"); }
  bool busy() { return shown("LoadingWindow"); }

  // The value of a form field of a recorded request; empty text when it was not sent.
  static std::string field(const RecordedRequest& recorded, std::string_view name) {
    for (const auto& [key, value] : recorded.request.fields)
      if (key == name) return value;
    return {};
  }

 private:
  static HarnessOptions options() {
    HarnessOptions o;
    o.boot = false;
    return o;
  }
};

}  // namespace pv::testing
