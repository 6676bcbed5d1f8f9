/*
 * Checks the contest screens against scripted server replies on a simulated clock: the list of
 * contests, the choice of teams to enter, the joining itself, and the prize table and leaderboard.
 * The Contests helper opens the app and loads a list; tests then tap rows by path, let time pass
 * so that replies arrive, and read back widgets, preferences, logs and the requests sent. A reply
 * has to be set before the tap that asks for it, and time must be advanced before its effect can
 * be seen.
 */
#include "FantasyHarness.h"
#include "fantasy/FantasyContestDetailsManager.h"
#include "fantasy/FantasyContestManager.h"
#include "fantasy/FantasyTeamJoinManager.h"

namespace pv::testing {
namespace {

// These name the holders of list rows. A path goes on with the row and then the child, both
// counted from zero, so kContests + "/0/7" is the join button of the first contest.
constexpr std::string_view kContests = "FantasyContestManager.contestlistitemHolder";
constexpr std::string_view kChoice = "FantasyTeamJoinManager.teamlistiteamholder";
constexpr std::string_view kPool = "FantasyContestDetailsManager.poollistitemHolder";
constexpr std::string_view kBoard = "FantasyContestDetailsManager.ranklistitemholder";

// Every field is a text, as the reply sends it, so a test can put "null", "" or "many" where a
// number is expected. The defaults describe a contest that can be joined, and a test names just
// the fields it is about.
struct ContestData {
  std::string id = "301";
  std::string fee = "49";
  std::string joined = "37";
  std::string total = "50";
  std::string allowed = "3";
  std::string firstPrize = "5000";
  std::string isJoined = "0";
};

std::string contestsReply(const std::vector<ContestData>& contests) {
  Json list = Json::array();
  for (const auto& c : contests)
    list.push_back({{"id", c.id},
                    {"title", "Mega Contest " + c.id},
                    {"prizepool", "₹10,000"},
                    {"entry_fee", c.fee},
                    {"joined_players", c.joined},
                    {"total_players", c.total},
                    {"teams_allowed", c.allowed},
                    {"firstprize", c.firstPrize},
                    {"is_joined", c.isJoined}});
  return Json{{"message", "Contest Fetched"}, {"contestlist", list}}.dump();
}

// The team choice's reply: the player's teams, those in `entered` already in the contest.
std::string choiceReply(int teams, const std::vector<int>& entered) {
  // Team i gets the identifier 5000 + i but the team number i, so a test can tell which of the two
  // an entry sends. The captain is player 103, hence the "C: Virat Kohli" in the rows.
  const auto squad = standardSquad();
  Json data = Json::array();
  for (int i = 1; i <= teams; ++i) {
    Json team = savedTeam(std::to_string(5000 + i), std::to_string(i), squad, "103", "108");
    // The list holds team numbers, not row indexes: {2} marks the second row, which is box(1).
    team["is_joined"] = std::find(entered.begin(), entered.end(), i) != entered.end() ? "1" : "0";
    data.push_back(team);
  }
  return Json{{"joined_count", std::to_string(entered.size())}, {"data", data}}.dump();
}

struct Contests {
  FantasyHarness h;
  // Replies and the match identifier are put in place before the app opens. The 1001 written here
  // comes back as match_id in later requests. The status decides whether the full list or just the
  // joined contests are shown.
  explicit Contests(const std::vector<ContestData>& list, const std::string& status = "fixture") {
    h.server().on("api/fixtures/by-status").reply(fixtureReply({}));
    h.server().on("api/fantasy/getcontest").reply(contestsReply(list));
    prefs::FANID.write(h.prefs(), "1001");
    h.open();
    h.controller<FantasyContestManager>().GetFantasyContest(status);
    h.advance(0.2);
    // The list was loaded by a direct call and not by walking through the screens, so its panel
    // has to be shown before rows are tapped.
    showWithParents(h.get("ContestsPanel"));
  }
  // Child 3 of a choice row is its tick box. It is looked up at each call, so after a reload it
  // finds the row that stands there now.
  Toggle& box(std::size_t row) {
    return h.get<Toggle>(std::string(kChoice) + "/" + std::to_string(row) + "/3");
  }
  // Opens the team choice of the contest row with the given reply.
  void openChoice(std::size_t contestRow, const std::string& reply) {
    h.server().on("api/fantasyteam/getmyteambycontest").reply(reply);
    h.tap(std::string(kContests) + "/" + std::to_string(contestRow) + "/7");
    h.advance(0.3);
  }
};

TEST(ContestList, TheFillIsSinglePrecisionCutTowardZero) {
  // 57 of 100 is the telling case: 57 / 100 * 100 in double precision falls just under 57 and
  // would be cut to 56, while single precision rounds back to 57. 2 of 3 gives 66 and not 67, so
  // the rest is dropped. An empty contest size gives 0 instead of a division by zero, and 120 of
  // 100 is not capped.
  const std::tuple<int, int, int> cases[] = {{37, 50, 74}, {1, 3, 33}, {2, 3, 66},      {57, 100, 57},
                                             {5, 0, 0},    {0, 0, 0},  {120, 100, 120}, {100, 100, 100}};
  for (auto [joined, total, fill] : cases) {
    SCOPED_TRACE(std::to_string(joined) + " of " + std::to_string(total));
    EXPECT_EQ(fantasy::contestFill(joined, total), fill);
  }
}

TEST(ContestList, RowsShowThePrizeFiguresTheFillAndTheFee) {
  // A first prize of "null" or an empty one must show as 0, while "2,500" keeps its comma because
  // it is passed on as text. The fee "9.50" likewise keeps its last zero.
  Contests c({{.id = "301", .fee = "49", .joined = "57", .total = "100", .firstPrize = "null"},
              {.id = "302", .fee = "9.50", .joined = "2", .total = "3", .firstPrize = ""},
              {.id = "303", .firstPrize = "2,500"}});
  EXPECT_EQ(c.h.lastField("api/fantasy/getcontest", "match_id"), "1001");
  EXPECT_EQ(c.h.lastField("api/fantasy/getcontest", "playerid"), "7");
  ASSERT_EQ(c.h.rows(kContests), 3u);
  Widget& first = c.h.row(kContests, 0);
  // The title and the join label lie one level deeper, as part 0 of child 0 and of child 7; the
  // figures are direct parts of the row.
  EXPECT_EQ(c.h.partText(*first.child(0), 0), "Mega Contest 301");
  EXPECT_EQ(c.h.partText(first, 1), "₹10,000");
  EXPECT_EQ(c.h.partText(first, 2), "3 MT");
  EXPECT_EQ(c.h.partText(first, 3), "1ST 0");
  EXPECT_EQ(c.h.partText(first, 4), "100 Total");
  EXPECT_EQ(c.h.partText(first, 5), "57 Joined");
  EXPECT_EQ(dynamic_cast<ProgressBar*>(first.child(6))->value(), 57.0f);
  EXPECT_EQ(c.h.partText(*first.child(7), 0), "Join 49");
  Widget& second = c.h.row(kContests, 1);
  EXPECT_EQ(c.h.partText(second, 3), "1ST 0");
  EXPECT_EQ(dynamic_cast<ProgressBar*>(second.child(6))->value(), 66.0f);
  EXPECT_EQ(c.h.partText(*second.child(7), 0), "Join 9.50");
  EXPECT_EQ(c.h.partText(c.h.row(kContests, 2), 3), "1ST 2,500");
  EXPECT_TRUE(c.h.logs().contains("IS JOINED0"));
}

TEST(ContestList, AFixtureOfThePlayersListShowsOnlyJoinedContestsWithNoWorkingJoin) {
  Contests c({{.id = "301", .isJoined = "0"}, {.id = "302", .isJoined = "2"}, {.id = "303", .isJoined = "1"}},
             "live");
  // With the status "live", the contest marked "0" drops out. The mark "2" counts as joined just
  // like "1", so row 0 is contest 302.
  ASSERT_EQ(c.h.rows(kContests), 2u);
  EXPECT_EQ(c.h.partText(*c.h.row(kContests, 0).child(0), 0), "Mega Contest 302");
  Widget& join = *c.h.row(kContests, 0).child(7);
  EXPECT_FALSE(join.available());
  c.h.tap(std::string(kContests) + "/0/7");
  EXPECT_FALSE(c.h.shown("MyTeamsWindow"));
  // The row itself still opens the prize table.
  c.h.server().on("api/fantasy/getpool").reply(R"({"contestpool": []})");
  // Row 1 of the shortened list is contest 303, so the tap must use the contest behind the visible
  // row and not its place in the reply.
  c.h.tap(std::string(kContests) + "/1/1");
  c.h.advance(0.2);
  EXPECT_TRUE(c.h.shown("COntestDetailsWindow"));
  EXPECT_EQ(c.h.lastField("api/fantasy/getpool", "contest_id"), "303");
}

TEST(ContestList, AnEntryCountThatIsNoNumberStopsTheListAtThatContest) {
  Contests c({{.id = "301"}, {.id = "302", .joined = "many"}, {.id = "303"}});
  // The row of contest 302 already exists when its count fails to parse, so it is counted. The
  // error ends the task, and contest 303 is not reached.
  EXPECT_EQ(c.h.rows(kContests), 2u);
  EXPECT_TRUE(c.h.logs().contains(LogLevel::Error, "Task ended by an error"));
}

TEST(TeamChoice, TheJoinButtonOpensTheChoiceOfThatContest) {
  Contests c({{.id = "301", .fee = "49", .allowed = "3"}});
  c.openChoice(0, choiceReply(3, {}));
  // The tap stores the contest and its fee in the preferences, which carry them to the team
  // choice.
  EXPECT_EQ(prefs::CONTEST_ID.read(c.h.prefs()), "301");
  EXPECT_EQ(prefs::CONTEST_ENTRY.read(c.h.prefs()), "49");
  EXPECT_TRUE(c.h.shown("MyTeamsWindow"));
  EXPECT_EQ(c.h.lastField("api/fantasyteam/getmyteambycontest", "contest_id"), "301");
  EXPECT_EQ(c.h.lastField("api/fantasyteam/getmyteambycontest", "user_id"), "7");
  EXPECT_EQ(c.h.lastField("api/fantasyteam/getmyteambycontest", "match_id"), "1001");
  ASSERT_EQ(c.h.rows(kChoice), 3u);
  EXPECT_EQ(c.h.partText(c.h.row(kChoice, 0), 0), "Team 1");
  EXPECT_EQ(c.h.partText(c.h.row(kChoice, 0), 1), "C: Virat Kohli");
  // With no team ticked there is nothing to join, so the button is locked and the sum stands at
  // zero.
  EXPECT_FALSE(c.h.get("Join").available());
  EXPECT_EQ(c.h.text("btnText"), "Join ₹0.00");
}

TEST(TeamChoice, ThreeTeamsAtFortyNineCostExactlyTheBalanceOf147) {
  // Three entries at 49 cost 147. A balance equal to the cost must be enough, and one coin less
  // must not.
  for (int balance : {147, 146}) {
    SCOPED_TRACE(balance);
    Contests c({{.id = "301", .fee = "49", .allowed = "5"}});
    c.h.server().on("api/fantasy/joincontest").reply(R"({"message": "Contest Joined"})");
    c.openChoice(0, choiceReply(4, {}));
    c.h.session().TotalCoins = balance;
    // Row 1 is left out on purpose: the ticked rows 0, 2 and 3 are the teams 1, 3 and 4, so a
    // mix-up of row index and team number would show.
    for (std::size_t i : {0u, 2u, 3u})
      c.h.toggle(std::string(kChoice) + "/" + std::to_string(i) + "/3", true);
    EXPECT_EQ(c.h.text("btnText"), "Join ₹147.00");
    EXPECT_FLOAT_EQ(c.h.controller<FantasyTeamJoinManager>().total(), 147.0f);
    c.h.tap("Join");
    c.h.advance(1.0);
    if (balance == 147) {
      auto entries = c.h.server().requestsTo("api/fantasy/joincontest");
      ASSERT_EQ(entries.size(), 3u);
      const char* teams[] = {"1", "3", "4"};
      for (std::size_t i = 0; i < 3; ++i) {
        // The fields are copied into a map to look them up by name. A field that was not sent
        // reads as an empty text and fails the comparison.
        std::map<std::string, std::string> f(entries[i]->request.fields.begin(),
                                             entries[i]->request.fields.end());
        EXPECT_EQ(f["team_id"], teams[i]);
        // An entry carries the fee for one team, not the sum on the button.
        EXPECT_EQ(f["entry_fee"], "49");
        EXPECT_EQ(f["contest_id"], "301");
        EXPECT_EQ(f["match_id"], "1001");
        EXPECT_EQ(f["player_id"], "7");
      }
      // Entries go out one after another with at least 0.2 seconds between them. The tiny
      // allowance covers rounding in the clock's arithmetic.
      EXPECT_GE(entries[1]->sentAt - entries[0]->sentAt, 0.2 - 1e-9);
      EXPECT_GE(entries[2]->sentAt - entries[1]->sentAt, 0.2 - 1e-9);
      EXPECT_EQ(c.h.text("FantasyAlertText"), "Successfully joined Teams: 1, 3, 4");
      EXPECT_FALSE(c.h.shown("MyTeamsWindow"));
    } else {
      // The balance is checked before anything is sent, so a refusal leaves no team entered, and
      // the choice stays open for a change.
      EXPECT_EQ(c.h.server().countTo("api/fantasy/joincontest"), 0u);
      EXPECT_EQ(c.h.text("FantasyAlertText"), "Insufficient Balance");
      EXPECT_TRUE(c.h.shown("MyTeamsWindow"));
    }
    EXPECT_TRUE(c.h.shown("FantasyAlertWindow"));
  }
}

TEST(TeamChoice, AnAllowanceOfThreeWithOneEnteredLetsTwoMoreBeTicked) {
  Contests c(std::vector<ContestData>{{.id = "301", .allowed = "3"}});
  c.openChoice(0, choiceReply(5, {2}));
  // Three teams allowed less the one already entered leaves two. The entered team shows as ticked
  // but locked, and it adds nothing to the sum.
  EXPECT_EQ(c.h.controller<FantasyTeamJoinManager>().allowance(), 2);
  EXPECT_TRUE(c.box(1).isOn());
  EXPECT_FALSE(c.box(1).available());
  c.box(0).tap();
  c.box(3).tap();
  EXPECT_EQ(c.h.text("btnText"), "Join ₹98.00");
  // Two ticks use up the allowance, so the remaining free boxes lock.
  EXPECT_FALSE(c.box(2).available());
  EXPECT_FALSE(c.box(4).available());
  // Unticking one does not open the boxes locked at the limit again.
  c.box(3).tap();
  EXPECT_EQ(c.h.text("btnText"), "Join ₹49.00");
  EXPECT_FALSE(c.box(2).available());
  // The box just unticked stays usable, so the player can take the same team back.
  EXPECT_TRUE(c.box(3).available());
  EXPECT_TRUE(c.h.get("Join").available());
}

TEST(TeamChoice, AnAllowanceUsedUpLeavesNothingToTick) {
  Contests c(std::vector<ContestData>{{.id = "301", .allowed = "2"}});
  c.openChoice(0, choiceReply(3, {1, 3}));
  EXPECT_EQ(c.h.controller<FantasyTeamJoinManager>().allowance(), 0);
  // Both places are taken by teams 1 and 3, so even team 2, which is not entered, is locked.
  for (std::size_t i = 0; i < 3; ++i) EXPECT_FALSE(c.box(i).available()) << i;
  c.box(1).tap();
  EXPECT_FALSE(c.box(1).isOn());
  EXPECT_FALSE(c.h.get("Join").available());
}

TEST(TeamChoice, WhenOneEntryFailsTheMessageNamesOnlyTheFailedTeams) {
  Contests c(std::vector<ContestData>{{.id = "301", .fee = "10"}});
  c.h.session().TotalCoins = 1000;
  // The replies are used in order: the first answers team 1, the second team 2. Success goes by
  // the status and not by the message, so "Already joined" with 200 counts as joined.
  c.h.server()
      .on("api/fantasy/joincontest")
      .reply(200, R"({"message": "Already joined"})")
      .reply(400, R"({"message": "Contest Full"})");
  c.openChoice(0, choiceReply(2, {}));
  c.box(0).tap();
  c.box(1).tap();
  c.h.tap("Join");
  c.h.advance(1.0);
  // With a mixed result the alert leaves out team 1, which did get in; the log keeps the server's
  // reply for both.
  EXPECT_EQ(c.h.text("FantasyAlertText"), "Join failed for Teams: 2");
  EXPECT_TRUE(c.h.logs().contains(LogLevel::Info, R"(Joined Team 1: {"message": "Already joined"})"));
  EXPECT_TRUE(c.h.logs().contains(LogLevel::Error, R"(Join failed for Team 2: {"message": "Contest Full"})"));
}

TEST(TeamChoice, TheChoiceIsHeldWhileEntriesGoOutAndNothingChangesWhatTheySend) {
  Contests c({{.id = "301", .fee = "10", .allowed = "5"}, {.id = "302", .fee = "99", .allowed = "5"}});
  c.h.session().TotalCoins = 1000;
  // The delay keeps the first entry unanswered when the state is checked 0.1 seconds after the
  // tap.
  c.h.server().on("api/fantasy/joincontest").reply(R"({"message": "Contest Joined"})").delay(0.3);
  c.openChoice(0, choiceReply(4, {}));
  c.box(0).tap();
  c.box(1).tap();
  c.h.tap("Join");
  c.h.advance(0.1);
  EXPECT_FALSE(c.h.get("Join").available());
  for (std::size_t i = 0; i < 4; ++i) EXPECT_FALSE(c.box(i).available()) << i;
  // A second tap during the run must not start another round; the count of two entries further
  // down proves it.
  c.h.tap("Join");
  c.box(2).tap();
  EXPECT_FALSE(c.box(2).isOn());
  // Another contest's join during the pauses lists its own teams, held as well.
  showWithParents(c.h.get("ContestsPanel"));
  c.h.server().on("api/fantasyteam/getmyteambycontest").reply(choiceReply(4, {}));
  // Opening contest 302 brings in another contest and a fee of 99. The entries must still carry
  // 301 and 10, so they have to use the values held when the joining began.
  c.h.tap(std::string(kContests) + "/1/7");
  c.h.advance(0.3);
  EXPECT_FALSE(c.h.get("Join").available());
  EXPECT_FALSE(c.box(0).available());
  c.h.advance(2.0);
  auto entries = c.h.server().requestsTo("api/fantasy/joincontest");
  ASSERT_EQ(entries.size(), 2u);
  for (const auto* entry : entries) {
    std::map<std::string, std::string> f(entry->request.fields.begin(), entry->request.fields.end());
    EXPECT_EQ(f["contest_id"], "301");
    EXPECT_EQ(f["entry_fee"], "10");
  }
  EXPECT_EQ(c.h.text("FantasyAlertText"), "Successfully joined Teams: 1, 2");
  // Once the last entry is answered the hold is lifted, and the boxes of the list now shown can be
  // used.
  EXPECT_FALSE(c.h.controller<FantasyTeamJoinManager>().joining());
  EXPECT_TRUE(c.box(0).available());
}

TEST(TeamChoice, TheLatestLoadOfTheChoiceWins) {
  Contests c({{.id = "301"}, {.id = "302"}});
  // The reply is held for 0.4 seconds, so the second tap, 0.1 seconds later, comes while the first
  // load is still out.
  c.h.server().on("api/fantasyteam/getmyteambycontest").reply(choiceReply(3, {})).delay(0.4);
  c.h.tap(std::string(kContests) + "/0/7");
  c.h.advance(0.1);
  showWithParents(c.h.get("ContestsPanel"));
  c.h.tap(std::string(kContests) + "/1/7");
  c.h.advance(1.0);
  // Three rows and not six: the rows of the overtaken load must not be added to those of the later
  // one.
  EXPECT_EQ(c.h.rows(kChoice), 3u);
  EXPECT_EQ(prefs::CONTEST_ID.read(c.h.prefs()), "302");
}

TEST(ContestDetails, BandsReadAsOneRankOrARangeComparedAsTexts) {
  Contests c({{.id = "301"}});
  // The last band has equal numbers but different texts, "1" and "01", so it reads as a range; a
  // comparison by value would give a single rank.
  c.h.server()
      .on("api/fantasy/getpool")
      .reply(R"({"contestpool": [{"rank_from": "1", "rank_to": "1", "prize_amount": "5000"},
                                 {"rank_from": "2", "rank_to": "5", "prize_amount": "1000"},
                                 {"rank_from": "1", "rank_to": "01", "prize_amount": "50"}]})");
  c.h.tap(std::string(kContests) + "/0/1");
  c.h.advance(0.2);
  EXPECT_EQ(c.h.controller<FantasyContestDetailsManager>().contestID(), "301");
  ASSERT_EQ(c.h.rows(kPool), 3u);
  EXPECT_EQ(c.h.partText(c.h.row(kPool, 0), 0), "Rank 1");
  EXPECT_EQ(c.h.partText(c.h.row(kPool, 0), 1), "₹5000");
  EXPECT_EQ(c.h.partText(c.h.row(kPool, 1), 0), "Rank 2 - 5");
  EXPECT_EQ(c.h.partText(c.h.row(kPool, 2), 0), "Rank 1 - 01");
}

