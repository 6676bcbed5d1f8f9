/*
 * Runs the start-up against scripted server replies and checks how the version check decides
 * between asking for an update and carrying on. The decision is read from signalForAppVersion: -1
 * shows the update window, 1 means the installed version will do, and 0 means no decision was
 * reached. Each test scripts its route before boot and then activates the start-up, so the request
 * meets the scripted reply. The last test follows the window's buttons to the address handed to
 * the device.
 */
#include <gtest/gtest.h>

#include "core/ServerApi.h"
#include "startup/SplashController.h"
#include "startup/StartupSupport.h"

namespace pv {
namespace {

using testing::activateStartup;
using testing::AppHarness;

struct VersionCase {
  const char* what;
  std::string reply;
  std::string installed;
  int signal;
  const char* logged;  // the comparison's log line; null when no comparison happens
};

// Takes app_version as raw JSON, so the caller supplies the quotes: "\"1.2\"" gives a string,
// while "1.5" gives a number and "null" a JSON null.
std::string versionReply(const std::string& appVersion) {
  return R"({"gameconfig":{"app_version":)" + appVersion +
         R"(,"website_url":"https://pitchvale.example/app"}})";
}

TEST(AppUpdatePopup, ComparesTheVersionsAsDecimalNumbers) {
  // Both versions are compared and logged as numbers, so trailing zeros vanish: 1.10 becomes 1.1,
  // which is below 1.9 and gives 1, and an installed 1.0 is logged as 1. Text that is not wholly a
  // decimal number, on either side, leaves the signal at 0.
  const VersionCase cases[] = {
      {"newer on the server", versionReply("\"1.2\""), "1.1", -1, "Api json node--->1.2,1.1"},
      {"equal versions are current", versionReply("\"1.1\""), "1.1", 1, "Api json node--->1.1,1.1"},
      {"1.10 reads as 1.1", versionReply("\"1.10\""), "1.9", 1, "Api json node--->1.1,1.9"},
      {"a whole number", versionReply("\"2\""), "1.0", -1, "Api json node--->2,1"},
      {"a JSON number", versionReply("1.5"), "1.0", -1, "Api json node--->1.5,1"},
      {"older on the server", versionReply("\"0.9\""), "1.0", 1, "Api json node--->0.9,1"},
      {"three parts are not a decimal number", versionReply("\"1.0.2\""), "1.0", 0, nullptr},
      {"not a number at all", versionReply("\"latest\""), "1.0", 0, nullptr},
      {"app_version null", versionReply("null"), "1.0", 0, nullptr},
      {"no gameconfig", R"({"status":true})", "1.0", 0, nullptr},
      {"not JSON", "<html>502</html>", "1.0", 0, nullptr},
      {"an installed version that is not a number", versionReply("\"1.2\""), "1.1-beta", 0, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeDeviceConfig device;
    device.appVersion = c.installed;
    AppHarness h(HarnessOptions{.device = device, .boot = false});
    h.server().on(std::string(api::checkAppVersion)).reply(c.reply);
    h.runtime().boot();
    activateStartup(h);
    h.advance(0.2);
    EXPECT_EQ(h.controller<SplashController>().signalForAppVersion, c.signal);
    EXPECT_EQ(h.shown("UpdateWindow"), c.signal == -1);
    // The raw reply is logged in every case, even when it cannot be parsed.
    EXPECT_TRUE(h.logs().contains(LogLevel::Info, c.reply));
    if (c.logged) {
      EXPECT_TRUE(h.logs().contains(LogLevel::Info, c.logged));
    } else {
      // Without a comparison the check ends by an error, which must be logged and must not stop
      // the test run.
      EXPECT_TRUE(h.logs().contains(LogLevel::Error, "Task ended by an error"));
    }
  }
}

TEST(AppUpdatePopup, AFailedCheckIsLoggedAndDecidesNothing) {
  struct Case {
    const char* what;
    std::function<void(ScriptedServer::Route&)> reply;
    const char* logged;
  };
  const Case cases[] = {
      {"no connection", [](auto& r) { r.fail("Cannot connect to destination host"); },
       "Cannot connect to destination host"},
      {"a server error", [](auto& r) { r.reply(503, "maintenance"); }, "HTTP/1.1 503"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AppHarness h(HarnessOptions{.boot = false});
    // Signing in before boot is what lets the start-up end on Home below.
    testing::signIn(h);
    c.reply(h.server().on(std::string(api::checkAppVersion)));
    h.runtime().boot();
    activateStartup(h);
    h.advance(0.2);
    EXPECT_TRUE(h.logs().contains(LogLevel::Error, c.logged));
    EXPECT_EQ(h.controller<SplashController>().signalForAppVersion, 0);
    // Gives the splash time to finish: a failed check must not hold the user there.
    h.advance(3.5);
    EXPECT_EQ(h.screenName(), "Home");  // as undecided
  }
}

TEST(AppUpdatePopup, TheUpdateButtonOpensOnlyAWebPageWithTheSystem) {
  struct Case {
    const char* what;
    const char* websiteUrl;  // null: absent
    bool opens;
  };
  const Case cases[] = {
      {"an https page", "\"https://pitchvale.example/download?from=app\"", true},
      {"an http page", "\"http://127.0.0.1:8080/download\"", true},
      {"a script address", "\"javascript:alert(1)\"", false},
      {"a local file", "\"file:///data/app.apk\"", false},
      {"an intent", "\"intent://install#Intent;end\"", false},
      {"no address", nullptr, false},
      {"a null address", "null", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AppHarness h(HarnessOptions{.boot = false});
    // Version 9.0 is above the installed one, so the window is shown and only the address differs
    // between cases.
    std::string reply = R"({"gameconfig":{"app_version":"9.0")";
    // A null pointer leaves the key out, while the text null writes a JSON null; neither may open
    // anything.
    if (c.websiteUrl) reply += std::string(R"(,"website_url":)") + c.websiteUrl;
    reply += "}}";
    h.server().on(std::string(api::checkAppVersion)).reply(reply);
    h.runtime().boot();
    activateStartup(h);
    h.advance(0.2);
    ASSERT_TRUE(h.shown("UpdateWindow"));
    h.tap("UpdateButton");
    h.tap("AppUpdatePopup.button");
    if (c.opens) {
      // Two buttons were tapped and both must open something, hence two entries.
      ASSERT_EQ(h.device().opened.size(), 2u);
      EXPECT_EQ(h.device().opened[0].kind, "system");
      // Cuts off the first and last character, the JSON quotes, to get the bare address.
      const std::string url = std::string(c.websiteUrl).substr(1, std::string(c.websiteUrl).size() - 2);
      EXPECT_EQ(h.device().opened[0].url, url);
    } else {
      EXPECT_TRUE(h.device().opened.empty());
    }
  }
}

}  // namespace
}  // namespace pv
