/*
 * Feeds player-details replies to the home screen and checks what reaches the labels, the
 * preference store and the session. A reply passes through in a fixed order: it must first be
 * recognised as a player, then the total is shown, then the bonus is parsed, and the remaining
 * balances depend on that parse. Referral history and bots are requested only after this succeeds.
 * An unusable reply skips one round, whereas a bonus that cannot be parsed ends the refresh loop
 * for good.
 */
#include <optional>

#include "home/HomeTestSupport.h"

namespace pv::testing {
namespace {

struct BalanceCase {
  const char* name;
  Details reply;
  // The four amounts are label texts. Deposit is what remains of the total after winnings and
  // bonus: 500 - 120 - 30 = 350.
  const char* total;
  const char* deposit;
  const char* bonus;
  const char* winnings;
  const char* code;
  // Expected value of the stored MW after the reply, read as a number.
  std::int32_t minWithdraw;
};

// Replaces the whole configuration, so a key not passed here is absent from the reply; passing
// nullptr makes the configuration itself null.
Details withConfig(Json gameconfig) {
  Details d;
  d.gameconfig = std::move(gameconfig);
  return d;
}

TEST(PlayerData, EachReplyRewritesBalancesCodeNoticeAndStoredValues) {
  // Decimal texts lose their fraction, so "90.9" counts as 90, and the deposit may go below zero:
  // 90 - 100 - 30 = -40. For the minimum withdrawal, null and absent differ: null gives 50, absent
  // gives 0.
  const BalanceCase cases[] = {
      {"bonus as text", Details{}, "500", "350", "30", "120", "77", 200},
      {"bonus null counts as 0", Details{}.set("refrelCoin", nullptr), "500", "380", "0", "120", "77", 200},
      {"code absent shows 0", Details{}.drop("refer_code"), "500", "350", "30", "120", "0", 200},
      {"amounts as decimal texts", Details{}.set("playcoin", "90.9").set("wincoin", "100"), "90", "-40", "30",
       "100", "77", 200},
      {"min withdraw null is 50", withConfig({{"notification", "n"}, {"min_withdraw", nullptr}}), "500",
       "350", "30", "120", "77", 50},
      {"min withdraw absent is 0", withConfig({{"notification", "n"}}), "500", "350", "30", "120", "77", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HomeHarness h;
    // A value that no case expects, so that a stored 0 proves a write and not an untouched
    // default.
    h.prefs().setInt("MW", 999);
    h.server().on(kDetailsPath).reply(c.reply.text());
    h.open();
    h.advance(0.5);
    EXPECT_EQ(h.text("WalletBalance"), c.total);
    EXPECT_EQ(h.text("topbarbalance"), c.total);
    EXPECT_EQ(h.text("DepositBalance"), c.deposit);
    EXPECT_EQ(h.text("BonusBalance"), c.bonus);
    EXPECT_EQ(h.text("WinBalance"), c.winnings);
    EXPECT_EQ(h.text("ReferrelCode"), c.code);
    EXPECT_EQ(prefs::MW.read(h.prefs()), c.minWithdraw);
    EXPECT_EQ(prefs::WB.read(h.prefs()), c.winnings);
    EXPECT_EQ(prefs::KYC.read(h.prefs()), "1");
    EXPECT_EQ(h.session().TotalCoins, std::atoi(c.total));
    EXPECT_TRUE(h.logs().contains(LogLevel::Info, "Balance Updated"));
  }
}

TEST(PlayerData, TheNoticeComesFromTheGameConfigurationAndIsEmptyWithoutOne) {
  HomeHarness h;
  h.server()
      .on(kDetailsPath)
      .reply(Details{}.text())
      .reply(Details{}.text())
      .reply(withConfig({{"min_withdraw", 10}}).text());
  h.open();
  h.advance(0.5);
  EXPECT_EQ(h.text("notice_text"), "IPL contests are live");
  // The first two replies went to the two loops in the first round. By now the second round has
  // received the reply without a notification, which clears the label instead of keeping the old
  // notice.
  h.advance(8);
  EXPECT_EQ(h.text("notice_text"), "");
}

TEST(PlayerData, RepliesThatAreNotAPlayerLeaveTheScreenAndTheStoreAlone) {
  struct Case {
    const char* name;
    std::string reply;
    // Set where an error log is checked; nullopt makes no claim about logging.
    std::optional<const char*> error;
  };
  Details wrongMessage;
  wrongMessage.message = "User Not Exist !";
  const Case cases[] = {
      {"other message", wrongMessage.text(), std::nullopt},
      {"not JSON", "<html>busy</html>", std::nullopt},
      {"empty player list",
       R"({"message": "All Details Fetched Successfully", "playerdata": [], "gameconfig": null})",
       "Player data is missing or empty."},
      {"player list not an array",
       R"({"message": "All Details Fetched Successfully", "playerdata": {"playcoin": 5}})",
       "Player data is missing or empty."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HomeHarness h;
    h.prefs().setString("WB", "7");
    h.server().on(kDetailsPath).reply(c.reply);
    h.open();
    h.advance(0.5);
    // "0" and "------" are the texts the layout starts with, so they show that nothing was
    // written.
    EXPECT_EQ(h.text("WalletBalance"), "0");
    EXPECT_EQ(h.text("ReferrelCode"), "------");
    EXPECT_EQ(prefs::WB.read(h.prefs()), "7");
    EXPECT_EQ(h.server().countTo(kBotsPath), 0u);
    if (c.error) {
      EXPECT_TRUE(h.logs().contains(LogLevel::Error, *c.error));
    }
    // The loops go on: both ask again after their pause.
    h.advance(7);
    // Two loops with two requests each: one at opening, one after the pause.
    EXPECT_EQ(h.server().countTo(kDetailsPath), 4u);
  }
}

TEST(PlayerData, ANullGameConfigurationIsLoggedAndKeepsTheStoredLimit) {
  HomeHarness h;
  h.prefs().setInt("MW", 300);
  h.server().on(kDetailsPath).reply(withConfig(nullptr).text());
  h.open();
  h.advance(0.5);
  EXPECT_TRUE(h.logs().contains(LogLevel::Error, "Game config is missing."));
  // A null configuration skips the write, unlike a configuration that merely lacks min_withdraw,
  // which stores 0.
  EXPECT_EQ(prefs::MW.read(h.prefs()), 300);
  EXPECT_EQ(h.text("WalletBalance"), "500");
}

TEST(PlayerData, ABonusThatIsNoWholeNumberEndsTheLoopAfterTheTotalIsShown) {
  // The bonus is stricter than the coin amounts: "12.5" is refused here, while a playcoin of
  // "90.9" is accepted and cut to 90.
  for (Json bonus : {Json("abc"), Json("12.5")}) {
    SCOPED_TRACE(bonus.dump());
    HomeHarness h;
    h.server().on(kDetailsPath).reply(Details{}.set("refrelCoin", bonus).text());
    h.open();
    h.advance(0.5);
    EXPECT_EQ(h.text("WalletBalance"), "500");
    EXPECT_EQ(h.text("topbarbalance"), "500");
    // The failure strikes between the total and the deposit, so everything written later,
    // TotalCoins included, keeps its starting value.
    EXPECT_EQ(h.text("DepositBalance"), "0");
    EXPECT_EQ(h.text("BonusBalance"), "0");
    EXPECT_EQ(h.session().TotalCoins, 0);
    EXPECT_TRUE(h.logs().contains(LogLevel::Error, "Task ended by an error"));
    EXPECT_EQ(h.server().countTo(kHistoryPath), 0u);
    EXPECT_EQ(h.server().countTo(kBotsPath), 0u);
    // Neither loop comes back.
    h.advance(30);
    // One request per loop from the opening, and none in the 30 seconds since.
    EXPECT_EQ(h.server().countTo(kDetailsPath), 2u);
    EXPECT_TRUE(h.shown("HomeRoot"));
  }
}

TEST(PlayerData, AnAbsentBonusReadsAsEmptyTextAndEndsTheLoopToo) {
  HomeHarness h;
  // Dropping the key is not the same as sending null: a null bonus counts as 0 and the loop lives
  // on.
  h.server().on(kDetailsPath).reply(Details{}.drop("refrelCoin").text());
  h.open();
  h.advance(10);
  EXPECT_EQ(h.text("WalletBalance"), "500");
  EXPECT_EQ(h.server().countTo(kDetailsPath), 2u);
}

TEST(PlayerData, APictureAddressIsStoredUnderBothKeysUnlessItIsEmptyOrNull) {
  for (Json photo : {Json("null"), Json(""), Json(nullptr)}) {
    SCOPED_TRACE(photo.dump());
    HomeHarness h;
    // An earlier address is stored so that an unwanted overwrite would show.
    h.prefs().setString("pic_url", "http://127.0.0.1:8080/storage/Profile/old.png");
    h.server().on(kDetailsPath).reply(Details{}.set("photo", photo).text());
    h.open();
    h.advance(0.5);
    EXPECT_EQ(prefs::pic_url.read(h.prefs()), "http://127.0.0.1:8080/storage/Profile/old.png");
    EXPECT_FALSE(h.logs().contains("Loading Profile Image: "));
  }
  HomeHarness h;
  const std::string address = "http://127.0.0.1:8080/storage/Profile/4711.png";
  h.server().on(kDetailsPath).reply(Details{}.set("photo", address).text());
  h.open();
  h.advance(0.5);
  EXPECT_EQ(prefs::pic_url.read(h.prefs()), address);
  // Both keys receive the full address; pic_name is not shortened to the file name.
  EXPECT_EQ(prefs::pic_name.read(h.prefs()), address);
  EXPECT_TRUE(h.logs().contains(LogLevel::Info, "Loading Profile Image: " + address));
}

TEST(PlayerData, ProcessingByNameAppliesAReplyTextAtOnce) {
  HomeHarness h;
  h.server().on(kDetailsPath).never();
  h.open();
  // With the server silent, only this call can change the labels, and it does so without a frame.
  // The default bonus of 30 still applies: 42 - 2 - 30 = 10.
  h.call("InitHome", "ProcessPlayerData", {Details{}.set("playcoin", 42).set("wincoin", 2).text()});
  EXPECT_EQ(h.text("WalletBalance"), "42");
  EXPECT_EQ(h.text("DepositBalance"), "10");
}

}  // namespace
}  // namespace pv::testing
