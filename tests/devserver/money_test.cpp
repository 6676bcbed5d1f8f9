// The money rules: fees come from the server's own figures, refusals leave nothing behind, and
// every balance equals the sum of its ledger rows, also under concurrent entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <thread>

#include "devserver/simulate.h"
#include "devserver_harness.h"

namespace devserver::testing {
namespace {

// Checks the money rules from outside: each test acts through the HTTP endpoints and the admin
// command, then reads back the balances and messages the server reports. Players come from
// newPlayer, which registers them and may add a deposit, so a test knows the exact balance it
// starts from. The tests that charge or pay coins end with expectLedgerHolds, which compares all
// balances with their ledger rows. The Harness is shared by the helpers of one test, while gtest
// builds a new fixture object, and so a new Harness, for the next.
class MoneyTest : public ::testing::Test {
 protected:
  MoneyTest() : h("money") {}

  // A fresh player: 25 signup bonus, plus a deposit through the admin command.
  std::string newPlayer(const std::string& mobile, int64_t deposit) {
    // Device token, email and name are all built from the mobile number, so players of one test
    // are given different numbers.
    Reply r = h.post("api/mobile/registration", {{"device_token", "t-" + mobile},
                                                 {"email", mobile + "@pitchvale.test"},
                                                 {"mobilenumber", mobile},
                                                 {"playername", "Player " + mobile},
                                                 {"refer_code", ""}});
    std::string id = r.json["playerid"];
    // A deposit of 0 skips the command and leaves the player with the 25 bonus alone.
    if (deposit > 0) admin({"credit", id, std::to_string(deposit)});
    return id;
  }
  // The full name is needed: inside the class, a plain admin would find this member and not the
  // free function.
  int admin(std::vector<std::string> args) { return devserver::testing::admin(h, std::move(args)); }
  // playcoin counts bonus and deposit together, so a deposit of 100 reads as 125. If the field is
  // missing, get throws and the test fails rather than seeing a zero.
  int64_t total(const std::string& player) {
    return h.post("api/player/details", {{"playerid", player}})
        .json["playerdata"][0]["playcoin"]
        .get<int64_t>();
  }
  // The fee defaults to 0 because the server must not rely on it; the concurrent test joins
  // contests with a stored fee of 20 this way.
  Reply join(const std::string& player, const std::string& fixture, const std::string& contest,
             const std::string& team, const std::string& fee = "0") {
    return h.post("api/fantasy/joincontest", {{"match_id", fixture},
                                              {"contest_id", contest},
                                              {"player_id", player},
                                              {"team_id", team},
                                              {"entry_fee", fee}});
  }
  // Finds the id by title, so tests need not know the ids in the data. Without a match the empty
  // string goes on to join as the contest id.
  std::string contestOf(const std::string& fixture, const std::string& title) {
    // The list is copied into a json of its own because the Reply is a temporary that may be gone
    // before the loop body runs; the copy lives as long as the loop.
    for (auto& c :
         nlohmann::json(h.post("api/fantasy/getcontest", {{"match_id", fixture}, {"playerid", "101"}})
                            .json["contestlist"]))
      if (c["title"] == title) return c["id"];
    return "";
  }
  // Every balance of every player equals its ledger rows.
  void expectLedgerHolds() {
    // The check command reports through its exit code, 0 when all is well, and its output is shown
    // only if the test fails.
    std::ostringstream out, err;
    EXPECT_EQ(runSimulate({"--data", h.dataDir().string(), "check"}, out, err, h.clock()), 0) << out.str();
  }
  // Writes the contest straight into the database, so a test can choose fee, spots and teams per
  // player freely.
  int64_t addContest(int64_t fixture, int64_t fee, int64_t spots, int64_t allowed) {
    Lease conn = h.db().lease();
    conn->run(
        "INSERT INTO contests (fixture_id, title, entry_fee, total_spots, teams_allowed) VALUES (?, 'Test', "
        "?, ?, ?)",
        fixture, fee, spots, allowed);
    // Read before the next INSERT, which would replace it with the id of the prize row.
    int64_t id = conn->lastInsertId();
    conn->run("INSERT INTO contest_prizes (contest_id, rank_from, rank_to, prize) VALUES (?, 1, 1, 100)", id);
    return id;
  }

