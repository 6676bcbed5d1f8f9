/*
 * Runs the home screen against a scripted server and a simulated clock to check its two refresh
 * loops: what they send, how long they wait between cycles, and what ends or adds a loop. Each
 * test scripts the replies before open(), because both loops send at once when the screen opens.
 * Time then moves only through frame() and advance(), so the request counts are exact. As long as
 * both loops live, requests come in pairs.
 */
#include "home/HomeTestSupport.h"

namespace pv::testing {
namespace {

constexpr double kFrame = ClientHarness::kFrame;

TEST(Refresh, BothLoopsStartAtOnceAndSendThePlayer) {
  HomeHarness h;
  h.server().on(kDetailsPath).never();
  h.open();
  const auto sent = h.server().requestsTo(kDetailsPath);
  ASSERT_EQ(sent.size(), 2u);
  for (const auto* r : sent) {
    EXPECT_EQ(r->request.method, "POST");
    EXPECT_EQ(r->request.url, AppHarness::url(kDetailsPath));
    ASSERT_EQ(r->request.fields.size(), 1u);
    EXPECT_EQ(r->request.fields[0], (NameValue{"playerid", kPlayerId}));
  }
  EXPECT_TRUE(h.logs().contains(LogLevel::Info, std::string("Playerid: ") + kPlayerId));
  EXPECT_TRUE(h.shown("LoadingScreen"));
  EXPECT_TRUE(h.scheduler().runInBackground());
}

struct TimingCase {
  std::size_t length;
  double wait;
};

TEST(Refresh, TheNextCycleFollowsTheReplyAfterItsLengthOver500ThenFiveSeconds) {
  // The wait is the reply's length over 500 plus five seconds: 1000 gives 2 + 5 = 7 and 2000 gives
  // 4 + 5 = 9. A length of 250 counts as a whole second, not half, giving 6.
  for (const TimingCase c : {TimingCase{1000, 7.0}, TimingCase{250, 6.0}, TimingCase{2000, 9.0}}) {
    SCOPED_TRACE(c.length);
    HomeHarness h;
    h.server().on(kDetailsPath).reply(Details{}.padded(c.length)).delay(0.5);
    h.open();
    h.advance(0.5 + kFrame);  // both replies are in and processed
    EXPECT_FALSE(h.shown("LoadingScreen"));
    EXPECT_EQ(h.server().countTo(kDetailsPath), 2u);
    // Stops one frame short of the expected send, and the next advance ends one frame past it, so
    // a cycle that comes early or late fails here.
    h.advance(c.wait - 2 * kFrame);
    EXPECT_EQ(h.server().countTo(kDetailsPath), 2u);
    h.advance(2 * kFrame);
    const auto times = h.sendTimes(kDetailsPath);
    ASSERT_EQ(times.size(), 4u);
    // The wait runs from the reply at 0.5, not from the request; frames are discrete, so one frame
    // of slack is allowed.
    EXPECT_NEAR(times[2] - 0.5, c.wait, kFrame + 1e-9);
    EXPECT_NEAR(times[3], times[2], 1e-9);
  }
}

TEST(Refresh, AFailedRequestShowsTheNoInternetWindowAndEndsOnlyItsLoop) {
  HomeHarness h;
  // The first loop's request succeeds, the second loop's fails, every later one succeeds.
  h.server().on(kDetailsPath).reply(Details{}.text()).fail("Could not resolve host").reply(Details{}.text());
  h.open();
  h.frame();
  EXPECT_TRUE(h.shown("NointernetWindow"));
  EXPECT_FALSE(h.shown("LoadingScreen"));
  EXPECT_TRUE(h.logs().contains(LogLevel::Error, "Could not resolve host"));
  // The device has a network, so the next frame's check takes the window down again.
  h.frame();
  EXPECT_FALSE(h.shown("NointernetWindow"));
  // One loop is left: one request every 6 seconds.
  h.advance(6.0 * 3 + 0.5);
  // Two requests at opening, then one per cycle from the surviving loop over 18.5 seconds.
  EXPECT_EQ(h.server().countTo(kDetailsPath), 2u + 3u);
  // Trying again from the window adds a loop.
  h.device().config.reachability = Reachability::None;
  // The window has to be up before its retry button can be tapped, and a frame's check brings it
  // up.
  h.frame();
  h.tap("NointernetRetry");
  h.device().config.reachability = Reachability::Local;
  h.advance(6.0 + 0.5);
  // Five requests so far, one sent at once by the new loop, then one from each of the two loops
  // within the next 6.5 seconds.
  EXPECT_EQ(h.server().countTo(kDetailsPath), 5u + 1u + 2u);
}

TEST(Refresh, AnHttpErrorIsAFailureToo) {
  HomeHarness h;
  h.server().on(kDetailsPath).reply(500, Details{}.text());
  h.open();
  // Longer than three 6 second cycles, so a count still at 2 shows that both loops have ended.
  h.advance(20);
  EXPECT_EQ(h.text("WalletBalance"), "0");
  EXPECT_EQ(h.server().countTo(kDetailsPath), 2u);
}

TEST(Refresh, TheConnectivityCheckFollowsTheDeviceEveryFrame) {
  HomeHarness h;
  // With no reply coming, a failed request cannot raise the window, which leaves the connectivity
  // check as its cause.
  h.server().on(kDetailsPath).never();
  h.open();
  h.frame();
  EXPECT_FALSE(h.shown("NointernetWindow"));
  h.device().config.reachability = Reachability::None;
  h.frame();
  EXPECT_TRUE(h.shown("NointernetWindow"));
  EXPECT_TRUE(h.logs().contains(LogLevel::Info, "No internet connection."));
  h.device().config.reachability = Reachability::Mobile;
  h.frame();
  EXPECT_FALSE(h.shown("NointernetWindow"));
}

TEST(Refresh, TheLoopsKeepGoingWhileTheClientIsInTheBackground) {
  HomeHarness h;
  h.server().on(kDetailsPath).reply(Details{}.text());
  h.open();
  h.advance(0.5);
  h.setFocus(false);
  h.advance(12.5);
  // Thirteen seconds in all: each loop sends at about 0, 6 and 12.
  EXPECT_EQ(h.server().countTo(kDetailsPath), 2u * 3u);
}

TEST(Refresh, EachCycleReloadsHistoryAndBotsAndReportsThePosition) {
  HomeHarness h;
  h.prefs().setString("IP", "192.168.1.23");
  h.prefs().setString("Location", "Location: 12.9716, 77.5946");
  h.server().on(kDetailsPath).reply(Details{}.text());
  h.open();
  h.advance(0.5);
  EXPECT_EQ(h.server().countTo(kHistoryPath), 2u);
  EXPECT_EQ(h.server().countTo(kBotsPath), 2u);
  const auto reports = h.server().requestsTo(kUpdatePath);
  ASSERT_EQ(reports.size(), 2u);
  // The stored location goes out whole, with its "Location: " prefix.
  EXPECT_EQ(reports[0]->request.fields, (std::vector<NameValue>{{"playerid", kPlayerId},
                                                                {"ip", "192.168.1.23"},
                                                                {"location", "Location: 12.9716, 77.5946"}}));
  EXPECT_TRUE(h.logs().contains(LogLevel::Info, "Update IP"));
  const auto bots = h.server().requestsTo(kBotsPath);
  EXPECT_EQ(bots[0]->request.method, "POST");
  EXPECT_TRUE(bots[0]->request.fields.empty());
}

TEST(Refresh, AMissingPositionIsReportedAsEmptyText) {
  HomeHarness h;
  h.server().on(kDetailsPath).reply(Details{}.text());
  h.server().on(kUpdatePath).fail("Connection refused");
  h.open();
  h.advance(0.5);
  const auto reports = h.server().requestsTo(kUpdatePath);
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports[0]->request.fields,
            (std::vector<NameValue>{{"playerid", kPlayerId}, {"ip", ""}, {"location", ""}}));
  EXPECT_TRUE(h.logs().contains(LogLevel::Error, "Connection refused"));
  // A failed report changes nothing else: the loop goes on.
  h.advance(6.5);
  EXPECT_EQ(h.server().countTo(kDetailsPath), 4u);
}

}  // namespace
}  // namespace pv::testing