TEST(ContestDetails, ThePlayersTeamsHeadTheLeaderboardTintedAndKeepTheirRanks) {
  Contests c({{.id = "301"}});
  Json board = Json::array();
  for (int rank = 1; rank <= 10; ++rank) {
    // The player's own teams stand at ranks 4 and 9, and rank / 4 in whole numbers gives them the
    // team numbers 1 and 2. Points fall by ten a rank from 890.
    const bool own = rank == 4 || rank == 9;
    board.push_back({{"player_id", own ? "7" : std::to_string(100 + rank)},
                     {"team_id", std::to_string(own ? rank / 4 : 1)},
                     {"fantasy_points", std::to_string(900 - rank * 10)},
                     {"winamount", rank <= 3 ? "500" : "0"}});
  }
  // This identifier is the number 7 and not the text "7", so the row must stay in its place and
  // without the tint.
  board.push_back({{"player_id", 7}, {"team_id", "5"}, {"fantasy_points", "1"}, {"winamount", 0}});
  c.h.server().on("api/fantasy/leaderboard").reply(Json{{"leagueleaderboard", board}}.dump());
  c.h.server().on("api/fantasy/getpool").reply(R"({"contestpool": []})");
  // The details are opened first because they set the contest that the leaderboard asks for when
  // its tab is switched on.
  c.h.tap(std::string(kContests) + "/0/1");
  c.h.toggle("LeaderboardTab", true);
  c.h.advance(0.2);
  EXPECT_EQ(c.h.lastField("api/fantasy/leaderboard", "contest_id"), "301");
  ASSERT_EQ(c.h.rows(kBoard), 11u);
  // The own teams move to the top in their order, but their labels keep the ranks of the reply,
  // and so do the rows below them.
  const std::vector<std::string> order = {"Rank 4. Team 1 (7)",   "Rank 9. Team 2 (7)",
                                          "Rank 1. Team 1 (101)", "Rank 2. Team 1 (102)",
                                          "Rank 3. Team 1 (103)", "Rank 5. Team 1 (105)"};
  for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(c.h.partText(c.h.row(kBoard, i), 0), order[i]);
  // A player identifier that is a number is not the player's own.
  EXPECT_EQ(c.h.partText(c.h.row(kBoard, 10), 0), "Rank 11. Team 5 (7)");
  EXPECT_EQ(c.h.partText(c.h.row(kBoard, 2), 1), "Win ₹500    Points: 890 pts");
  const Color tint{1, 0.9019608f, 0.5882353f, 1};
  EXPECT_EQ(c.h.row(kBoard, 0).color(), tint);
  EXPECT_EQ(c.h.row(kBoard, 1).color(), tint);
  EXPECT_NE(c.h.row(kBoard, 2).color(), tint);
  EXPECT_NE(c.h.row(kBoard, 10).color(), tint);
}

