/*
 * Drives the sign-in and registration screen the way a person would, against scripted server
 * replies. A number is checked first, then a code is requested, then the code is verified, and
 * only then is a player stored and Home opened; registration adds one more request after
 * verification. The controller carries the mode, the request identifier and the identity found by
 * the check from step to step, so many tests ask what a later tap leaves of them. Each case builds
 * its own application, so nothing carries over between cases.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/Prefs.h"
#include "signin/AuthScreen.h"

namespace pv {
namespace {

using testing::AuthScreen;
using testing::kCheckUser;
using testing::kInitiate;
using testing::kRegistration;
using testing::kUnregisteredReply;
using testing::kVerifiedReply;
using testing::kVerify;
using testing::registeredReply;

const std::string kNumber = "9876543210";

// --- The forms ------------------------------------------------------------------------------------

struct FormCase {
  const char* name;
  // Takes the screen as a parameter because each case gets a fresh one, made only when the case
  // runs.
  std::function<void(AuthScreen&)> steps;
  const char* dialog;
};

TEST(SignInForms, RefuseWhatTheyCannotSendWithoutAnyRequest) {
  const FormCase cases[] = {
      {"empty number", [](AuthScreen& s) { s.signIn(""); }, "Please Enter PhoneNumber"},
      {"five digits", [](AuthScreen& s) { s.signIn("98765"); }, "Please Enter 10 Digit Phone Number"},
      {"nine digits", [](AuthScreen& s) { s.signIn("987654321"); }, "Please Enter 10 Digit Phone Number"},
      {"terms off, every field filled",
       [](AuthScreen& s) {
         // Every field is filled, so the unaccepted terms are the sole reason to refuse. The next
         // case leaves everything empty and gets the same dialog, which shows that the terms are
         // checked before the fields.
         s.fillSignup("Asha", kNumber, "asha@example.com", "REF1", /*accept=*/false);
         s.signUp();
       },
       "Please Accept Terms & Condition"},
      {"terms off, nothing filled", [](AuthScreen& s) { s.signUp(); }, "Please Accept Terms & Condition"},
      {"no phone",
       [](AuthScreen& s) {
         // Acceptance defaults to true in the helper, so the terms pass and the missing phone
         // decides. The two cases below leave out the name and the e-mail in the same way.
         s.fillSignup("Asha", "", "asha@example.com");
         s.signUp();
       },
       "Please Fill All Details"},
      {"no name",
       [](AuthScreen& s) {
         s.fillSignup("", kNumber, "asha@example.com");
         s.signUp();
       },
       "Please Fill All Details"},
      {"no e-mail",
       [](AuthScreen& s) {
         s.fillSignup("Asha", kNumber, "");
         s.signUp();
       },
       "Please Fill All Details"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AuthScreen s;
    c.steps(s);
    EXPECT_TRUE(s.dialogShown());
    EXPECT_EQ(s.dialogTitle(), "Alert..!");
    EXPECT_EQ(s.dialogText(), c.dialog);
    EXPECT_FALSE(s.busy());
    // No request was recorded at all, so the refusal comes from the form and not from a reply.
    EXPECT_TRUE(s.server().requests().empty());
    s.tap("DialogOkButton");
    EXPECT_FALSE(s.dialogShown());
  }
}

TEST(SignInForms, SendTheNumberAsTypedAndOnlyRegistrationSkipsTheLengthRule) {
  AuthScreen s;
  // The check is left unanswered, so the screen stays busy and no later step can change what is
  // examined here.
  s.server().on(std::string(kCheckUser)).never();
  // The text is 11 characters long and still goes out unchanged, while nine were refused above, so
  // the rule stops short numbers and does not insist on exactly ten.
  s.signIn("98765 4321x");  // no check of the characters, only of the length
  ASSERT_EQ(s.server().countTo(kCheckUser), 1u);
  EXPECT_EQ(s.server().requestsTo(kCheckUser)[0]->request.fields,
            (std::vector<NameValue>{{"mobilenumber", "98765 4321x"}}));
  EXPECT_TRUE(s.busy());
  EXPECT_EQ(s.auth().publicmode, 1);

  // Five digits would be refused on the sign-in form. Registration sends them, even though the
  // earlier check is still unanswered.
  s.fillSignup("Asha", "98765", "asha@example.com");
  s.signUp();
  ASSERT_EQ(s.server().countTo(kCheckUser), 2u);
  EXPECT_EQ(AuthScreen::field(*s.server().requestsTo(kCheckUser)[1], "mobilenumber"), "98765");
  EXPECT_EQ(s.auth().publicmode, 2);
}

// --- What the server says about the number -----------------------------------------------------------

struct CheckCase {
  // 1 drives the sign-in form and 2 the registration form, matching the controller's publicmode.
  int mode;
  std::string reply;
  const char* dialog;  // null: no dialog
  bool otpRequested;
  // True for replies whose message is not recognised: there is no dialog and no next step, and the
  // indicator stays on.
  bool busyAfter;
};

