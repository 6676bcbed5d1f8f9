/*
 * Checks the referral side of the home screen: the history list, copying the code, and sharing the
 * invitation. A history load empties the list at once and fills it when its reply arrives, and a
 * newer load cancels one still waiting; this keeps the two refresh loops and the refresh button
 * from adding rows on top of each other. Copying and sharing use the code that the last details
 * reply put on screen. Timing matters throughout, so the tests move the clock in small steps
 * around each deadline.
 */
#include "home/HomeTestSupport.h"
#include "home/Sharing.h"

namespace pv::testing {
namespace {

// Compared character for character, so the curly apostrophes, the space before the full stop and
// the \r\n are all part of the expected text.
const std::string kInvitationFor77 =
    "Hey! Want to make money online? Join me on Pitchvale . It\u2019s a secure and amazing app. Trust me, "
    "it\u2019s incredible. Use my referral code 77, and Get Bonus \r\nDownload the app now: "
    "http://127.0.0.1:8080/download";

// Addresses a label by child index below the list holder. In a row, part 1 is the date, part 2 the
// amount, and part 3 the control that opens the details.
std::string rowText(HomeHarness& h, std::size_t row, std::size_t part) {
  return h.text("referraltlistitemHolder/" + std::to_string(row) + "/" + std::to_string(part));
}

TEST(ReferralHistory, WithBothLoopsRunningTheListHoldsOneReplyInOrder) {
  HomeHarness h;
  h.server().on(kDetailsPath).reply(Details{}.text());
  h.server()
      .on(kHistoryPath)
      .reply(historyReply({{"2026-12-01", "25"}, {"2026-12-05", "50"}, {"2026-12-09", "75"}}));
  h.open();
  h.advance(0.5);
  // Both loops load the history in the first round, so rows that piled up would give 6 here.
  ASSERT_EQ(h.get("referraltlistitemHolder").childCount(), 3u);
  EXPECT_EQ(rowText(h, 0, 1), "2026-12-01");
  EXPECT_EQ(rowText(h, 1, 1), "2026-12-05");
  EXPECT_EQ(rowText(h, 2, 1), "2026-12-09");
  EXPECT_EQ(rowText(h, 0, 2), "+ \u20b9 25");
  EXPECT_EQ(rowText(h, 2, 2), "+ \u20b9 75");
  EXPECT_TRUE(h.logs().contains(LogLevel::Info, "Refer History Called"));

  EXPECT_FALSE(h.shown("HistoryDetailsWindow"));
  h.tap("referraltlistitemHolder/1/3");
  EXPECT_TRUE(h.shown("HistoryDetailsWindow"));
  // historyReply numbers the users from 1001, so the row at index 1 belongs to 1002.
  EXPECT_EQ(h.text("detailstext"), "You got  + \u20b9 50 from Userid: 1002");
  h.tap("HistoryDetailsClose");
  EXPECT_FALSE(h.shown("HistoryDetailsWindow"));

  // Every later cycle rebuilds the list from scratch, still one reply's rows.
  h.advance(13);
  EXPECT_EQ(h.get("referraltlistitemHolder").childCount(), 3u);
  // Two loops with at least three rounds each in 13.5 seconds.
  EXPECT_GE(h.server().countTo(kHistoryPath), 6u);
}

TEST(ReferralHistory, AnOpenDetailsWindowKeepsItsTextThroughARebuild) {
  HomeHarness h;
  h.server().on(kDetailsPath).reply(Details{}.text());
  h.server()
      .on(kHistoryPath)
      .reply(historyReply({{"2026-12-01", "25"}}))
      .reply(historyReply({{"2026-12-01", "25"}}))
      .reply(historyReply({{"2026-12-20", "90"}}, 2001));
  h.open();
  h.advance(0.5);
  h.tap("referraltlistitemHolder/0/3");
  h.advance(7);
  EXPECT_EQ(rowText(h, 0, 2), "+ \u20b9 90");
  // The text was fixed at the tap. The row behind it now shows 90 for user 2001, but the window
  // still describes the row that was tapped.
  EXPECT_EQ(h.text("detailstext"), "You got  + \u20b9 25 from Userid: 1001");
}

TEST(ReferralHistory, MissingPartsLeaveGapsAndBadRepliesLeaveTheListEmpty) {
  HomeHarness h;
  h.server().on(kDetailsPath).never();
  // A null and an absent part both read as empty text, the currency sign stays without an amount,
  // and the number 5 is shown as "5".
  h.server().on(kHistoryPath).reply(R"({"referraldata": [{"date": null}, {"amount": 5}]})");
  h.open();
  h.tap("ReferralHistoryRefresh");
  h.frame();
  ASSERT_EQ(h.get("referraltlistitemHolder").childCount(), 2u);
  EXPECT_EQ(rowText(h, 0, 1), "");
  EXPECT_EQ(rowText(h, 0, 2), "+ \u20b9 ");
  EXPECT_EQ(rowText(h, 1, 2), "+ \u20b9 5");
  h.tap("referraltlistitemHolder/0/3");
  EXPECT_EQ(h.text("detailstext"), "You got  + \u20b9  from Userid: ");

  // The unary plus turns each lambda into a plain function pointer; without it the three have
  // different types and the braced list cannot be deduced.
  for (auto answer : {+[](ScriptedServer::Route& r) { r.fail("Connection reset"); },
                      +[](ScriptedServer::Route& r) { r.reply(404, "not here"); },
                      +[](ScriptedServer::Route& r) { r.reply(R"({"message": "No History"})"); }}) {
    answer(h.server().on(kHistoryPath));
    h.call("InitHome", "GetReferral");
    EXPECT_EQ(h.get("referraltlistitemHolder").childCount(), 0u);  // emptied before the request
    h.frame();
    EXPECT_EQ(h.get("referraltlistitemHolder").childCount(), 0u);
  }
  EXPECT_TRUE(h.logs().contains(LogLevel::Error, "Connection reset"));
}

TEST(ReferralHistory, ALaterLoadEndsOneStillWaitingForItsReply) {
  HomeHarness h;
  h.server().on(kDetailsPath).never();
  h.server().on(kHistoryPath).reply(historyReply({{"a", "1"}, {"b", "2"}})).delay(1.0);
  h.open();
  h.tap("ReferralHistoryRefresh");
  // The first reply is due at 1.0 and the second load starts at 0.5, so the first is still waiting
  // when it is replaced. Had both replies been applied, the list would hold 4 rows.
  h.advance(0.5);
  h.tap("ReferralHistoryRefresh");
  h.advance(2.0);
  EXPECT_EQ(h.server().countTo(kHistoryPath), 2u);
  EXPECT_EQ(h.get("referraltlistitemHolder").childCount(), 2u);
  EXPECT_EQ(h.server().inFlight(), 2u);  // only the two refresh requests that never answer
}

TEST(CopyCode, CopiesTheCodeOnScreenAndShowsTheNoticeForTwoSecondsPerCopy) {
  HomeHarness h;
  // The delay leaves time to copy before any code has arrived.
  h.server().on(kDetailsPath).reply(Details{}.text()).delay(5.0);
  h.open();
  // Before the first reply the code is whatever the layout holds.
  h.tap("CopyCodeButton");
  EXPECT_EQ(h.device().clipboardText, "------");
  EXPECT_TRUE(h.shown("CopiedBtn"));
  h.advance(1.0);
  h.tap("CopyCodeButton");
  // The clock is now at 1.9 seconds, just before the first copy's hide at 2.0; the next step, to
  // 2.1, passes it.
  h.advance(0.9);
  EXPECT_TRUE(h.shown("CopiedBtn"));
  // The first copy's hide comes at its time although a second copy followed.
  h.advance(0.2);
  EXPECT_FALSE(h.shown("CopiedBtn"));

  // This reaches 5.1 seconds, just past the delayed reply that brings the code.
  h.advance(3.0);
  ASSERT_EQ(h.text("ReferrelCode"), "77");
  h.tap("CopyCodeButton");
  EXPECT_EQ(h.device().clipboardText, "77");
  EXPECT_TRUE(h.logs().contains(LogLevel::Info, "Text copied to clipboard: 77"));
}

TEST(Sharing, TheInvitationCarriesTheCodeAndTheDownloadAddressVerbatim) {
  EXPECT_EQ(invitationText("77", "http://127.0.0.1:8080/download"), kInvitationFor77);

  HomeHarness h;
  h.server().on(kDetailsPath).reply(Details{}.text());
  h.open();
  h.advance(0.5);
  h.tap("ShareCodeButton");
  ASSERT_EQ(h.device().shared.size(), 1u);
  const ShareIntent& intent = h.device().shared[0];
  EXPECT_EQ(intent.action, "android.intent.action.SEND");
  EXPECT_EQ(intent.type, "text/plain");
  EXPECT_EQ(intent.extra, kInvitationFor77);
  EXPECT_EQ(intent.chooser, "Share via");
}

// The platform check belongs to the referral share alone; the other button and ShareString hand
// over their text on a desktop too.
TEST(Sharing, OffAMobileDeviceTheReferralShareOnlyWarnsButTheShareControlStillShares) {
  FakeDeviceConfig desktop;
  desktop.platform = PlatformKind::Desktop;
  HomeHarness h(desktop);
  h.server().on(kDetailsPath).never();
  h.open();
  h.tap("ShareCodeButton");
  EXPECT_TRUE(h.device().shared.empty());
  EXPECT_TRUE(h.logs().contains(LogLevel::Warning, "Sharing is only supported on mobile platforms."));

  h.tap("TellFriendButton");
  ASSERT_EQ(h.device().shared.size(), 1u);
  // The two share paths use different chooser titles: "Share Via" here, "Share via" for the
  // referral code.
  EXPECT_EQ(h.device().shared[0].chooser, "Share Via");
  EXPECT_EQ(h.device().shared[0].action, "android.intent.action.SEND");
  EXPECT_EQ(h.device().shared[0].extra, "Play fantasy cricket and hand cricket with me on Pitchvale!");

  h.call("ShareController", "ShareString", {"any text"});
  EXPECT_EQ(h.device().shared.back().extra, "any text");
}

}  // namespace
}  // namespace pv::testing