  Harness h;
};

TEST_F(MoneyTest, ContestEntryChargesTheStoredFeeOnceAndRefusesWhatTheRulesForbid) {
  std::string p = newPlayer("9301000001", 100);  // 125 in all
  // Teams are numbered per player and fixture in the order they are saved, so the joins below name
  // these two as 1 and 2.
  ASSERT_EQ(h.postJson("api/fantasyteam/create", teamBody(h, p, "2")).status, 200);
  ASSERT_EQ(h.postJson("api/fantasyteam/create", teamBody(h, p, "2", 2, 3)).status, 200);
  std::string mega = contestOf("2", "Mega Contest");  // fee 49
  // The fee the client names is not what is charged.
  Reply first = join(p, "2", mega, "1", "1");
  ASSERT_EQ(first.status, 200) << first.body;
  // 76 is left. Had the client's fee of 1 been charged, it would be 124.
  EXPECT_EQ(total(p), 125 - 49);
  struct Refusal {
    std::string contest, team, message;
  };
  std::string h2h = contestOf("2", "Head to Head");      // one team per player, two spots
  std::string wta = contestOf("2", "Winner Takes All");  // fee 99
  ASSERT_EQ(join(p, "2", h2h, "1").status, 200);
  // Each row breaks one rule. Team 1 is already in mega, head-to-head already holds p's one team,
  // at most 76 coins remain against a fee of 99, only teams 1 and 2 were saved, and no contest has
  // the id 999.
  const std::vector<Refusal> refusals{
      {mega, "1", "Team Already Joined"}, {h2h, "2", "Team Limit Reached"},
      {wta, "1", "Insufficient Balance"}, {mega, "7", "Team Not Found"},
      {"999", "1", "Contest Not Found"},
  };
  // Taken after the head-to-head join, so that all five refusals together must leave this figure
  // unchanged.
  int64_t before = total(p);
  for (const Refusal& r : refusals) {
    Reply reply = join(p, "2", r.contest, r.team);
    EXPECT_GE(reply.status, 400) << r.message;
    EXPECT_EQ(reply.json["message"], r.message);
  }
  EXPECT_EQ(total(p), before);
  // Another player's team number names that player's own team, never p's.
  std::string q = newPlayer("9301000002", 0);
  // q has saved no team while p does have a number 2, so a lookup by number alone would find p's.
  // The missing team is also reported ahead of the balance, as q's 25 coins would not cover the
  // fee of 49.
  EXPECT_EQ(join(q, "2", mega, "2").json["message"], "Team Not Found");
  // A full contest: the head-to-head fills with a second player.
  std::string r2 = newPlayer("9301000003", 100);
  ASSERT_EQ(h.postJson("api/fantasyteam/create", teamBody(h, r2, "2")).status, 200);
  EXPECT_EQ(join(r2, "2", h2h, "1").status, 200);
  std::string r3 = newPlayer("9301000004", 100);
  ASSERT_EQ(h.postJson("api/fantasyteam/create", teamBody(h, r3, "2")).status, 200);
  // r3 has coins and a valid team, so the two spots taken by p and r2 are the only ground for
  // refusal.
  EXPECT_EQ(join(r3, "2", h2h, "1").json["message"], "Contest Full");
  expectLedgerHolds();
}

// Ten teams in five contests give fifty different entries, each allowed by itself. Only the
// balance limits them: 200 / 20 = 10 may pass, whichever threads come first. If checking and
// charging were separate steps, more could slip through.
TEST_F(MoneyTest, FiftyConcurrentEntriesChargeExactlyWhatTheBalanceCovers) {
  std::string p = newPlayer("9302000001", 175);  // 200 in all: ten entries of 20
  for (int t = 0; t < 10; ++t)
    ASSERT_EQ(h.postJson("api/fantasyteam/create", teamBody(h, p, "2", t % 11, (t + 1) % 11)).status, 200);
  std::vector<int64_t> contests;
  // Room for 1000 entries and ten teams per player keeps the spot and team limits out of the
  // result.
  for (int c = 0; c < 5; ++c) contests.push_back(addContest(2, 20, 1000, 10));

  // Sized in advance so that each thread writes only its own element and needs no lock.
  std::vector<int> statuses(50);
  std::vector<std::thread> threads;
  // i is captured by value because the loop goes on changing it while the threads run.
  for (int i = 0; i < 50; ++i)
    threads.emplace_back([&, i] {
      // i % 5 picks the contest and i / 5 + 1 the team, so no pair repeats: i = 37 joins contest
      // index 2 with team 8.
      Reply r =
          join(p, "2", std::to_string(contests[static_cast<std::size_t>(i % 5)]), std::to_string(i / 5 + 1));
      statuses[static_cast<std::size_t>(i)] = r.status;
    });
  // All threads must finish before the statuses and the balance are read.
  for (auto& t : threads) t.join();

  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 200), 10);
  // Forty answers of exactly 400 mean that the losing requests were refused in order and none
  // ended in a server error.
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 400), 40);
  EXPECT_EQ(total(p), 0);
  EXPECT_EQ(h.scalar("SELECT COUNT(*) FROM contest_entries WHERE player_id = ?", std::stoll(p)), 10);
  // One entry takes two rows. Neither the 25 bonus nor the 175 deposit divides by 20, so whichever
  // is spent first, one entry has to take 5 from the bonus and 15 from the deposit.
  EXPECT_EQ(
      h.scalar("SELECT COUNT(*) FROM ledger WHERE player_id = ? AND reason = 'contest_entry'", std::stoll(p)),
      10 + 1);
  expectLedgerHolds();
}