// The same message means opposite things in the two modes: an unknown number stops a sign-in but
// lets a registration go on, and a known number does the reverse. Messages are compared exactly,
// so the lower-case "user not exist !" in the last case matches nothing. The banned reply gains an
// exclamation mark in its dialog.
TEST(CheckUser, EachVerdictInEachMode) {
  const CheckCase cases[] = {
      {1, kUnregisteredReply, "User Not Exist !", false, false},
      {1, registeredReply("Asha", "41"), nullptr, true, false},
      {1, R"({"message":"User Banned"})", "User Banned!", false, false},
      {1, R"({"message":"User Used Diffrent Device"})", "User Used Diffrent Device", false, false},
      {1, R"({"message":"Maintenance"})", nullptr, false, true},
      {1, "{}", nullptr, false, true},
      {1, "<html>Bad Gateway</html>", nullptr, false, true},
      {2, kUnregisteredReply, nullptr, true, false},
      {2, registeredReply("Asha", "41"), "This Mobile Number Already in Use..!", false, false},
      {2, R"({"message":"User Banned"})", "User Banned!", false, false},
      {2, R"({"message":"User Used Diffrent Device"})", "User Used Diffrent Device", false, false},
      {2, R"({"message":"user not exist !"})", nullptr, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + ": " + c.reply);
    AuthScreen s;
    // The code service is ready to answer in every case, so a count of zero below means that no
    // code was asked for.
    s.otpServiceAnswers();
    s.server().on(std::string(kCheckUser)).reply(c.reply);
    if (c.mode == 1) {
      s.signIn(kNumber);
    } else {
      s.fillSignup("Asha", kNumber, "asha@example.com");
      s.signUp();
    }
    EXPECT_EQ(s.dialogShown(), c.dialog != nullptr);
    if (c.dialog) {
      EXPECT_EQ(s.dialogTitle(), "Alert..!");
      EXPECT_EQ(s.dialogText(), c.dialog);
    }
    EXPECT_EQ(s.server().countTo(kInitiate), c.otpRequested ? 1u : 0u);
    EXPECT_EQ(s.shown("OTPWindow"), c.otpRequested);
    EXPECT_EQ(s.busy(), c.busyAfter);
  }
}

TEST(CheckUser, ATransportFailureHidesTheBusyIndicatorAndShowsNothing) {
  AuthScreen s;
  s.server().on(std::string(kCheckUser)).fail("Could not resolve host");
  // Unlike an unrecognised reply, a transport failure does take the indicator away. The person
  // gets no message, and the cause is only in the log.
  s.signIn(kNumber);
  EXPECT_FALSE(s.busy());
  EXPECT_FALSE(s.dialogShown());
  EXPECT_TRUE(s.logs().contains(LogLevel::Error, "Could not resolve host"));
  EXPECT_EQ(s.server().countTo(kInitiate), 0u);
}

// --- Whole roads ---------------------------------------------------------------------------------------

TEST(SignInRoad, AFullSignInStoresThePlayerAndOpensHome) {
  AuthScreen s;
  // Read from the application's own settings, so the expected addresses and credentials follow the
  // deployment instead of being repeated here.
  const StaticStrings strings = StaticStrings::from(s.runtime().services().settings);
  s.otpServiceAnswers("req-7");
  s.server().on(std::string(kCheckUser)).reply(registeredReply("Asha", "41"));
  s.signIn(kNumber);

  ASSERT_EQ(s.server().countTo(kInitiate), 1u);
  // A copy, kept so that its headers can be compared with those of the verification request
  // further down.
  const RecordedRequest initiate = *s.server().requestsTo(kInitiate)[0];
  EXPECT_TRUE(initiate.blocking);
  EXPECT_EQ(initiate.request.method, "POST");
  EXPECT_EQ(initiate.request.url, strings.otpServiceRoot + "/auth/v1/initiate/otp");
  // The country code +91 is put in front of the typed ten digits. The whole text is compared, so
  // the order of the members is fixed as well.
  EXPECT_EQ(initiate.request.body,
            R"({"phoneNumber":"+919876543210","expiry":30,"otpLength":4,"channels":["SMS"],)"
            R"("metadata":{"key1":"Data1","key2":"Data2"}})");
  EXPECT_EQ(initiate.request.headers, (std::vector<NameValue>{{"Content-Type", "application/json"},
                                                              {"clientId", strings.otpClientId},
                                                              {"clientSecret", strings.otpClientSecret}}));
  EXPECT_TRUE(s.shown("OTPWindow"));
  EXPECT_FALSE(s.busy());
  EXPECT_EQ(s.auth().requestId, "req-7");
  // The name and identifier come from the reply to the number check and are held in the controller
  // until the code is verified.
  EXPECT_EQ(s.auth().username, "Asha");
  EXPECT_EQ(s.auth().playerid, "41");
  EXPECT_TRUE(s.logs().contains(LogLevel::Info, R"(OTP Response: {"requestId":"req-7"})"));
  EXPECT_EQ(prefs::PID.read(s.prefs()), "");  // nothing is stored before the code is verified

  s.verify("4821");
  ASSERT_EQ(s.server().countTo(kVerify), 1u);
  const RecordedRequest verify = *s.server().requestsTo(kVerify)[0];
  EXPECT_TRUE(verify.blocking);
  EXPECT_EQ(verify.request.url, strings.otpServiceRoot + "/auth/v1/verify/otp");
  EXPECT_EQ(verify.request.body, R"({"requestId":"req-7","otp":"4821"})");
  EXPECT_EQ(verify.request.headers, initiate.request.headers);
  EXPECT_TRUE(s.logs().contains(LogLevel::Info, R"(OTP Verification Response: {"isOTPVerified":true})"));

  EXPECT_EQ(prefs::PID.read(s.prefs()), "41");
  EXPECT_EQ(prefs::g_name.read(s.prefs()), "Asha");
  EXPECT_EQ(prefs::pitchvale.read(s.prefs()), "yes");
  EXPECT_EQ(s.screenName(), "Home");
  // The player is already known, so a sign-in ends without a registration request.
  EXPECT_EQ(s.server().countTo(kRegistration), 0u);
}

