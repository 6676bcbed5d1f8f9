/*
 * Takes a person from a phone number to a signed-in session, using a one-time code. Login or
 * Signup starts CheckUser, whose verdict decides whether sendOtp runs; VerifyOTP then either
 * finishes through signedIn or goes on to ProceedRegister, which finishes there on success. The
 * flow's state is requestId and sentFor_ for the code that was sent, and verifiedRegistration_ for
 * a number whose code was confirmed. beginFlow clears all three, so a step called out of order
 * finds nothing to work on and stops. update runs the resend countdown separately.
 */
#include "signin/AuthenticationController.h"

#include <cmath>
#include <utility>

#include "core/Prefs.h"
#include "platform/device/Device.h"
#include "platform/json/Reading.h"
#include "platform/log/Log.h"
#include "platform/runtime/Services.h"
#include "platform/ui/Navigator.h"

namespace pv {

namespace {
// Replies this short carry no verdict and are ignored.
constexpr std::size_t kShortestVerdict = 5;

// The limit itself is excluded: a length of 5 is ignored and 6 is read.
bool carriesVerdict(std::string_view replyText) {
  return json::utf16Length(replyText) > kShortestVerdict;
}
}  // namespace

// otp_ is built from api_.strings(), so api_ must stay declared before otp_ in the class; members
// are initialised in declaration order, whatever the order here.
AuthenticationController::AuthenticationController(Services& services, Screen& screen)
    : Controller(services, screen), api_(services), otp_(services.blockingHttp, api_.strings()) {}

// The other methods use these fields without a null test, so binding has to come before the first
// update or operation.
void AuthenticationController::bind(Binder& b) {
  b.widget("Loginphone", Loginphone);
  b.widget("SignupPhone", SignupPhone);
  b.widget("SignupName", SignupName);
  b.widget("SingupEmail", SingupEmail);
  b.widget("ReferralCode", ReferralCode);
  b.widget("check", check);
  b.widget("otpField", otpField);
  b.widget("LoginWindow", LoginWindow);
  b.widget("SignupWindow", SignupWindow);
  b.widget("OTPWindow", OTPWindow);
  b.widget("LoadingWindow", LoadingWindow);
  b.widget("DialohBox", DialohBox);
  b.widget("Dialogtitle", Dialogtitle);
  b.widget("DilogDescription", DilogDescription);
  b.widget("Timer", Timer);
}

// Plain methods and coroutines are registered alike. The keys are separate strings, so renaming a
// method does not rename its operation.
void AuthenticationController::registerOperations(OperationTable& ops) {
  ops.add("Login", this, &AuthenticationController::Login);
  ops.add("Signup", this, &AuthenticationController::Signup);
  ops.add("CheckUser", this, &AuthenticationController::CheckUser);
  ops.add("SendSMS", this, &AuthenticationController::SendSMS);
  ops.add("VerifyOTP", this, &AuthenticationController::VerifyOTP);
  ops.add("ProceedRegister", this, &AuthenticationController::ProceedRegister);
  ops.add("ResendOTP", this, &AuthenticationController::ResendOTP);
  ops.add("ContactUS", this, &AuthenticationController::ContactUS);
  ops.add("OpenTerms", this, &AuthenticationController::OpenTerms);
  ops.add("OpenPrivacy", this, &AuthenticationController::OpenPrivacy);
  ops.add("ShowSignup", this, &AuthenticationController::ShowSignup);
  ops.add("ShowLogin", this, &AuthenticationController::ShowLogin);
  ops.add("CloseOTPWindow", this, &AuthenticationController::CloseOTPWindow);
  ops.add("CloseDialog", this, &AuthenticationController::CloseDialog);
}

// The resend countdown only drives its text; it runs from the moment the screen opens.
void AuthenticationController::update(double dt) {
  if (!resendcheck) return;
  if (timercount > 0) {
    timercount -= static_cast<float>(dt);
    // Rounding up keeps a started second on display: 59.98 shows "60 Secs" and 0.4 shows "1 Secs".
    // The step that reaches zero or just below shows "0 Secs", and the following update changes it
    // to "Resend".
    Timer->setText(std::to_string(static_cast<int>(std::ceil(timercount))) + " Secs");
  } else {
    timercount = 0;
    Timer->setText("Resend");
    resendcheck = false;
  }
}

// Each tap of a form's button starts a new flow that owes nothing to an earlier one.
void AuthenticationController::beginFlow() {
  // Without requestId and sentFor_, VerifyOTP and ResendOTP do nothing until a new code has been
  // sent.
  username.clear();
  playerid.clear();
  requestId.clear();
  sentFor_.reset();
  verifiedRegistration_.reset();
}

void AuthenticationController::Login() {
  beginFlow();
  publicmode = kSignIn;
  const std::string number = Loginphone->text();
  if (number.empty()) {
    showDialog("Please Enter PhoneNumber");
    return;
  }
  // Only the length is tested: 9 is refused, while 10 or more goes on to the server.
  if (json::utf16Length(number) >= 10) {
    setLoading(true);
    // The mode travels with the check as an argument, so a later change of publicmode cannot alter
    // how this reply is read.
    tasks_.restart("CheckUser", CheckUser(number, kSignIn));
  } else {
    showDialog("Please Enter 10 Digit Phone Number");
  }
}

void AuthenticationController::Signup() {
  // Runs before the form is checked, so even a refused tap drops the code of an earlier flow.
  beginFlow();
  if (!check->isOn()) {
    showDialog("Please Accept Terms & Condition");
    return;
  }
  publicmode = kRegistration;
  if (SignupPhone->text().empty() || SignupName->text().empty() || SingupEmail->text().empty()) {
    showDialog("Please Fill All Details");
    return;
  }
  setLoading(true);
  tasks_.restart("CheckUser", CheckUser(SignupPhone->text(), kRegistration));
}

// The code goes to the number that was checked, with what the server said about that number, even
// if a form field was edited while the check was on its way.
Task<> AuthenticationController::CheckUser(std::string number, int mode) {
  Request request = api_.form(api::checkUser);
  request.field("mobilenumber", number);
  // The number is a by-value parameter, so the coroutine owns it while suspended and the form may
  // change meanwhile.
  Outcome outcome = co_await api_.send(std::move(request));
  if (outcome.failed()) {
    services_.log.error(outcome.errorDescription());
    setLoading(false);
    co_return;
  }
  if (!carriesVerdict(outcome.body)) co_return;

  JsonReply reply(outcome.body);
  const std::string message = json::text(reply["message"]);
  // Verdicts are matched by exact text, spelling and the space before the mark included. The same
  // verdict means opposite things in the two modes: an unknown number stops a sign-in but lets a
  // registration continue, and a known number does the reverse.
  if (message == "User Not Exist !") {
    setLoading(false);
    if (mode == kSignIn)
      showDialog("User Not Exist !");
    else
      sendOtp(number, mode, {});
  } else if (message == "User Already Exist !") {
    setLoading(false);
    if (mode == kSignIn) {
      username = json::text(reply["playername"]);
      playerid = json::text(reply["playerid"]);
      sendOtp(number, mode, {username, playerid});
    } else {
      showDialog("This Mobile Number Already in Use..!");
    }
  } else if (message == "User Banned") {
    setLoading(false);
    showDialog("User Banned!");
  } else if (message == "User Used Diffrent Device") {
    setLoading(false);
    showDialog("User Used Diffrent Device");
  }
  // Any other verdict leaves the busy indicator up, as the server gave nothing to act on.
}

Task<> AuthenticationController::SendSMS(std::string contactNo) {
  // Unlike CheckUser, this takes the mode and identity from the members as they are now. The
  // co_return below is what makes the function a coroutine, although it never waits.
  sendOtp(contactNo, publicmode, {username, playerid});
  co_return;
}

void AuthenticationController::sendOtp(const std::string& number, int mode, Identity identity) {
  setLoading(true);
  // Blocks the screen until the service answers; the busy indicator shows only afterwards.
  Outcome outcome = otp_.initiate(number);
  // A failure returns before requestId and sentFor_ are replaced, so after a failed resend the
  // earlier request can still be verified. The countdown is not restarted either, so another
  // resend can be tried at once.
  if (outcome.failed()) {
    setLoading(false);
    showDialog("Error sending SMS, Please Try Again Later", "OTP Sending Failed");
    services_.log.error("Error sending SMS: " + outcome.errorDescription());
    return;
  }
  services_.log.info("OTP Response: " + outcome.body);
  requestId = OtpService::requestIdOf(outcome.body);
  // Recorded together with requestId, so verification and resending use the number, mode and
  // identity of this sending rather than the form's current contents.
  sentFor_ = SentFor{mode, number, std::move(identity)};
  OTPWindow->setActive(true);
  setLoading(false);
  restartCountdown();
}

void AuthenticationController::restartCountdown() {
  timercount = 60;
  resendcheck = true;
}

Task<> AuthenticationController::VerifyOTP() {
  if (requestId.empty() || !sentFor_) {
    services_.log.error("Error: requestId is missing");
    co_return;
  }
  setLoading(true);
  Outcome outcome = otp_.verify(requestId, otpField->text());
  services_.log.info("OTP Verification Response: " + outcome.body);
  // Gathers a failed call and an unconfirmed reply into one path. The request is kept, so the
  // person can correct the code and verify again.
  std::string failure;
  if (outcome.failed())
    failure = outcome.errorDescription();
  else if (!OtpService::confirmsVerified(outcome.body))
    failure = "the service did not confirm the OTP";
  if (!failure.empty()) {
    setLoading(false);
    showDialog("OTP Verification Failed!");
    services_.log.error("OTP Verification Failed: " + failure);
    co_return;
  }

  // For a registration started by CheckUser the identity is empty, so these writes blank the
  // stored name and id until ProceedRegister stores the new ones.
  const SentFor verified = *sentFor_;
  prefs::g_name.write(services_.prefs, verified.identity.username);
  prefs::PID.write(services_.prefs, verified.identity.playerid);
  if (verified.mode == kSignIn) {
    signedIn();
  } else if (verified.mode == kRegistration) {
    // Set only here, after confirmation, which is what lets ProceedRegister run. The busy
    // indicator stays up across the registration request until its reply is handled.
    verifiedRegistration_ = verified;
    tasks_.start(ProceedRegister());
  }
}

// Registers the number whose code was verified, under the name and details the form holds now.
Task<> AuthenticationController::ProceedRegister() {
  // This is also an operation of its own, so it may be called before any code was verified. A
  // rejected registration leaves the verified number in place, so it can be repeated with a
  // corrected referral code and no new OTP.
  if (!verifiedRegistration_) {
    services_.log.warning("Registration needs a verified OTP first");
    co_return;
  }
  // Copied before the wait, so the name stored on success is the one that was sent, even if the
  // field is edited meanwhile.
  const std::string name = SignupName->text();
  Request request = api_.form(api::registration);
  request.field("device_token", services_.device.info.uniqueIdentifier())
      .field("email", SingupEmail->text())
      .field("mobilenumber", verifiedRegistration_->number)
      .field("playername", name)
      .field("refer_code", ReferralCode->text());
  services_.log.info(request.url);
  Outcome outcome = co_await api_.send(std::move(request));
  if (outcome.failed()) {
    services_.log.error(outcome.errorDescription());
    co_return;
  }
  if (!carriesVerdict(outcome.body)) co_return;

  JsonReply reply(outcome.body);
  const std::string message = json::text(reply["message"]);
  if (message == "User Created Successfully !") {
    prefs::g_name.write(services_.prefs, name);
    prefs::PID.write(services_.prefs, json::text(reply["playerid"]));
    signedIn();
  } else if (message == "Invalid Refer Code") {
    setLoading(false);
    showDialog("Invalid Refer Code");
  } else if (message == "Something is wrong") {
    setLoading(false);
    showDialog("Something is wrong!");
  }
}

// Both flows end here, after they have stored the name and player id. With ScreenManager as the
// navigator, open only records the request, so this controller lives on until the frame ends.
void AuthenticationController::signedIn() {
  setLoading(false);
  prefs::pitchvale.write(services_.prefs, "yes");
  services_.navigator.open("Home");
}

// The countdown never locks the control; a tap while it runs simply has nothing to do yet.
Task<> AuthenticationController::ResendOTP() {
  if (resendcheck || !sentFor_) co_return;
  // Works on a copy because the identity is moved out of it; sentFor_ stays whole for another try
  // if the sending fails.
  SentFor again = *sentFor_;
  sendOtp(again.number, again.mode, std::move(again.identity));
}

void AuthenticationController::ContactUS() {
  const std::string& address = api_.strings().supportChatAddress;
  if (!isWebAddress(address)) {
    services_.log.warning("The support chat address is not a web address: " + address);
    return;
  }
  services_.device.opener.open(address);
}

void AuthenticationController::OpenTerms() {
  openPage("terms-condition");
}

void AuthenticationController::OpenPrivacy() {
  openPage("privacy-policy");
}

void AuthenticationController::openPage(std::string_view page) {
  // Nothing is put between the two parts, so the root must bring its own trailing separator.
  const std::string address = api_.strings().infoPagesRoot + std::string(page);
  if (!isWebAddress(address)) {
    services_.log.warning("The information page address is not a web address: " + address);
    return;
  }
  services_.device.browser.open(address, address);
}

void AuthenticationController::ShowSignup() {
  LoginWindow->setActive(false);
  SignupWindow->setActive(true);
}

void AuthenticationController::ShowLogin() {
  SignupWindow->setActive(false);
  LoginWindow->setActive(true);
}

void AuthenticationController::CloseOTPWindow() {
  // Only hides the window: the sent code, its request and the countdown all stay as they are.
  OTPWindow->setActive(false);
}

void AuthenticationController::CloseDialog() {
  DialohBox->setActive(false);
}

// There is one dialog, so a new message replaces whatever it was showing.
void AuthenticationController::showDialog(std::string text, std::string title) {
  Dialogtitle->setText(std::move(title));
  DilogDescription->setText(std::move(text));
  DialohBox->setActive(true);
}

// A plain flag, not a count: a single false hides the indicator, however many calls have shown it.
void AuthenticationController::setLoading(bool shown) {
  LoadingWindow->setActive(shown);
}

}  // namespace pv