TEST_F(MoneyTest, TeamSavesFollowTheRulesAndOnlyTheSendersTeams) {
  std::string p = newPlayer("9303000001", 0);
  // A valid body that stays unchanged; each case below edits a copy, so one broken rule cannot
  // leak into the next case.
  nlohmann::json ok = teamBody(h, p, "1");
  struct Broken {
    const char* what;
    std::function<void(nlohmann::json&)> change;
    const char* message;
  };
  const std::vector<Broken> broken{
      {"ten players", [](nlohmann::json& b) { b["players"].erase(b["players"].size() - 1); },
       "Select Exactly 11 Players"},
      {"a player twice", [](nlohmann::json& b) { b["players"][2]["id"] = b["players"][3]["id"]; },
       "Invalid Player Selection"},
      {"a player of another fixture", [](nlohmann::json& b) { b["players"][2]["id"] = "5090"; },
       "Invalid Player Selection"},
      {"no captain", [](nlohmann::json& b) { b["players"][0]["captain"] = "no"; },
       "Select One Captain And One Vice Captain"},
      {"captain is vice-captain",
       [](nlohmann::json& b) {
         // Player 0 gives up the captaincy so that there is still just one captain; the fault is
         // that the same player holds both posts.
         b["players"][1]["captain"] = "yes";
         b["players"][0]["captain"] = "no";
         b["players"][1]["viceCaptain"] = "yes";
       },
       "Select One Captain And One Vice Captain"},
      {"no keeper, whatever the role text says",
       [](nlohmann::json& b) {
         // Has to run before the next line, which overwrites the id that is copied here.
         b["players"][0]["id"] = b["players"][4]["id"];  // a batsman in the keeper's place
         // Without this replacement the batsman would stand in the team twice and be refused as an
         // invalid selection instead.
         b["players"][4]["id"] = "5019";                 // and a bowler nobody picked for him
         // The text claims a keeper, so the expected refusal shows that roles come from the
         // server's own data.
         b["players"][0]["role"] = "Wicketkeeper";
       },
       "Team Needs Every Role"},
      {"unknown player", [](nlohmann::json& b) { b["user_id"] = "424242"; }, "User Not Exist !"},
      {"started fixture", [](nlohmann::json& b) { b["match_id"] = "4"; }, "Match Already Started"},
  };
  for (const Broken& b : broken) {
    SCOPED_TRACE(b.what);
    // The started fixture needs a body with its own players, or the selection might be refused
    // first. The std::string makes this a comparison of text, not of pointers.
    nlohmann::json body = b.what == std::string("started fixture") ? teamBody(h, p, "4") : ok;
    b.change(body);
    Reply r = h.postJson("api/fantasyteam/create", body);
    EXPECT_GE(r.status, 400);
    EXPECT_EQ(r.json["message"], b.message);
  }
  // All twenty saves must pass, which also shows that the refused bodies above stored no team
  // here. From n = 11 on the arguments repeat those of n = 0 onwards, so a team like an earlier
  // one is accepted.
  for (int n = 0; n < 20; ++n)
    ASSERT_EQ(h.postJson("api/fantasyteam/create", teamBody(h, p, "1", n % 11, (n + 3) % 11)).status, 200);
  // The untouched valid body, so only the limit can refuse it.
  Reply extra = h.postJson("api/fantasyteam/create", ok);
  EXPECT_EQ(extra.status, 400);
  EXPECT_EQ(extra.json["message"], "Maximum 20 Teams Allowed");

  // Updates change the sender's own team only: Aarav's team of the same number stays as it was.
  auto teamsOf = [&](const std::string& player) {
    return h.post("api/fantasyteam/getmyteam", {{"match_id", "1"}, {"user_id", player}}).json["data"];
  };
  nlohmann::json aarav = teamsOf("101");
  std::string teamId = teamsOf(p)[0]["id"];
  nlohmann::json update = teamBody(h, p, "1", 5, 6);
  update["team_id"] = teamId;
  EXPECT_EQ(h.postJson("api/fantasyteam/update", update).status, 200);
  std::string other = newPlayer("9303000002", 0);
  // The same team id under another sender: that player has no teams, so the server has to look
  // only among the sender's own.
  update["user_id"] = other;
  EXPECT_EQ(h.postJson("api/fantasyteam/update", update).json["message"], "Team Not Found");
  EXPECT_EQ(teamsOf("101"), aarav);
  // Entries close when the fixture starts.
  admin({"start-fixture", "1"});
  update["team_id"] = teamId;
  // user_id still names the second player, who has no such team. The answer is about the fixture,
  // so its state is checked before the team is looked up.
  EXPECT_EQ(h.postJson("api/fantasyteam/update", update).json["message"], "Match Already Started");
  EXPECT_EQ(join(p, "1", contestOf("1", "Mega Contest"), "1").json["message"], "Match Already Started");
}