TEST(SignInRoad, AFullRegistrationSendsTheFormAndStoresTheNewPlayer) {
  AuthScreen s;
  s.otpServiceAnswers();
  s.server().on(std::string(kCheckUser)).reply(kUnregisteredReply);
  // The one-second delay outlasts the 0.1 s that verify settles for, so the state between
  // verification and the registration reply can be examined.
  s.server()
      .on(std::string(kRegistration))
      .reply(R"({"message":"User Created Successfully !","playerid":"77"})")
      .delay(1.0);
  s.fillSignup("Asha Rao", kNumber, "asha@example.com", /*referral=*/"");
  s.signUp();
  // Position 1 is just after the opening brace, so the phone number is the first member of the
  // body.
  EXPECT_EQ(s.server().requestsTo(kInitiate)[0]->request.body.find(R"("phoneNumber":"+919876543210")"), 1u);

  s.verify("4821");
  // Verified: the check of an unregistered number left no identity, so both are stored empty
  // until the server answers the registration.
  EXPECT_EQ(prefs::PID.read(s.prefs()), "");
  // The key exists although it reads as empty, which an absent key would do too, so both checks
  // are needed.
  EXPECT_TRUE(s.prefs().hasKey("PID"));
  EXPECT_TRUE(s.busy());
  ASSERT_EQ(s.server().countTo(kRegistration), 1u);
  // An empty referral code is still sent as a field. The order of the fields is part of the
  // expectation.
  EXPECT_EQ(s.server().requestsTo(kRegistration)[0]->request.fields,
            (std::vector<NameValue>{{"device_token", s.device().config.deviceId},
                                    {"email", "asha@example.com"},
                                    {"mobilenumber", kNumber},
                                    {"playername", "Asha Rao"},
                                    {"refer_code", ""}}));
  EXPECT_TRUE(s.logs().contains(LogLevel::Info, s.url("api/mobile/registration")));

  s.advance(1.0);
  // The identifier comes from the registration reply, while the name is the one typed into the
  // form.
  EXPECT_EQ(prefs::PID.read(s.prefs()), "77");
  EXPECT_EQ(prefs::g_name.read(s.prefs()), "Asha Rao");
  EXPECT_EQ(prefs::pitchvale.read(s.prefs()), "yes");
  EXPECT_EQ(s.screenName(), "Home");
}

struct RegistrationCase {
  // Receives the route itself, so a case can choose a reply, a status code or a transport failure.
  std::function<void(ScriptedServer::Route&)> script;
  const char* dialog;  // null: no dialog
  bool busyAfter;
};

TEST(SignInRoad, RegistrationVerdictsOtherThanSuccessStayOnTheScreen) {
  // A known verdict shows its dialog and ends the busy state. Any other text, an empty object or a
  // failed request shows nothing and leaves the indicator on. The status 500 case carries the
  // success message and an identifier, yet stores nothing, because the failed status outweighs the
  // body.
  const RegistrationCase cases[] = {
      {[](auto& r) { r.reply(R"({"message":"Invalid Refer Code"})"); }, "Invalid Refer Code", false},
      {[](auto& r) { r.reply(R"({"message":"Something is wrong"})"); }, "Something is wrong!", false},
      {[](auto& r) { r.reply(R"({"message":"Mobile Number Taken"})"); }, nullptr, true},
      {[](auto& r) { r.reply("{}"); }, nullptr, true},
      {[](auto& r) { r.reply(500, R"({"message":"User Created Successfully !","playerid":"77"})"); }, nullptr,
       true},
      {[](auto& r) { r.fail("Connection reset"); }, nullptr, true},
  };
  for (const auto& c : cases) {
    AuthScreen s;
    s.otpServiceAnswers();
    s.server().on(std::string(kCheckUser)).reply(kUnregisteredReply);
    c.script(s.server().on(std::string(kRegistration)));
    s.fillSignup("Asha", kNumber, "asha@example.com", "BADREF");
    s.signUp();
    s.verify("4821");
    SCOPED_TRACE(c.dialog ? c.dialog : "no dialog");
    EXPECT_EQ(s.dialogShown(), c.dialog != nullptr);
    if (c.dialog) {
      EXPECT_EQ(s.dialogText(), c.dialog);
    }
    EXPECT_EQ(s.busy(), c.busyAfter);
    EXPECT_EQ(s.screenName(), "Authentication");
    // The identifier reads as empty because verification alone stored no identity. The pitchvale
    // key also reads as empty, as it gets its value only when registration succeeds.
    EXPECT_EQ(prefs::PID.read(s.prefs()), "");
    EXPECT_EQ(prefs::pitchvale.read(s.prefs()), "");
  }
}

