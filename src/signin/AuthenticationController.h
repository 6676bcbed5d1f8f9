#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/ServerApi.h"
#include "platform/task/Task.h"
#include "platform/ui/Controller.h"
#include "signin/OtpService.h"

namespace pv {

// The screen "Authentication": signs a player in, or registers a new one, by mobile number and a
// one-time password, then stores the player and opens "Home".
class AuthenticationController : public Controller {
 public:
  AuthenticationController(Services& services, Screen& screen);

  std::string_view typeName() const override { return "AuthenticationController"; }
  void bind(Binder& b) override;
  void registerOperations(OperationTable& ops) override;
  void update(double dt) override;

  // The forms.
  void Login();
  void Signup();
  Task<> CheckUser(std::string number, int mode);
  Task<> SendSMS(std::string contactNo);
  // The OTP window.
  Task<> VerifyOTP();
  Task<> ProceedRegister();
  // Tapping the countdown once it shows "Resend" sends a new code for the same number.
  Task<> ResendOTP();
  // Links.
  void ContactUS();
  void OpenTerms();
  void OpenPrivacy();
  // Moving between the windows of the screen.
  void ShowSignup();
  void ShowLogin();
  void CloseOTPWindow();
  void CloseDialog();

  InputField* Loginphone = nullptr;
  InputField* SignupPhone = nullptr;
  InputField* SignupName = nullptr;
  InputField* SingupEmail = nullptr;
  InputField* ReferralCode = nullptr;
  Toggle* check = nullptr;
  InputField* otpField = nullptr;
  Widget* LoginWindow = nullptr;
  Widget* SignupWindow = nullptr;
  Widget* OTPWindow = nullptr;
  Widget* LoadingWindow = nullptr;
  Widget* DialohBox = nullptr;
  Text* Dialogtitle = nullptr;
  Text* DilogDescription = nullptr;
  Text* Timer = nullptr;

  float timercount = 60;
  bool resendcheck = true;
  int publicmode = 0;  // 1 sign-in, 2 registration
  std::string username;
  std::string playerid;
  std::string requestId;

  static constexpr int kSignIn = 1;
  static constexpr int kRegistration = 2;

 private:
  struct Identity {
    std::string username;
    std::string playerid;
  };
  // What the pending code was sent for. Verification and registration act on this alone, never
  // on what the forms or a later check hold by then: otherwise a code for one's own number could
  // sign in with the identifier another number's check left behind.
  struct SentFor {
    int mode = 0;
    std::string number;
    Identity identity;
  };

  void beginFlow();
  void sendOtp(const std::string& number, int mode, Identity identity);
  void restartCountdown();
  void showDialog(std::string text, std::string title = "Alert..!");
  void setLoading(bool shown);
  void signedIn();
  void openPage(std::string_view page);

  ServerApi api_;
  OtpService otp_;
  std::optional<SentFor> sentFor_;
  // The verified registration that `ProceedRegister` completes.
  std::optional<SentFor> verifiedRegistration_;
};

}  // namespace pv