TEST_F(MoneyTest, LeagueJoinChargesTheLeaguesFeeWhateverTheBid) {
  std::string p = newPlayer("9304000001", 15);  // 40 in all
  Reply joined =
      h.post("api/join/handleague", {{"league_id", "1"}, {"playerid", p}, {"bidamount", "1"}});  // fee 20
  // 40 - 20 leaves 20; charging the bid of 1 would have left 39.
  EXPECT_EQ(joined.json["notice"], "Coin Updated");
  EXPECT_EQ(joined.json["totalcoin"], 20);
  // The 20 coins left would pay the fee again, so it is the membership that refuses.
  EXPECT_EQ(
      h.post("api/join/handleague", {{"league_id", "1"}, {"playerid", p}, {"bidamount", "0"}}).json["notice"],
      "Already Joined");
  EXPECT_EQ(
      h.post("api/join/handleague", {{"league_id", "4"}, {"playerid", p}, {"bidamount", "0"}}).json["notice"],
      "Insufficient Balance");  // fee 50
  EXPECT_EQ(
      h.post("api/join/handleague", {{"league_id", "5"}, {"playerid", p}, {"bidamount", "0"}}).json["notice"],
      "League Closed");
  // None of the three refusals took anything.
  EXPECT_EQ(total(p), 20);
  // Takes the first league listed, so the check relies on league 1 heading this list.
  auto league =
      h.post("api/player/getleague", {{"status", "0"}, {"game", "2"}, {"playerid", p}}).json["leaguelist"][0];
  EXPECT_EQ(league["is_joined"], 1);
  expectLedgerHolds();
}