// --- The OTP service -----------------------------------------------------------------------------------

TEST(OtpSending, AnUnreachableOrRefusingServiceShowsTheSendingFailure) {
  struct Case {
    std::function<void(ScriptedServer::Route&)> script;
    const char* logged;
  };
  // Each cause differs only in the logged text; the person sees the same dialog. The last reply is
  // scripted for 16 s, one second past the limit, so it counts as a timeout and its identifier is
  // never taken.
  const Case cases[] = {
      {[](auto& r) { r.fail("Failed to connect to 127.0.0.1 port 8080"); },
       "Error sending SMS: Failed to connect to 127.0.0.1 port 8080"},
      {[](auto& r) { r.reply(401, R"({"message":"Unauthorized"})"); }, "Error sending SMS: HTTP/1.1 401"},
      // Past the 15-second limit the wait is a transport failure.
      {[](auto& r) { r.reply(R"({"requestId":"late"})").delay(16); }, "Error sending SMS: Request timeout"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.logged);
    AuthScreen s;
    s.server().on(std::string(kCheckUser)).reply(registeredReply("Asha", "41"));
    c.script(s.server().on(std::string(kInitiate)));
    s.signIn(kNumber);
    EXPECT_TRUE(s.dialogShown());
    EXPECT_EQ(s.dialogTitle(), "OTP Sending Failed");
    EXPECT_EQ(s.dialogText(), "Error sending SMS, Please Try Again Later");
    EXPECT_TRUE(s.logs().contains(LogLevel::Error, c.logged));
    EXPECT_FALSE(s.busy());
    EXPECT_FALSE(s.shown("OTPWindow"));
    // With no identifier stored there is nothing that a code could be verified against.
    EXPECT_EQ(s.auth().requestId, "");
  }
}

TEST(OtpSending, ASlowServiceWithinTheLimitStillSendsTheCode) {
  AuthScreen s;
  s.server().on(std::string(kCheckUser)).reply(registeredReply("Asha", "41"));
  // The delay is one second under the limit. signIn settles for only 0.1 s, yet the reply is in
  // afterwards, because this request blocks until it is answered.
  s.server().on(std::string(kInitiate)).reply(R"({"requestId":"slow"})").delay(14);
  s.signIn(kNumber);
  EXPECT_TRUE(s.shown("OTPWindow"));
  EXPECT_EQ(s.auth().requestId, "slow");
}

TEST(OtpSending, AReplyThatIsNotJsonEndsTheStepWithTheBusyIndicatorShown) {
  AuthScreen s;
  s.server().on(std::string(kCheckUser)).reply(registeredReply("Asha", "41"));
  // The text is not JSON, so the step ends in an error before the code window opens or the
  // indicator is hidden. The raw reply is logged before parsing, so it can still be found in the
  // log.
  s.server().on(std::string(kInitiate)).reply("requestId=abc");
  s.signIn(kNumber);
  EXPECT_TRUE(s.busy());
  EXPECT_FALSE(s.shown("OTPWindow"));
  EXPECT_FALSE(s.dialogShown());
  EXPECT_TRUE(s.logs().contains(LogLevel::Info, "OTP Response: requestId=abc"));
  EXPECT_TRUE(s.logs().contains(LogLevel::Error, "not JSON"));
  EXPECT_EQ(s.auth().requestId, "");
}

struct VerifyCase {
  const char* name;
  std::function<void(ScriptedServer::Route&)> script;
};

