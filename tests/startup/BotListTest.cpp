/*
 * Checks how the start-up turns the server's bot list into the session's three parallel lists of
 * names, ids and images, and how it fetches the pictures. The lists share one index, so a bot that
 * is skipped must still take up its place. Picture results are observed through log lines that
 * carry the bot's index, and through the requests the scripted server counts. Routes are set
 * before boot, and the clock is then advanced far enough for the replies to arrive.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "core/GameManager.h"
#include "core/ServerApi.h"
#include "startup/StartupSupport.h"

namespace pv {
namespace {

using testing::activateStartup;
using testing::AppHarness;

// A real one-pixel PNG, so that decoding succeeds where a test needs a good picture.
std::string pngBytes() {
  const std::uint8_t pixels[4] = {200, 30, 30, 255};
  return encodePng(1, 1, pixels);
}

// Counts lines whose whole text matches, so a test can demand exactly one report, or none, where a
// plain search would miss a duplicate.
long linesEqual(AppHarness& h, std::string_view text) {
  const auto& lines = h.logs().lines();
  return std::count_if(lines.begin(), lines.end(), [&](const LogLine& l) { return l.text == text; });
}

using Texts = std::vector<std::string>;

TEST(BotList, ABotWithoutAPhotoLeavesEmptyTextAtItsIndexInAllThreeLists) {
  AppHarness h(HarnessOptions{.boot = false});
  // Bela has no photo; Chand's id is a JSON number and his picture will fail with 404.
  h.server().on(std::string(api::getBots)).reply(R"({"bots":[
      {"username":"Arjun","playerid":"11","photo":"http://127.0.0.1:8080/bots/1.png"},
      {"username":"Bela","playerid":"12"},
      {"username":"Chand","playerid":13,"photo":"http://127.0.0.1:8080/bots/3.png"}]})");
  h.server().on("bots/1.png").reply(pngBytes());
  h.server().on("bots/3.png").reply(404, "gone");
  h.runtime().boot();
  activateStartup(h);
  h.advance(0.5);

  auto& session = h.session();
  ASSERT_TRUE(session.botsName && session.botsImage && session.botid);
  // Bela's name and id are blanked too, though the reply has them, so index 2 is still Chand. A
  // failed download, unlike a missing photo, keeps the name and id.
  EXPECT_EQ(*session.botsName, (Texts{"Arjun", "", "Chand"}));
  EXPECT_EQ(*session.botid, (Texts{"11", "", "13"}));
  EXPECT_EQ(*session.botsImage, (Texts{"", "", ""}));  // the start-up only sizes it

  EXPECT_EQ(h.server().countTo("bots/1.png"), 1u);
  EXPECT_EQ(h.server().countTo("bots/3.png"), 1u);
  // The id is logged even for the bot whose entry is then left blank.
  EXPECT_TRUE(h.logs().contains(LogLevel::Info, "Get Bot Bela id 12"));
  EXPECT_TRUE(h.logs().contains(LogLevel::Info, "Get Bot Chand id 13"));
  EXPECT_EQ(linesEqual(h, "Bot at index 1 is missing username or photo."), 1);
  EXPECT_TRUE(h.logs().contains(LogLevel::Error, "Network error: HTTP/1.1 404"));
  EXPECT_EQ(linesEqual(h, "Failed to load image for bot at index 2."), 1);
  EXPECT_EQ(linesEqual(h, "Failed to load image for bot at index 0."), 0);
}

TEST(BotList, EachPictureFetchReportsToItsCallbackExactlyOnce) {
  AppHarness h(HarnessOptions{.boot = false});
  h.server().on(std::string(api::getBots)).reply(R"({"bots":[
      {"username":"A","playerid":"1","photo":"http://127.0.0.1:8080/bots/text.png"},
      {"username":"B","playerid":"2","photo":"http://127.0.0.1:8080/bots/down.png"},
      {"username":"C","playerid":"3","photo":"file:///etc/passwd"},
      {"username":null,"playerid":"4","photo":"http://127.0.0.1:8080/bots/4.png"},
      {"username":"E","playerid":"5","photo":"http://127.0.0.1:8080/bots/5.png"}]})");
  h.server().on("bots/text.png").reply("this is not a picture");
  h.server().on("bots/down.png").fail("Cannot resolve destination host");
  // The delay of 2 seconds ends within the 3 seconds advanced below, so this picture arrives late
  // but does arrive.
  h.server().on("bots/5.png").reply(pngBytes()).delay(2);
  h.runtime().boot();
  activateStartup(h);
  h.advance(3);

  // Three fetches fail in different ways, but only one of them gives this line.
  EXPECT_EQ(linesEqual(h, "Failed to download texture."), 1);
  EXPECT_TRUE(h.logs().contains(LogLevel::Error, "Network error: Cannot resolve destination host"));
  // Index 0 gets a body that is no picture, 1 has no connection and 2 has an address that is not a
  // web one; each reports failure once.
  for (int i : {0, 1, 2})
    EXPECT_EQ(linesEqual(h, "Failed to load image for bot at index " + std::to_string(i) + "."), 1) << i;
  EXPECT_EQ(linesEqual(h, "Failed to load image for bot at index 4."), 0);
  EXPECT_EQ(linesEqual(h, "Bot at index 3 is missing username or photo."), 1);
  // A null username counts as missing, so the photo is not even requested.
  EXPECT_EQ(h.server().countTo("bots/4.png"), 0u);
  // Only web addresses reach the transport.
  for (const auto& r : h.server().requests()) EXPECT_TRUE(isWebAddress(r.request.url)) << r.request.url;
}

// A missing, null or empty bots value and a body that is not JSON all end alike: the lists exist
// but hold nothing.
TEST(BotList, RepliesWithoutBotsLeaveThreeEmptyLists) {
  for (const char* reply : {R"({"message":"ok"})", R"({"bots":null})", R"({"bots":[]})", "not json"}) {
    SCOPED_TRACE(reply);
    AppHarness h(HarnessOptions{.boot = false});
    h.server().on(std::string(api::getBots)).reply(reply);
    h.runtime().boot();
    activateStartup(h);
    h.advance(0.2);
    auto& session = h.session();
    ASSERT_TRUE(session.botsName && session.botsImage && session.botid);
    EXPECT_TRUE(session.botsName->empty());
    EXPECT_TRUE(session.botsImage->empty());
    EXPECT_TRUE(session.botid->empty());
  }
}

TEST(BotList, AFailedRequestIsLoggedAndTheStartupGoesOn) {
  AppHarness h(HarnessOptions{.boot = false});
  h.server().on(std::string(api::getBots)).reply(500, "Internal Server Error");
  h.runtime().boot();
  activateStartup(h);
  h.advance(2.0);
  EXPECT_TRUE(h.logs().contains(LogLevel::Error, "HTTP/1.1 500"));
  // Unlike an unusable body, an HTTP error leaves the lists unset, so readers must check for a
  // value first.
  EXPECT_FALSE(h.session().botsName.has_value());
  EXPECT_TRUE(h.shown("sliderScreen"));
}

TEST(BotList, LeavingTheScreenEndsUnfinishedPictureFetches) {
  AppHarness h(HarnessOptions{.boot = false});
  h.server()
      .on(std::string(api::getBots))
      .reply(R"({"bots":[{"username":"A","playerid":"1","photo":"http://127.0.0.1:8080/bots/slow.png"}]})");
  // The reply never comes, so the fetch is still open when the screen changes.
  h.server().on("bots/slow.png").never();
  h.runtime().boot();
  activateStartup(h);
  h.advance(2.0);
  EXPECT_EQ(h.server().countTo("bots/slow.png"), 1u);
  h.tap("GetStartedButton");
  // One frame is enough for the change of screen to take effect.
  h.frame();
  ASSERT_EQ(h.screenName(), "Authentication");
  // The fetch is dropped silently: no request stays open and its callback reports no failure.
  EXPECT_EQ(h.server().inFlight(), 0u);
  EXPECT_FALSE(h.logs().contains("Failed to load image for bot"));
}

}  // namespace
}  // namespace pv
