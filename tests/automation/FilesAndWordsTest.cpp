/*
 * Checks the readers of the automation tool: device files, deployment files, points in time and
 * command words. Device files are laid over a default device, and a bad member in either kind of
 * file ends in a ConfigError whose message names it. The time reader reports bad text with an
 * empty optional, and the word splitter throws std::invalid_argument. Nearly all cases pass text
 * straight to the parsers; one test goes through a temporary file to cover loading.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "automation/CommandLine.h"
#include "automation/ConfigFiles.h"
#include "automation/UtcInstant.h"
#include "core/StaticStrings.h"

namespace pv::automation {
namespace {

using nlohmann::json;

TEST(DeviceFile, MembersOverrideTheDefaultsAndTheRestStays) {
  const FakeDeviceConfig config = parseDevice(json::parse(R"({
    "interfaces": [{"name": "rmnet0", "up": false, "ipv4": ["10.0.0.2", "10.0.0.3"]}, {"name": "wlan0", "description": "Wi-Fi", "ipv4": []}],
    "locationServices": {"enabled": false, "initSeconds": 2.5, "latitude": 28.61},
    "permissions": {"android.permission.CAMERA": false,
                    "android.permission.ACCESS_FINE_LOCATION": {"granted": false, "answer": true},
                    "android.permission.POST_NOTIFICATIONS": {"granted": false}},
    "apiLevel": 31, "timeZone": "Asia/Kolkata", "reachability": "mobile", "platform": "desktop",
    "protection": {"tampered": true},
    "picker": {"camera": "/tmp/face.png", "gallery": null}
  })"));
  ASSERT_EQ(config.interfaces.size(), 2u);
  EXPECT_EQ(config.interfaces[0].name, "rmnet0");
  // An interface without a description takes its name for it, and one without "up" counts as up,
  // as the second interface shows.
  EXPECT_EQ(config.interfaces[0].description, "rmnet0");
  EXPECT_FALSE(config.interfaces[0].up);
  EXPECT_EQ(config.interfaces[0].ipv4, (std::vector<std::string>{"10.0.0.2", "10.0.0.3"}));
  EXPECT_EQ(config.interfaces[1].description, "Wi-Fi");
  EXPECT_TRUE(config.interfaces[1].up);
  EXPECT_FALSE(config.location.enabled);
  EXPECT_DOUBLE_EQ(config.location.initSeconds, 2.5);
  // Compared with a float literal, because 28.61 has no exact binary form and the nearest float
  // differs from the nearest double.
  EXPECT_FLOAT_EQ(config.location.latitude, 28.61f);
  EXPECT_FLOAT_EQ(config.location.longitude, FakeDeviceConfig{}.location.longitude);
  // A bare true or false sets granted and answer alike; the object form sets them apart, so a
  // permission can start as refused and still be given when asked for.
  const auto& camera = config.permissions.at("android.permission.CAMERA");
  EXPECT_FALSE(camera.granted);
  EXPECT_FALSE(camera.answer);
  const auto& location = config.permissions.at("android.permission.ACCESS_FINE_LOCATION");
  EXPECT_FALSE(location.granted);
  EXPECT_TRUE(location.answer);
  // An object that says only that the permission is not granted leaves the answer at false.
  EXPECT_FALSE(config.permissions.at("android.permission.POST_NOTIFICATIONS").answer);
  EXPECT_EQ(config.apiLevel, 31);
  EXPECT_EQ(config.timeZone, "Asia/Kolkata");
  EXPECT_EQ(config.reachability, Reachability::Mobile);
  EXPECT_EQ(config.platform, PlatformKind::Desktop);
  EXPECT_TRUE(config.tampered);
  EXPECT_FALSE(config.emulator);
  EXPECT_EQ(config.cameraPick, "/tmp/face.png");
  // A null pick gives an empty optional, while a path is kept as text.
  EXPECT_FALSE(config.galleryPick.has_value());
  EXPECT_EQ(config.appVersion, buildAppVersion());
}

TEST(DeviceFile, AnEmptyFileGivesTheDefaultDevice) {
  const FakeDeviceConfig config = parseDevice(json::object());
  // Without a list of interfaces the device still gets one that is up and has an address.
  ASSERT_EQ(config.interfaces.size(), 1u);
  EXPECT_TRUE(config.interfaces[0].up);
  EXPECT_FALSE(config.interfaces[0].ipv4.empty());
  EXPECT_TRUE(config.location.enabled);
  EXPECT_TRUE(config.permissions.empty());  // absent: granted
  EXPECT_EQ(config.apiLevel, 33);
  EXPECT_EQ(config.timeZone, "UTC");
  EXPECT_EQ(config.appVersion, buildAppVersion());
}

TEST(DeviceFile, ABadMemberIsNamed) {
  // Each case pairs a file that has one fault with a piece of the expected message. The message
  // gives the full path to the member, with dots between names and positions in brackets: a number
  // as the first address of the first interface is reported as interfaces[0].ipv4[0].
  const struct {
    const char* file;
    const char* named;
  } cases[] = {
      {R"({"apiLevel": "33"})", R"("apiLevel" must be a whole number)"},
      {R"({"apiLevel": 33.5})", R"("apiLevel" must be a whole number)"},
      {R"({"interfaces": {}})", R"("interfaces" must be a list)"},
      {R"({"interfaces": [{"name": "a", "ipv4": [1]}]})", R"("interfaces[0].ipv4[0]" must be a text)"},
      {R"({"interfaces": [{"up": true}]})", R"("interfaces[0].name" is missing)"},
      {R"({"interfaces": [{"name": "a", "speed": 1}]})", R"("interfaces[0].speed" is not a member)"},
      {R"({"locationServices": {"latitude": "north"}})", R"("locationServices.latitude" must be a number)"},
      {R"({"locationServices": {"latitude": 91}})", R"("locationServices.latitude" must lie between)"},
      {R"({"locationServices": {"initSeconds": -1}})",
       R"("locationServices.initSeconds" must not be negative)"},
      {R"({"permissions": {"android.permission.CAMERA": "yes"}})",
       R"("permissions.android.permission.CAMERA")"},
      {R"({"permissions": {"p": {"granted": true, "asked": 1}}})",
       R"("permissions.p.asked" is not a member)"},
      {R"({"reachability": "wifi"})", R"("reachability" must be "none", "mobile" or "local")"},
      {R"({"platform": "ios"})", R"("platform" must be "android" or "desktop")"},
      {R"({"protection": {"emulator": 1}})", R"("protection.emulator" must be true or false)"},
      {R"({"picker": {"camera": 5}})", R"("picker.camera" must be a text or null)"},
      {R"({"timeZone": ""})", R"("timeZone" must name a time zone)"},
      {R"({"battery": 80})", R"("battery" is not a member of a device file)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    try {
      parseDevice(json::parse(c.file));
      // Reached only when the parser let the bad file through.
      ADD_FAILURE() << "accepted";
    } catch (const ConfigError& e) {
      EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
    }
  }
  // Valid JSON is not enough: the outermost value must be an object.
  EXPECT_THROW(parseDevice(json::parse("[1]")), ConfigError);
}

TEST(DeviceFile, ReplacingAMemberResetsWhatTheNewValueLeavesOut) {
  FakeDeviceConfig config =
      parseDevice(json::parse(R"({"locationServices": {"enabled": false, "fails": true}, "apiLevel": 30})"));
  // The new value replaces the whole member and is not merged into it. It gives only "fails", so
  // "enabled" returns from false to its default of true, while apiLevel outside the member stays
  // at 30.
  replaceDeviceMember(config, "locationServices", json::parse(R"({"fails": false})"));
  EXPECT_TRUE(config.location.enabled);
  EXPECT_FALSE(config.location.fails);
  EXPECT_EQ(config.apiLevel, 30);
  // A bad value leaves the device as it was.
  EXPECT_THROW(replaceDeviceMember(config, "locationServices", json::parse(R"({"enabled": 1})")),
               ConfigError);
  EXPECT_TRUE(config.location.enabled);
}

TEST(DeploymentFile, KeysMustBeDeploymentSettingsWithTextValues) {
  const Settings settings = parseDeployment(
      json::parse(R"({"baseURL": "http://127.0.0.1:5000/", "otpServiceRoot": "http://127.0.0.1:5000"})"));
  // The result holds just the keys the file gives, with no defaults mixed in.
  EXPECT_EQ(settings,
            (Settings{{"baseURL", "http://127.0.0.1:5000/"}, {"otpServiceRoot", "http://127.0.0.1:5000"}}));

  // Names are matched with their exact letter case, so baseUrl is refused where baseURL is
  // accepted. In the last case the name is known, and it is the null value that is refused.
  const struct {
    const char* file;
    const char* named;
  } cases[] = {
      {R"({"baseUrl": "http://x/"})", R"("baseUrl" is not a deployment setting)"},
      {R"({"baseURL": 8080})", R"("baseURL" must be a text)"},
      {R"({"PicURl": null})", R"("PicURl" must be a text)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    try {
      parseDeployment(json::parse(c.file));
      ADD_FAILURE() << "accepted";
    } catch (const ConfigError& e) {
      EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
    }
  }
}

TEST(DeploymentFile, AFileThatIsNotJsonOrNotThereIsNamed) {
  const auto path = std::filesystem::temp_directory_path() / "pitchvale-auto-test-deployment.json";
  // The text breaks off after the colon, so it is not valid JSON. The unnamed stream closes at the
  // end of this statement, which puts the text on disk before the file is loaded.
  std::ofstream(path) << "{\"baseURL\": ";
  try {
    loadDeploymentFile(path.string());
    ADD_FAILURE() << "accepted";
  } catch (const ConfigError& e) {
    EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
  }
  std::filesystem::remove(path);
  // The file is gone by now, so this covers a missing file, and does so with the device loader.
  EXPECT_THROW(loadDeviceFile(path.string()), ConfigError);
}

TEST(UtcInstant, ReadsIso8601) {
  using std::chrono::milliseconds;
  // The large number is midnight UTC of the day used in the table, and 66'600'000 ms are the 18.5
  // hours up to 18:30. Midnight at +05:30 on the next day and 13:00 at -05:30 both come to that
  // same moment.
  const struct {
    const char* text;
    long long millis;
  } cases[] = {
      {"2026-12-23", 1'797'984'000'000},
      {"2026-12-23T00:00:00Z", 1'797'984'000'000},
      {"2026-12-23T18:30:00Z", 1'797'984'000'000 + 66'600'000},
      {"2026-12-23T18:30Z", 1'797'984'000'000 + 66'600'000},
      {"2026-12-23 18:30:00", 1'797'984'000'000 + 66'600'000},
      {"2026-12-24T00:00:00+05:30", 1'797'984'000'000 + 66'600'000},
      {"2026-12-24T00:00:00+0530", 1'797'984'000'000 + 66'600'000},
      {"2026-12-23T13:00:00-05:30", 1'797'984'000'000 + 66'600'000},
      {"2026-12-23T18:30:00.25Z", 1'797'984'000'000 + 66'600'250},
      {"1970-01-01T00:00:00Z", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto parsed = parseUtcInstant(c.text);
    // Asserted rather than expected, because the next line reads the value.
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->time_since_epoch(), milliseconds(c.millis));
  }
  // Among these are a month and a day that do not exist, an hour past the end of the day, an hour
  // without minutes, an unknown zone letter and an offset of one digit.
  for (const char* bad : {"", "2026-13-01", "2026-02-30", "2026-12-23T25:00", "2026-12-23T10", "yesterday",
                          "2026-12-23T10:00:00Q", "2026-12-23T10:00:00+5"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(parseUtcInstant(bad).has_value());
  }
  // Output is in UTC with three decimals, so half a second prints as .500 and the offset is worked
  // into the time.
  EXPECT_EQ(formatUtcInstant(*parseUtcInstant("2026-12-24T00:00:00.5+05:30")), "2026-12-23T18:30:00.500Z");
}

TEST(CommandWords, BlanksSeparateQuotesHoldAndHashesEndTheLine) {
  using Words = std::vector<std::string>;
  EXPECT_EQ(splitWords("  FantasyManager.LiveMatch\t2  "), (Words{"FantasyManager.LiveMatch", "2"}));
  // The input is a raw string, so the splitter itself must turn the backslash and t into a tab. An
  // empty pair of quotes still counts as a word.
  EXPECT_EQ(splitWords(R"(a "two words" "tab\there" "" b)"), (Words{"a", "two words", "tab\there", "", "b"}));
  // A hash that begins a word ends the line, so the unclosed quote after it is not an error; in
  // the next case the hash stands inside a word and is kept.
  EXPECT_EQ(splitWords("a # the rest is a comment \"x"), (Words{"a"}));
  EXPECT_EQ(splitWords("a#b"), (Words{"a#b"}));
  EXPECT_EQ(splitWords(R"("quote \" inside")"), (Words{"quote \" inside"}));
  EXPECT_THROW(splitWords(R"("open)"), std::invalid_argument);
  // A closing quote must be followed by a blank or the end of the line.
  EXPECT_THROW(splitWords(R"("glued"word)"), std::invalid_argument);

  std::string_view rest = "  Loginphone  98 76 ";
  // takeWord skips the leading blanks and shortens the view it is given, so the next call sees
  // only what follows the word.
  EXPECT_EQ(takeWord(rest), "Loginphone");
  // Just one of the two blanks is dropped; the other, and the one at the end, belong to the text.
  EXPECT_EQ(afterSingleBlank(rest), " 98 76 ");
}

}  // namespace
}  // namespace pv::automation