// Confirmation needs a successful reply whose top-level member is the JSON boolean true. The text
// "true", the number 1 and a nested true are all refused, and so is a correct body sent with
// status 400. The slow case answers correctly but after 15.5 s, past the limit.
TEST(OtpVerification, OnlyAJsonTrueConfirmationSignsIn) {
  const VerifyCase refused[] = {
      {"false", [](auto& r) { r.reply(R"({"isOTPVerified":false})"); }},
      {"absent", [](auto& r) { r.reply(R"({"message":"OTP verified"})"); }},
      {"a string", [](auto& r) { r.reply(R"({"isOTPVerified":"true"})"); }},
      {"a number", [](auto& r) { r.reply(R"({"isOTPVerified":1})"); }},
      {"null", [](auto& r) { r.reply(R"({"isOTPVerified":null})"); }},
      {"nested", [](auto& r) { r.reply(R"({"data":{"isOTPVerified":true}})"); }},
      {"HTTP error", [](auto& r) { r.reply(400, R"({"isOTPVerified":true})"); }},
      {"unreachable", [](auto& r) { r.fail("Connection refused"); }},
      {"too slow", [](auto& r) { r.reply(kVerifiedReply).delay(15.5); }},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    AuthScreen s;
    s.otpServiceAnswers();
    s.server().on(std::string(kCheckUser)).reply(registeredReply("Asha", "41"));
    // Comes after otpServiceAnswers, which scripts a confirmation for the same route. The script
    // set last is the one that answers, so the order of these calls matters.
    c.script(s.server().on(std::string(kVerify)));
    s.signIn(kNumber);
    s.verify("0000");
    EXPECT_TRUE(s.dialogShown());
    EXPECT_EQ(s.dialogTitle(), "Alert..!");
    EXPECT_EQ(s.dialogText(), "OTP Verification Failed!");
    EXPECT_TRUE(s.logs().contains(LogLevel::Error, "OTP Verification Failed: "));
    EXPECT_FALSE(s.busy());
    EXPECT_EQ(s.screenName(), "Authentication");
    // Absent, not stored as empty: a refused code writes nothing at all.
    EXPECT_FALSE(s.prefs().hasKey("PID"));
    EXPECT_FALSE(s.prefs().hasKey("pitchvale"));
  }
}

TEST(OtpVerification, AFailedCodeCanBeRetypedForTheSameRequest) {
  AuthScreen s;
  s.otpServiceAnswers("req-3");
  s.server().on(std::string(kCheckUser)).reply(registeredReply("Asha", "41"));
  // The replies are used in turn, so the first code is refused and the second accepted.
  s.server().on(std::string(kVerify)).reply(R"({"isOTPVerified":false})").reply(kVerifiedReply);
  s.signIn(kNumber);
  s.verify("1111");
  s.tap("DialogOkButton");
  s.verify("4821");
  // The refusal did not drop the request identifier, so the second attempt still refers to req-3.
  EXPECT_EQ(s.server().requestsTo(kVerify)[1]->request.body, R"({"requestId":"req-3","otp":"4821"})");
  EXPECT_EQ(prefs::PID.read(s.prefs()), "41");
  EXPECT_EQ(s.screenName(), "Home");
}

TEST(OtpVerification, AReplyThatIsNotJsonLeavesTheBusyIndicatorShown) {
  AuthScreen s;
  s.otpServiceAnswers();
  s.server().on(std::string(kCheckUser)).reply(registeredReply("Asha", "41"));
  // As with sending, a reply that cannot be parsed ends the step early: the indicator stays, no
  // dialog appears and nothing is stored.
  s.server().on(std::string(kVerify)).reply("verified");
  s.signIn(kNumber);
  s.verify("4821");
  EXPECT_TRUE(s.busy());
  EXPECT_FALSE(s.dialogShown());
  EXPECT_TRUE(s.logs().contains(LogLevel::Info, "OTP Verification Response: verified"));
  EXPECT_TRUE(s.logs().contains(LogLevel::Error, "not JSON"));
  EXPECT_EQ(s.screenName(), "Authentication");
  EXPECT_FALSE(s.prefs().hasKey("PID"));
}

TEST(OtpVerification, BeforeAnyCodeWasRequestedOnlyLogs) {
  AuthScreen s;
  // Opening the screen may already have logged something, so the test counts from here and expects
  // exactly one more line.
  const std::size_t linesBefore = s.logs().lines().size();
  // The window's button is out of reach before a code was sent, so call it as a tool would.
  s.screen().operations("AuthenticationController")->find("VerifyOTP")->invoke({}, {});
  s.settle();
  ASSERT_EQ(s.logs().lines().size(), linesBefore + 1);
  EXPECT_EQ(s.logs().lines().back().level, LogLevel::Error);
  EXPECT_EQ(s.logs().lines().back().text, "Error: requestId is missing");
  EXPECT_TRUE(s.server().requests().empty());
  EXPECT_FALSE(s.dialogShown());
  EXPECT_FALSE(s.busy());
}

TEST(OtpVerification, TheTypedCodeCannotReshapeTheBody) {
  AuthScreen s;
  s.otpServiceAnswers("req-1");
  s.server().on(std::string(kCheckUser)).reply(registeredReply("Asha", "41"));
  s.signIn(kNumber);
  // The typed text contains quotes and what looks like a second requestId. They are escaped, so
  // all of it stays inside the otp value and the identifier sent is still req-1.
  s.verify(R"(1","requestId":"other)");
  EXPECT_EQ(s.server().requestsTo(kVerify)[0]->request.body,
            R"({"requestId":"req-1","otp":"1\",\"requestId\":\"other"})");
}