TEST(ContestDetails, ALeaderboardRowShowsThatPlayersTeamByItsBareNumber) {
  Contests c({{.id = "301"}});
  c.h.server()
      .on("api/fantasy/leaderboard")
      .reply(R"({"leagueleaderboard": [{"player_id": "88", "team_id": "3", "fantasy_points": "410",
                                        "winamount": "250"}]})");
  // The reply holds no team, so the title checked below must come from the leaderboard row itself.
  c.h.server().on("api/fantasyteam/teambyid").reply(R"({"data": {}})");
  // The contest is set directly on the controller, which takes the place of opening the details
  // from the list.
  c.h.controller<FantasyContestDetailsManager>().setContestID("301");
  c.h.controller<FantasyContestDetailsManager>().GetLeaderBoard();
  c.h.advance(0.2);
  showWithParents(c.h.get("LeaderboardPanel"));
  c.h.tap(std::string(kBoard) + "/0");
  c.h.advance(0.2);
  EXPECT_TRUE(c.h.shown("GroundWindow"));
  EXPECT_EQ(c.h.text("teamno_txt"), "Team 3 (88)");
  EXPECT_EQ(c.h.lastField("api/fantasyteam/teambyid", "team_id"), "3");
  EXPECT_EQ(c.h.lastField("api/fantasyteam/teambyid", "player_id"), "88");
  EXPECT_EQ(c.h.lastField("api/fantasyteam/teambyid", "match_id"), "1001");
}

}  // namespace
}  // namespace pv::testing