TEST_F(MoneyTest, WithdrawalsNeedAnApprovedCheckAndTheWinnings) {
  auto withdraw = [&](const std::string& player, const std::string& amount) {
    return h
        .post("api/amount/withdraw", {{"playerid", player},
                                      {"withdrawmethod", "bank"},
                                      {"requestAmount", amount},
                                      {"ifsc", "SBIN0001234"},
                                      {"wallet_number", ""},
                                      {"account_number", "123456789012"},
                                      {"bank_name", "Bank"}})
        .json["notice"];
  };
  std::string p = newPlayer("9305000001", 0);
  // The player now holds 325 in all, of which 300 are winnings. The refusal of 301 below therefore
  // shows that the bonus cannot be withdrawn.
  admin({"credit", p, "300", "--kind", "winnings"});
  // 150 is a valid amount, as its success after the approval shows, so only the missing check
  // stands in the way.
  EXPECT_EQ(withdraw(p, "150"), "KYC Not Approved");
  admin({"kyc", p, "approve"});
  const std::vector<std::pair<std::string, std::string>> refusals{{"0", "Invalid Amount"},
                                                                  {"-5", "Invalid Amount"},
                                                                  {"12.5", "Invalid Amount"},
                                                                  {"abc", "Invalid Amount"},
                                                                  {"50", "Minimum Withdrawal Is 100"},
                                                                  {"301", "Insufficient Winnings"}};
  for (auto& [amount, notice] : refusals) EXPECT_EQ(withdraw(p, amount), notice) << amount;
  EXPECT_EQ(withdraw(p, "150"), "Final Amount Update");
  // 100 meets the minimum and 150 winnings remain, so the open request is the reason.
  EXPECT_EQ(withdraw(p, "100"), "Already Requested");
  auto details = h.post("api/player/details", {{"playerid", p}}).json["playerdata"][0];
  // The amount leaves the winnings when it is requested, not when the operator decides.
  EXPECT_EQ(details["wincoin"], 150);
  // Refused by the operator: the amount comes back and a new request may follow.
  int64_t id = h.scalar("SELECT id FROM withdrawals WHERE player_id = ?", std::stoll(p));
  admin({"withdrawal", std::to_string(id), "reject"});
  EXPECT_EQ(h.post("api/player/details", {{"playerid", p}}).json["playerdata"][0]["wincoin"], 300);
  // The full 300 is available only because the rejected 150 came back.
  EXPECT_EQ(withdraw(p, "300"), "Final Amount Update");
  auto history = h.post("api/player/wthhistory", {{"playerid", p}}).json["gamedata"];
  // Two rows for all the attempts above, newest first: the open request has status 0, the rejected
  // one 2.
  ASSERT_EQ(history.size(), 2u);
  EXPECT_EQ(history[0]["status"], "0");
  EXPECT_EQ(history[1]["status"], "2");
  expectLedgerHolds();
}