// --- The resend countdown ----------------------------------------------------------------------------

TEST(ResendCountdown, RunsFromTheOpeningAndRestartsAtEveryCodeSent) {
  AuthScreen s;
  EXPECT_EQ(s.text("Timer"), "60 Secs");
  // The label does not cut fractions off: 58.5 s left reads 59, and 0.5 s left reads 1. Only when
  // nothing is left does it change to Resend.
  s.advance(1.5);
  EXPECT_EQ(s.text("Timer"), "59 Secs");
  s.advance(58.0);
  EXPECT_EQ(s.text("Timer"), "1 Secs");
  s.advance(0.6);
  EXPECT_EQ(s.text("Timer"), "Resend");
  EXPECT_FALSE(s.auth().resendcheck);
  // The 60.1 s that have passed overshoot the end, but the counter stops at exactly zero and does
  // not go below it.
  EXPECT_EQ(s.auth().timercount, 0.0f);

  // A second request after the first countdown ran out starts again at 60 and counts down.
  s.otpServiceAnswers();
  s.server().on(std::string(kCheckUser)).reply(registeredReply("Asha", "41"));
  s.signIn(kNumber);
  EXPECT_TRUE(s.auth().resendcheck);
  EXPECT_EQ(s.text("Timer"), "60 Secs");
  // About 49.9 s are left, counting the 0.1 s that signIn settled for, and the label reads 50.
  s.advance(10.0);
  EXPECT_EQ(s.text("Timer"), "50 Secs");

  // And one sent while it still runs puts it back to 60.
  s.signIn(kNumber);
  // Only one reply was scripted for this route, and it serves both requests.
  EXPECT_EQ(s.server().countTo(kInitiate), 2u);
  EXPECT_EQ(s.text("Timer"), "60 Secs");
  s.advance(30.0);
  EXPECT_EQ(s.text("Timer"), "30 Secs");
}

TEST(ResendCountdown, AFailedRequestDoesNotRestartIt) {
  AuthScreen s;
  s.server().on(std::string(kCheckUser)).reply(registeredReply("Asha", "41"));
  s.server().on(std::string(kInitiate)).fail("Connection refused");
  // Runs the countdown out first, so a restart by the failed request would show as a number in
  // place of Resend.
  s.advance(61);
  s.signIn(kNumber);
  s.advance(1);
  EXPECT_EQ(s.text("Timer"), "Resend");
}

TEST(ResendCountdown, ResendSendsANewCodeToTheSameNumberOnceItHasRunOut) {
  AuthScreen s;
  s.server().on(std::string(kCheckUser)).reply(registeredReply("Asha", "41"));
  s.server().on(std::string(kInitiate)).reply(R"({"requestId":"req-1"})").reply(R"({"requestId":"req-2"})");
  s.server().on(std::string(kVerify)).reply(kVerifiedReply);
  s.signIn(kNumber);
  // Changes the field after the first code went out. The comparison of the two bodies below then
  // shows that the resend uses the number that was checked.
  s.type("Loginphone", "9999999999");  // what the form holds now does not matter

  s.tap("ResendButton");  // still counting: nothing to do yet
  EXPECT_EQ(s.server().countTo(kInitiate), 1u);

  s.advance(61);
  s.tap("Timer");
  ASSERT_EQ(s.server().countTo(kInitiate), 2u);
  EXPECT_EQ(s.server().requestsTo(kInitiate)[1]->request.body,
            s.server().requestsTo(kInitiate)[0]->request.body);
  // Nothing settles between the tap and this line. The request blocks, so its new identifier is
  // already in place.
  EXPECT_EQ(s.auth().requestId, "req-2");
  s.advance(0.5);
  EXPECT_EQ(s.text("Timer"), "60 Secs");

  s.verify("4821");
  // Only the newest identifier is used; req-1 has been replaced.
  EXPECT_EQ(s.server().requestsTo(kVerify)[0]->request.body, R"({"requestId":"req-2","otp":"4821"})");
  EXPECT_EQ(prefs::PID.read(s.prefs()), "41");
}

// --- Whose identity a verified code signs in ---------------------------------------------------------

