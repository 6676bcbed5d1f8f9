/*
 * Runs the fixture panel against scripted server replies and a clock that moves when a test moves
 * it, then reads rows, request fields, pictures and log lines. Replies are registered before
 * open(), because the panel's controllers start in that frame and the first list request follows.
 * The toggles then choose the list: UpComing and Finished ask by-status with a different "ms"
 * field, while Live asks by-playerid. Rows are read by child position, so a change to the row
 * layout shifts the numbers used here.
 */
#include <filesystem>

#include "platform/device/LocalTime.h"

#include "FantasyHarness.h"

namespace pv::testing {
namespace {

// Path of the container whose children are the fixture rows; adding "/0" addresses its first row
// for a tap.
constexpr std::string_view kFixtures = "FantasyManager.ludolistitemHolder";

// Takes an offset from the start of the clock and adds milliseconds to the ISO text, so a start
// can fall between two whole seconds. The remainder by 1000 relies on UtcTime counting in
// milliseconds; an instant half a second past a whole one gets ".500".
std::string startIn(std::chrono::milliseconds fromClockStart) {
  const UtcTime at = FantasyHarness::startOfClock() + fromClockStart;
  const auto millis = at.time_since_epoch().count() % 1000;
  char fraction[8];
  std::snprintf(fraction, sizeof fraction, ".%03lld", static_cast<long long>(millis));
  return isoTime(at) + fraction;
}

TEST(FixtureLists, AFixtureInPlayIsInNeitherTheUpcomingNorTheFinishedListInAnyLetterCase) {
  // The same five fixtures answer both addresses, so a difference in row counts comes from the
  // client's own filtering and not from the server.
  const std::vector<FixtureData> reply = {{.id = "1", .status = "NS"},
                                          {.id = "2", .status = "live"},
                                          {.id = "3", .status = "LIVE"},
                                          {.id = "4", .status = "Live"},
                                          {.id = "5", .status = "Match Ended"}};
  FantasyHarness h;
  h.server().on("api/fixtures/by-status").reply(fixtureReply(reply));
  h.server().on("api/fixtures/by-playerid").reply(fixtureReply(reply));
  h.open();
  h.advance(0.1);
  EXPECT_EQ(h.lastField("api/fixtures/by-status", "ms"), "fixture");
  // Five fixtures less the three spellings of live leave ids 1 and 5.
  ASSERT_EQ(h.rows(kFixtures), 2u);
  EXPECT_EQ(h.partText(h.row(kFixtures, 0), 0), "T20");

  h.toggle("Finished", true);
  h.advance(0.1);
  EXPECT_EQ(h.lastField("api/fixtures/by-status", "ms"), "result");
  ASSERT_EQ(h.rows(kFixtures), 2u);
  // Fixture 5 reads "Match Finished" here but "MATCH ENDED" in the Live list below: the finished
  // list writes a fixed text, the Live list the status in capitals.
  EXPECT_EQ(h.partText(h.row(kFixtures, 1), 8), "Match Finished");

  h.toggle("Live", true);
  h.advance(0.1);
  EXPECT_EQ(h.lastField("api/fixtures/by-playerid", "player_id"), "7");
  ASSERT_EQ(h.rows(kFixtures), 5u);
  // The Live list keeps the reply's order and puts the fixture id in child 0, where the upcoming
  // list has the match type.
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(h.partText(h.row(kFixtures, i), 0), "#ID: " + reply[i].id);
  EXPECT_EQ(h.partText(h.row(kFixtures, 1), 8), "LIVE");
  EXPECT_EQ(h.partText(h.row(kFixtures, 4), 8), "MATCH ENDED");
  EXPECT_TRUE(h.logs().contains("Toggle is Off"));
}

TEST(FixtureLists, TheCountdownFillsTheFourPlacesWithoutPaddingAndTicksEverySecond) {
  using namespace std::chrono;
  FantasyHarness h;
  // Half a second of slack for the frames before the reply arrives.
  h.server()
      .on("api/fixtures/by-status")
      .reply(fixtureReply(
          {{.startsAt = startIn(days(1) + hours(2) + minutes(3) + seconds(4) + milliseconds(500))}}));
  h.open();
  h.advance(0.1);
  ASSERT_EQ(h.rows(kFixtures), 1u);
  // A little over 4 seconds remain beyond the minutes, and the fraction is cut, not rounded: about
  // 4.4 shows as 4, and one second later 3.4 shows as 3.
  EXPECT_EQ(h.partText(h.row(kFixtures, 0), 8), "1 days 2 hours 3 mins 4 secs");
  h.advance(1.0);
  EXPECT_EQ(h.partText(h.row(kFixtures, 0), 8), "1 days 2 hours 3 mins 3 secs");
  // The half second of slack can be left out here, since the logged clock time stops at minutes.
  const UtcTime startsAt = FantasyHarness::startOfClock() + days(1) + hours(2) + minutes(3) + seconds(4);
  EXPECT_TRUE(h.logs().contains("Match Starts At: " + twelveHourClock(localTimeOfDay(startsAt, "UTC"))));
}

TEST(FixtureLists, AnUpcomingFixtureLeavesAtItsStartAndAStartedOneNeverShows) {
  using namespace std::chrono;
  FantasyHarness h;
  h.server()
      .on("api/fixtures/by-status")
      .reply(fixtureReply({
          {.id = "past",
           .startsAt = startIn(-minutes(1)),
           .t1img = "http://127.0.0.1:8080/pictures/past.png"},
          {.id = "soon", .startsAt = startIn(seconds(2))},
      }))
      .delay(0.5);
  h.open();
  // The first frame with rows is the one in which the reply was listed: the started fixture is
  // already gone from it.
  for (int i = 0; i < 120 && h.rows(kFixtures) == 0; ++i) h.frame();
  // The loop above gives up after 120 frames, so a list that never fills fails here instead of
  // hanging the run.
  ASSERT_EQ(h.rows(kFixtures), 1u);
  EXPECT_EQ(h.partText(h.row(kFixtures, 0), 0), "T20");
  // The started fixture has a picture address of its own, so a count of zero shows that no row was
  // built for it even briefly.
  EXPECT_EQ(h.server().countTo("pictures/past.png"), 0u);
  // The reply lands at about 0.5 s, so this step ends near 1.5 s, before the start at 2 s, and the
  // next one near 2.7 s, after it.
  h.advance(1.0);
  EXPECT_EQ(h.rows(kFixtures), 1u);
  h.advance(1.2);
  EXPECT_EQ(h.rows(kFixtures), 0u);
}

TEST(FixtureLists, AnOverlappingLoadOfTheListEndsTheOneUnderWay) {
  // Opening, two toggles and the refresh button send four requests well within the 0.5 s delay, so
  // all four are under way together. If each one listed its reply, there would be 12 rows instead
  // of 3.
  FantasyHarness h;
  h.server()
      .on("api/fixtures/by-status")
      .reply(fixtureReply({{.id = "1"}, {.id = "2"}, {.id = "3"}}))
      .delay(0.5);
  h.open();
  h.toggle("Finished", true);
  h.toggle("UpComing", true);
  h.tap("FixtureRefreshBtn");
  h.advance(1.0);
  EXPECT_EQ(h.server().countTo("api/fixtures/by-status"), 4u);
  EXPECT_EQ(h.rows(kFixtures), 3u);
}

TEST(FixtureLists, PicturesAreTrimmedEscapedAndShownOpaqueWhiteUnlessTheAddressIsEmpty) {
  FantasyHarness h;
  // Outer spaces must go and the inner one must become %20; the request count and the log line
  // below both expect the finished address.
  h.server()
      .on("api/fixtures/by-status")
      .reply(fixtureReply({{
          .t1img = "  http://127.0.0.1:8080/pictures/team one.png ",
          .t2img = "",
      }}));
  h.open();
  h.advance(0.5);
  ASSERT_EQ(h.rows(kFixtures), 1u);
  Widget& row = h.row(kFixtures, 0);
  auto* first = dynamic_cast<Image*>(row.child(6));
  auto* second = dynamic_cast<Image*>(row.child(7));
  ASSERT_TRUE(first && second);
  EXPECT_EQ(h.server().countTo("http://127.0.0.1:8080/pictures/team%20one.png"), 1u);
  EXPECT_TRUE(h.logs().contains("Loading image from URL: http://127.0.0.1:8080/pictures/team%20one.png"));
  ASSERT_TRUE(first->picture());
  // A width of 1 identifies the harness's one-pixel PNG, which answers addresses containing
  // ".png".
  EXPECT_EQ(first->picture()->width, 1);
  EXPECT_EQ(first->picture()->anchor, Anchor::centre());
  EXPECT_EQ(first->color(), colors::white);
  EXPECT_TRUE(h.logs().contains(LogLevel::Warning, "Image URL is empty!"));
  // An empty address starts no load, so the image keeps the template's tint and placeholder
  // picture; white is set when a picture arrives.
  EXPECT_NE(second->color(), colors::white);
  ASSERT_TRUE(second->picture());
  EXPECT_EQ(second->picture()->source, "pictures/fantasy/team-placeholder.png");
}

TEST(FixtureLists, APictureThatFailsOrArrivesForARemovedRowChangesNothing) {
  FantasyHarness h;
  h.server()
      .on("api/fixtures/by-status")
      .reply(fixtureReply({{.t1img = "http://127.0.0.1:8080/missing.jpg"}}));
  // Holds the second team's picture back for 2 s, so it is still on its way when the list is
  // refreshed. The first team's address ends in .jpg to get the 404 and not this reply.
  h.server().on(".png").reply(200, FantasyHarness::onePixelPng()).delay(2.0);
  h.server().on("missing.jpg").reply(404, "Not Found");
  h.open();
  h.advance(0.5);
  EXPECT_TRUE(h.logs().contains(LogLevel::Error, "Image Load Failed: http://127.0.0.1:8080/missing.jpg"));
  // The list is rebuilt while the second picture is on its way; it arrives for a destroyed row.
  h.server().on("api/fixtures/by-status").reply(fixtureReply({{.id = "9", .t1img = "", .t2img = ""}}));
  h.tap("FixtureRefreshBtn");
  h.advance(3.0);
  // The new row has no picture addresses, so a white image in it could only come from the late
  // picture reaching the wrong row.
  ASSERT_EQ(h.rows(kFixtures), 1u);
  auto* image = dynamic_cast<Image*>(h.row(kFixtures, 0).child(7));
  ASSERT_TRUE(image);
  EXPECT_NE(image->color(), colors::white);
}

TEST(FixtureLists, AFailedLoadLeavesTheListEmptyAndTellsNobody) {
  FantasyHarness h;
  h.server().on("api/fixtures/by-status").reply(500, "Internal Server Error");
  h.open();
  h.advance(0.2);
  // The failure shows up in the error log alone: no rows and no alert window.
  EXPECT_EQ(h.rows(kFixtures), 0u);
  EXPECT_TRUE(h.logs().contains(LogLevel::Error, "HTTP/1.1 500"));
  EXPECT_FALSE(h.shown("FantasyAlertWindow"));
}

TEST(FixtureLists, TheStartIsLoggedInTheDevicesLocalTime) {
  if (!std::filesystem::exists("/usr/share/zoneinfo/Asia/Kolkata")) GTEST_SKIP() << "no time zone data";
  HarnessOptions options;
  // The zone has to be set before the harness is built, because the options are handed to its
  // constructor.
  options.device.timeZone = "Asia/Kolkata";
  FantasyHarness h(options);
  h.server().on("api/fixtures/by-status").reply(fixtureReply({{.startsAt = "2027-01-10T14:00:00Z"}}));
  h.open();
  h.advance(0.2);
  // Kolkata is five and a half hours ahead of UTC, so 14:00 becomes 19:30, or 07:30 PM.
  EXPECT_TRUE(h.logs().contains("Match Starts At: 07:30 PM"));
}

TEST(FixtureLists, ATapOpensTheFixtureWithTheStatusOfItsList) {
  FantasyHarness h;
  h.server().on("api/fixtures/by-status").reply(fixtureReply({{.id = "55", .status = "Match Ended"}}));
  h.server().on("api/fixtures/by-playerid").reply(fixtureReply({{.id = "66", .status = "Live"}}));
  h.server().on("api/fixtures/by-id").reply(fixtureReply({{.id = "55"}}));
  h.server().on("api/fantasy/getcontest").reply(R"({"contestlist": []})");
  h.open();
  h.toggle("Finished", true);
  h.advance(0.2);
  h.tap(std::string(kFixtures) + "/0");
  h.advance(0.2);
  EXPECT_EQ(prefs::FANID.read(h.prefs()), "55");
  EXPECT_EQ(h.lastField("api/fixtures/by-id", "id"), "55");
  EXPECT_TRUE(h.shown("MtachDetailsWindow"));
  EXPECT_EQ(h.lastField("api/fantasy/getcontest", "match_id"), "55");

  h.toggle("Live", true);
  h.advance(0.2);
  h.tap(std::string(kFixtures) + "/0");
  h.advance(0.2);
  // The by-id reply still describes fixture 55, so 66 can only have come from the tapped row.
  EXPECT_EQ(prefs::FANID.read(h.prefs()), "66");
  EXPECT_EQ(h.server().countTo("api/fantasy/getcontest"), 2u);
}

}  // namespace
}  // namespace pv::testing