TEST_F(MoneyTest, CouponsCreditOncePerPlayerAndWinsOnlyWhatTheServerRecorded) {
  std::string p = newPlayer("9306000001", 0);
  auto coupon = [&](const std::string& player, const std::string& code) {
    return h.post("api/checkcoupon", {{"playerid", player}, {"code", code}})
        .json["message"]
        .get<std::string>();
  };
  // Spaces around the code and lower case are accepted.
  EXPECT_EQ(coupon(p, " welcome50 "), "Coupon Applied Successfully! ₹50 bonus added");
  EXPECT_EQ(coupon(p, "WELCOME50"), "Coupon Already Used");
  EXPECT_EQ(coupon(p, "SUMMER20"), "Coupon Expired");
  EXPECT_EQ(coupon(p, "FREE1000"), "Invalid Coupon Code");
  // The same code works for another player, so its use is recorded per player.
  EXPECT_EQ(coupon(newPlayer("9306000002", 0), "WELCOME50"), "Coupon Applied Successfully! ₹50 bonus added");
  // 25 signup bonus + 50 from the coupon; the three refused codes added nothing.
  EXPECT_EQ(h.post("api/player/details", {{"playerid", p}}).json["playerdata"][0]["refrelCoin"], 75);

  auto report = [&](const std::string& amount) {
    return h
        .post("api/gameplay/status",
              {{"playerid", p}, {"winamount", amount}, {"status", "win"}, {"wintype", "player"}})
        .json["notice"];
  };
  // No match is on record yet, so a claim alone pays nothing.
  EXPECT_EQ(report("500"), "No Win To Update");
  admin({"credit", p, "20"});
  admin({"match", p, "--bid", "20", "--win", "36"});
  // The claim has to equal the recorded 36. A wrong amount does not use up the win, as the next
  // line still succeeds.
  EXPECT_EQ(report("500"), "No Win To Update");
  EXPECT_EQ(report("36"), "User Win Status Update");
  EXPECT_EQ(report("36"), "No Win To Update");
  // The win counts once; paying the repeated report as well would give 72.
  EXPECT_EQ(h.post("api/player/details", {{"playerid", p}}).json["playerdata"][0]["wincoin"], 36);
  expectLedgerHolds();
}

TEST_F(MoneyTest, ThePaymentPageCreditsTheDepositWhenCompletedAndOnlyOnce) {
  std::string p = newPlayer("9307000001", 0);
  // Decoded, the amount is 250 with a space on either side and the name is X after a bold tag.
  Reply page = h.get("payments/index.php?Player_ID=" + p + "&amount=%20250%20&name=%3Cb%3EX&email=&phone=");
  ASSERT_EQ(page.status, 200);
  EXPECT_NE(page.body.find("&#8377;250"), std::string::npos);
  EXPECT_NE(page.body.find("action=\"/payment/success\""), std::string::npos);
  EXPECT_NE(page.body.find("action=\"/payment/failed\""), std::string::npos);
  EXPECT_EQ(page.body.find("<b>X"), std::string::npos);  // the name is shown as text, not markup
  // 16 is the length of the marker text, so at stands on the first character of the transaction
  // id, which runs to the next quote.
  std::size_t at = page.body.find("name=txn value=\"") + 16;
  std::string txn = page.body.substr(at, page.body.find('"', at) - at);
  // Opening the page credits nothing yet; the 250 arrives with the success call, 25 + 250 = 275.
  EXPECT_EQ(total(p), 25);
  EXPECT_EQ(h.post("payment/success", {{"txn", txn}}).status, 200);
  EXPECT_EQ(total(p), 275);
  // Neither a repeated success nor a late failure may change a completed payment.
  h.post("payment/success", {{"txn", txn}});
  h.post("payment/failed", {{"txn", txn}});
  EXPECT_EQ(total(p), 275);
  // One amount too low, one that is no number and one too high; 40 is accepted below.
  for (const char* bad : {"9", "abc", "100001"})
    EXPECT_EQ(h.get("payments/index.php?Player_ID=" + p + "&amount=" + std::string(bad)).status, 400) << bad;
  Reply second = h.get("payments/index.php?Player_ID=" + p + "&amount=40");
  at = second.body.find("name=txn value=\"") + 16;
  h.post("payment/failed", {{"txn", second.body.substr(at, second.body.find('"', at) - at)}});
  EXPECT_EQ(total(p), 275);
  auto deposits = h.post("api/player/trxhistory", {{"playerid", p}}).json["gamedata"];
  ASSERT_EQ(deposits.size(), 2u);
  // A set makes the check independent of the order of the history. With two rows, it holds only if
  // there is one of each state.
  std::set<std::string> states{deposits[0]["status"], deposits[1]["status"]};
  EXPECT_EQ(states, (std::set<std::string>{"Success", "Failed"}));
  expectLedgerHolds();
}

}  // namespace
}  // namespace devserver::testing