TEST(OtpOwnership, ACodeForOnesOwnNumberNeverSignsInWithAnotherNumbersIdentity) {
  const std::string victim = "9000000001";
  const std::string mine = "9000000002";
  AuthScreen s;
  // The first check finds the registered player and the second finds nobody, in the order in which
  // the two forms are sent below.
  s.server().on(std::string(kCheckUser)).reply(registeredReply("Victim", "501")).reply(kUnregisteredReply);
  s.server()
      .on(std::string(kInitiate))
      .reply(R"({"requestId":"to-victim"})")
      .reply(R"({"requestId":"to-me"})");
  s.server().on(std::string(kVerify)).reply(kVerifiedReply);
  s.server().on(std::string(kRegistration)).never();

  // Check the victim's number on the sign-in form: the server hands back its identifier.
  s.signIn(victim);
  s.tap("OTPBackButton");
  // Ask for a code for an unregistered number of one's own on the registration form.
  s.fillSignup("Mallory", mine, "m@example.com");
  s.signUp();
  ASSERT_EQ(s.server().countTo(kInitiate), 2u);
  // The second check has cleared what the first one found. If it had not, the identity of player
  // 501 would still be held when the later code is verified.
  EXPECT_EQ(s.auth().username, "");
  EXPECT_EQ(s.auth().playerid, "");
  // Tap sign-in with the field empty, so the mode becomes sign-in.
  s.tap("HaveAccountButton");
  s.type("Loginphone", "");
  // The form refuses the empty number, but the tap still counts as a new attempt and discards the
  // pending request identifier. A code typed afterwards therefore has nothing to refer to.
  s.tap("LoginButton");
  EXPECT_EQ(s.dialogText(), "Please Enter PhoneNumber");
  s.tap("DialogOkButton");
  // Verify one's own code.
  s.verify("4821");

  // The code was stopped before any request was made, so the confirmation scripted for the verify
  // route is not used.
  EXPECT_EQ(s.server().countTo(kVerify), 0u);
  EXPECT_TRUE(s.logs().contains(LogLevel::Error, "Error: requestId is missing"));
  EXPECT_NE(prefs::PID.read(s.prefs()), "501");
  EXPECT_FALSE(s.prefs().hasKey("pitchvale"));
  EXPECT_EQ(s.screenName(), "Authentication");
}

TEST(OtpOwnership, AnEarlierCheckLeavesNothingForALaterRegistration) {
  const std::string victim = "9000000001";
  const std::string mine = "9000000002";
  AuthScreen s;
  s.server().on(std::string(kCheckUser)).reply(registeredReply("Victim", "501")).reply(kUnregisteredReply);
  s.server()
      .on(std::string(kInitiate))
      .reply(R"({"requestId":"to-victim"})")
      .reply(R"({"requestId":"to-me"})");
  s.server().on(std::string(kVerify)).reply(kVerifiedReply);
  // With the registration left unanswered, whatever is stored below comes from the verification
  // step alone.
  s.server().on(std::string(kRegistration)).never();

  s.signIn(victim);
  s.tap("OTPBackButton");
  s.fillSignup("Mallory", mine, "m@example.com");
  s.signUp();
  // Editing the form after the code went out does not move the registration to another number.
  s.type("SignupPhone", victim);
  s.verify("4821");

  EXPECT_EQ(s.server().requestsTo(kVerify)[0]->request.body, R"({"requestId":"to-me","otp":"4821"})");
  // Empty and not 501: the registration path stores what the latest check left, and that check
  // found nobody.
  EXPECT_EQ(prefs::PID.read(s.prefs()), "");
  EXPECT_EQ(prefs::g_name.read(s.prefs()), "");
  ASSERT_EQ(s.server().countTo(kRegistration), 1u);
  // The form now shows the other number. The registration carries the one that the code was sent
  // to, so the two cannot drift apart.
  EXPECT_EQ(AuthScreen::field(*s.server().requestsTo(kRegistration)[0], "mobilenumber"), mine);
  EXPECT_EQ(s.screenName(), "Authentication");
}

TEST(OtpOwnership, TheCodeGoesToTheNumberThatWasChecked) {
  const std::string victim = "9000000001";
  AuthScreen s;
  s.otpServiceAnswers();
  // The delay is longer than the 0.1 s that signIn settles for, so the check is still open when
  // the field is edited.
  s.server().on(std::string(kCheckUser)).reply(registeredReply("Victim", "501")).delay(1.0);
  s.signIn(victim);
  // The field is changed to one's own number while the check is on its way.
  s.type("Loginphone", "9000000002");
  s.advance(1.0);
  ASSERT_EQ(s.server().countTo(kInitiate), 1u);
  EXPECT_NE(s.server().requestsTo(kInitiate)[0]->request.body.find("+919000000001"), std::string::npos);
}

TEST(OtpOwnership, ALaterTapOfAFormWinsOverACheckStillOnItsWay) {
  AuthScreen s;
  s.otpServiceAnswers();
  s.server().on(std::string(kCheckUser)).reply(registeredReply("Victim", "501")).delay(1.0);
  s.signIn("9000000001");
  // Replaces the script for checks made from now on. The first check is already on its way with
  // its one-second delay.
  s.server().on(std::string(kCheckUser)).reply(kUnregisteredReply);
  s.fillSignup("Mallory", "9000000002", "m@example.com");
  s.signUp();
  // Goes past the moment when the first reply was due, so it would have shown up as a second code
  // request or as a stored identifier.
  s.advance(1.5);
  ASSERT_EQ(s.server().countTo(kInitiate), 1u);
  EXPECT_NE(s.server().requestsTo(kInitiate)[0]->request.body.find("+919000000002"), std::string::npos);
  EXPECT_EQ(s.auth().playerid, "");
}

// --- Credentials -------------------------------------------------------------------------------------

TEST(Credentials, NeitherOtpCredentialEverReachesTheLog) {
  AuthScreen s;
  const StaticStrings strings = StaticStrings::from(s.runtime().services().settings);
  // An empty text is found at position 0 of any string, so the searches at the end mean something
  // only if both credentials are set.
  ASSERT_FALSE(strings.otpClientId.empty());
  ASSERT_FALSE(strings.otpClientSecret.empty());
  // A refused attempt, a failed code, then a whole sign-in.
  s.server().on(std::string(kCheckUser)).reply(registeredReply("Asha", "41"));
  // Sending is refused once and then works, and the verify replies do the same. The log thus
  // covers both error paths as well as success.
  s.server().on(std::string(kInitiate)).reply(401, "{}").reply(R"({"requestId":"req-1"})");
  s.server().on(std::string(kVerify)).reply(R"({"isOTPVerified":false})").reply(kVerifiedReply);
  s.signIn(kNumber);
  s.tap("DialogOkButton");
  s.signIn(kNumber);
  s.verify("1111");
  s.verify("4821");
  ASSERT_EQ(s.screenName(), "Home");
  // The requests did carry them, so the log had the chance to show them.
  EXPECT_EQ(s.server().requestsTo(kVerify)[1]->request.header("clientSecret"), strings.otpClientSecret);
  // The whole log is searched as one text, whatever the level of the lines.
  const std::string log = s.logs().joined();
  EXPECT_EQ(log.find(strings.otpClientId), std::string::npos);
  EXPECT_EQ(log.find(strings.otpClientSecret), std::string::npos);
}

// --- Links ---------------------------------------------------------------------------------------------

TEST(Links, SupportTermsAndPrivacyOpenWhereTheyBelong) {
  AuthScreen s;
  const StaticStrings strings = StaticStrings::from(s.runtime().services().settings);
  s.tap("SupportButton");
  s.openSignup();
  s.tap("TermsLink");
  s.tap("PrivacyLink");
  const std::string terms = strings.infoPagesRoot + "terms-condition";
  const std::string privacy = strings.infoPagesRoot + "privacy-policy";
  ASSERT_EQ(s.device().opened.size(), 3u);
  // Support chat is handed to the system, while the two information pages open in a browser that
  // is given the address as its title.
  EXPECT_EQ(s.device().opened[0].kind, "system");
  EXPECT_EQ(s.device().opened[0].url, strings.supportChatAddress);
  EXPECT_EQ(s.device().opened[1].kind, "browser");
  EXPECT_EQ(s.device().opened[1].url, terms);
  EXPECT_EQ(s.device().opened[1].title, terms);
  EXPECT_EQ(s.device().opened[2].kind, "browser");
  EXPECT_EQ(s.device().opened[2].url, privacy);
  EXPECT_EQ(s.device().opened[2].title, privacy);
}

TEST(Links, AnAddressThatIsNotAWebAddressIsNotOpened) {
  Settings settings = buildDeployment();
  // Changed before the screen is built, because the settings are handed over at construction.
  settings["supportChatAddress"] = "javascript:alert(1)";
  settings["infoPagesRoot"] = "file:///etc/";
  AuthScreen s(settings);
  s.tap("SupportButton");
  s.openSignup();
  s.tap("TermsLink");
  EXPECT_TRUE(s.device().opened.empty());
  EXPECT_TRUE(s.logs().contains(LogLevel::Warning, "javascript:alert(1)"));
}

// --- The screen ----------------------------------------------------------------------------------------

TEST(Screen, OpensOnTheSignInFormWithEverythingElseHidden) {
  AuthScreen s;
  EXPECT_EQ(s.screenName(), "Authentication");
  EXPECT_TRUE(s.shown("LoginWindow"));
  EXPECT_FALSE(s.shown("SignupWindow"));
  EXPECT_FALSE(s.shown("OTPWindow"));
  EXPECT_FALSE(s.busy());
  EXPECT_FALSE(s.dialogShown());
  // Acceptance starts switched off, so a registration is refused until the person turns it on.
  EXPECT_FALSE(s.get<Toggle>("check").isOn());
  EXPECT_TRUE(s.shown("SupportButton"));
  s.tap("CreateAccountButton");
  // The two forms replace each other, so only one of them is shown at a time.
  EXPECT_FALSE(s.shown("LoginWindow"));
  EXPECT_TRUE(s.shown("SignupWindow"));
  s.tap("HaveAccountButton");
  EXPECT_TRUE(s.shown("LoginWindow"));
}

TEST(Screen, TheAliasLoginOpensIt) {
  testing::AppHarness h;
  h.runtime().services().navigator.open("login");
  // The navigator only takes the request. The screen changes during a frame, so one has to run
  // before the name is read.
  h.frame();
  EXPECT_EQ(h.screenName(), "Authentication");
  EXPECT_NE(h.screen().find<AuthenticationController>(), nullptr);
}

}  // namespace
}  // namespace pv
