/*
 * Follows the team builder from the squad list through the choice of eleven and the captain step
 * to the saved team. Builder opens it as a user would, and the tests then tap boxes and read
 * labels, buttons and request bodies. Both steps fill the same container: 22 rows while choosing,
 * the chosen players after NextBtn, so a row index means something else after that tap. In a row,
 * child 6 is the select box, 7 the captain mark, 8 the vice-captain mark and 9 the player id.
 * EditTeam enters the same path with players already ticked and ends in an update instead of a
 * create.
 */
#include "FantasyHarness.h"
#include "fantasy/FantasyPlayerManager.h"
#include "fantasy/Roles.h"

namespace pv::testing {
namespace {

using fantasy::Role;
constexpr std::string_view kSquad = "FantasyPlayerManager.ludolistitemHolder";

// The builder opened from the create button of the details window, on a squad the test chooses.
struct Builder {
  FantasyHarness h;
  // The replies and FANID must be in place before the tap, which sends the squad request with that
  // id. The details window is never opened here, so the create button is first shown together with
  // its parents. The empty my-teams reply serves the reload that follows a save.
  explicit Builder(const std::vector<SquadPlayer>& squad = standardSquad()) {
    h.server().on("api/fixtures/by-status").reply(fixtureReply({}));
    h.server().on("api/squad/by-id").reply(squadReply(squad));
    h.server().on("api/fantasyteam/getmyteam").reply(savedTeamsReply({}));
    prefs::FANID.write(h.prefs(), "1001");
    h.open();
    showWithParents(h.get("CreateTeamBtn"));
    h.tap("CreateTeamBtn");
    h.advance(0.3);
  }
  FantasyPlayerManager& builder() { return h.controller<FantasyPlayerManager>(); }

  // Finds a row by the id in child 9, whether the role filter shows it or not. The result is null
  // for a player who is not listed, and must not be kept across a rebuild of the list.
  Widget* rowOf(const std::string& playerId) {
    for (const auto& row : h.get(kSquad).children())
      if (h.partText(*row, 9) == playerId) return row.get();
    return nullptr;
  }
  // A person's tap on the select box, whatever the filter shows.
  void pick(const std::string& playerId) {
    Widget* row = rowOf(playerId);
    ASSERT_TRUE(row) << playerId;
    // The row may be hidden by the role filter, so it is shown for the tap and then put back,
    // which leaves the filter's result intact for later checks. The tap flips the box: picking the
    // same player twice drops him again.
    const bool shown = row->active();
    row->setActive(true);
    row->child(6)->tap();
    row->setActive(shown);
  }
  void pickAll(const std::vector<std::string>& ids) {
    for (const auto& id : ids) pick(id);
  }
  // Keepers, batsmen, all-rounders, bowlers, in the order the expected lists use.
  std::vector<std::string> labels() {
    return {h.text("wk_text"), h.text("batsman_txt"), h.text("all_txt"), h.text("ball_txt")};
  }
  // Position 7 is the captain mark and 8 the vice-captain mark. The toggle is looked up by path on
  // each call, so it is found again after the rows change.
  Toggle& mark(std::size_t row, std::size_t position) {
    return h.get<Toggle>(std::string(kSquad) + "/" + std::to_string(row) + "/" + std::to_string(position));
  }
};

// Eleven under the rules, chosen bowlers first so the order of the body cannot come from the taps.
const std::vector<std::string> kValidTeam = {"210", "108", "209", "109", "208", "206",
                                             "106", "202", "103", "102", "101"};

TEST(TeamBuilder, TheSquadLoadFillsRowsLineUpsAndSideTintsAndShowsTheKeepers) {
  Builder b;
  EXPECT_EQ(b.h.lastField("api/squad/by-id", "id"), "1001");
  ASSERT_EQ(b.h.rows(kSquad), 22u);
  EXPECT_TRUE(b.h.shown("createteamWindow"));
  Widget& pant = *b.rowOf("101");
  EXPECT_EQ(b.h.partText(pant, 1), "Rishabh Pant");
  EXPECT_EQ(b.h.partText(pant, 2), "Wicketkeeper");
  EXPECT_EQ(b.h.partText(pant, 5), "IND");
  EXPECT_EQ(b.h.partText(pant, 10), "http://127.0.0.1:8080/pictures/players/101.png");
  EXPECT_EQ(b.h.partText(pant, 11), "Playing");
  EXPECT_EQ(pant.child(11)->color(), colors::green);
  EXPECT_EQ(b.h.partText(*b.rowOf("205"), 11), "Not Playing");
  EXPECT_EQ(b.rowOf("205")->child(11)->color(), colors::red);
  // The third line-up value, neither playing nor out, has its own text and a yellow colour.
  EXPECT_EQ(b.h.partText(*b.rowOf("111"), 11), "Impact Subtitute");
  EXPECT_EQ(b.rowOf("111")->child(11)->color(), (Color{1, 0.92156863f, 0.015686275f, 1}));
  EXPECT_EQ(pant.color(), (Color{0.8f, 0.95f, 1, 1}));
  EXPECT_EQ(b.rowOf("201")->color(), (Color{1, 0.95f, 0.8f, 1}));
  std::size_t shown = 0;
  for (const auto& row : b.h.get(kSquad).children()) shown += row->active() ? 1 : 0;
  // The list opens on the keepers' filter: 22 rows exist, but just the two keepers are active.
  EXPECT_EQ(shown, 2u);
  EXPECT_EQ(b.labels(), (std::vector<std::string>{"WK (0)", "BAT (0)", "ALL (0)", "BOWL (0)"}));
  EXPECT_EQ(b.h.text("totalplayer"), "0/ 11 Players");
  EXPECT_FALSE(b.h.get("NextBtn").available());
  EXPECT_FALSE(b.h.shown("ConfirmBtn"));
  auto* photo = dynamic_cast<Image*>(pant.child(0)->child(0)->child(0));
  ASSERT_TRUE(photo && photo->picture());
  EXPECT_EQ(photo->color(), colors::white);
}

TEST(TeamBuilder, ATwelfthPlayerIsRefusedAndChangesNothing) {
  Builder b;
  b.pickAll(kValidTeam);
  EXPECT_EQ(b.h.text("totalplayer"), "11/ 11 Players");
  EXPECT_TRUE(b.h.get("NextBtn").available());
  const auto before = b.labels();
  b.pick("211");
  // Player 211 is last in the squad, so his box is child 6 of row 21. The refused tap must also
  // turn the box off again, or the screen would show twelve ticks beside a count of eleven.
  EXPECT_FALSE(b.h.get<Toggle>(std::string(kSquad) + "/21/6").isOn());
  EXPECT_EQ(b.builder().selectedCount(), 11u);
  EXPECT_EQ(b.h.text("totalplayer"), "11/ 11 Players");
  EXPECT_EQ(b.labels(), before);
}

TEST(TeamBuilder, ElevenWithoutABowlerCannotGoOnUntilOneIsSwappedIn) {
  Builder b;
  b.pickAll({"101", "201", "102", "103", "104", "105", "202", "203", "106", "107", "206"});
  EXPECT_EQ(b.h.text("ball_txt"), "BOWL (0)");
  EXPECT_EQ(b.h.text("wk_text"), "WK (2)");
  // The total is right but a role is missing, so eleven players alone do not unlock NextBtn.
  // Trading 105 for 108 keeps the total at eleven and brings the first bowler.
  EXPECT_FALSE(b.h.get("NextBtn").available());
  b.pick("105");
  b.pick("108");
  EXPECT_EQ(b.h.text("ball_txt"), "BOWL (1)");
  EXPECT_TRUE(b.h.get("NextBtn").available());
  b.pick("108");  // and out again
  EXPECT_EQ(b.h.text("totalplayer"), "10/ 11 Players");
  EXPECT_FALSE(b.h.get("NextBtn").available());
}

// One role text is read in three ways: counted feeds the four labels, grouped sets the order of
// the captain list, filtered decides which filter shows the row. An empty optional or an empty
// text means the role is not recognised.
struct RoleCase {
  const char* role;
  std::optional<Role> counted, grouped;
  const char* filtered;
};

TEST(TeamBuilder, TheRoleVocabularyReadsEachTextThreeWays) {
  // Counting wants the exact "Wicketkeeper" or "Batsman", while grouping also finds them inside a
  // longer text, the keeper before the batsman. "allrounder" is found in either letter case and
  // wins over "Bowler". The filter ignores case and outer spaces, so a player can be visible under
  // a filter and yet be counted nowhere.
  const RoleCase cases[] = {
      {"Wicketkeeper", Role::Wicketkeeper, Role::Wicketkeeper, "wicketkeeper"},
      {"wicketkeeper", std::nullopt, std::nullopt, "wicketkeeper"},
      {"Wicketkeeper Batsman", std::nullopt, Role::Wicketkeeper, "wicketkeeper"},
      {"Batsman", Role::Batsman, Role::Batsman, "batsman"},
      {"Opening Batsman", std::nullopt, Role::Batsman, "batsman"},
      {"Allrounder", Role::Allrounder, Role::Allrounder, "allrounder"},
      {"Bowler, allrounder", Role::Allrounder, Role::Allrounder, "allrounder"},
      {"Bowling ALLROUNDER", Role::Allrounder, Role::Allrounder, "allrounder"},
      {"Bowler", Role::Bowler, Role::Bowler, "bowler"},
      {"Fast Bowler", Role::Bowler, Role::Bowler, "bowler"},
      {"  BATSMAN ", std::nullopt, std::nullopt, "batsman"},
      {"Coach", std::nullopt, std::nullopt, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.role);
    EXPECT_EQ(fantasy::countedRole(c.role), c.counted);
    EXPECT_EQ(fantasy::groupedRole(c.role), c.grouped);
    EXPECT_EQ(fantasy::filterCategory(c.role), c.filtered);
  }
}

TEST(TeamBuilder, OddRoleTextsAreCountedFilteredAndGroupedEachByItsOwnRule) {
  auto squad = standardSquad();
  squad[6].role = "Bowler, allrounder";  // 107, Jadeja
  squad[11].role = "wicketkeeper";       // 201, Inglis
  Builder b(squad);
  b.builder().FilterByRole("Allrounder");
  EXPECT_TRUE(b.rowOf("107")->active());
  b.builder().FilterByRole("Wicketkeeper");
  EXPECT_TRUE(b.rowOf("201")->active());
  EXPECT_FALSE(b.rowOf("107")->active());

  b.pickAll({"101", "201", "102", "103", "104", "107", "108", "109", "110", "208", "209"});
  // Player 201 passes the filter in lower case but is not counted, so the labels add up to 10
  // while the total is 11. The total and the roles that are covered are enough for NextBtn.
  EXPECT_EQ(b.h.text("wk_text"), "WK (1)");
  EXPECT_EQ(b.h.text("all_txt"), "ALL (1)");
  EXPECT_EQ(b.h.text("ball_txt"), "BOWL (5)");
  ASSERT_TRUE(b.h.get("NextBtn").available());
  b.h.tap("NextBtn");
  // The lower-case keeper is left out; Jadeja is grouped with the all-rounders, before the bowlers.
  ASSERT_EQ(b.h.rows(kSquad), 10u);
  // One keeper and three batsmen fill rows 0 to 3, so 107 comes next, ahead of the first bowler.
  EXPECT_EQ(b.h.partText(b.h.row(kSquad, 4), 9), "107");
  EXPECT_EQ(b.h.partText(b.h.row(kSquad, 5), 9), "108");
  b.mark(0, 7).tap();
  b.mark(1, 8).tap();
  ASSERT_TRUE(b.h.get("ConfirmBtn").available());
  b.h.tap("ConfirmBtn");
  // Both marks are set, so ConfirmBtn is available; the count is checked again on the tap, finds
  // ten rows and stops before a request is sent.
  EXPECT_EQ(b.h.text("FantasyAlertText"), "You must select exactly 11 players.");
  EXPECT_TRUE(b.h.shown("FantasyAlertWindow"));
  EXPECT_EQ(b.h.server().countTo("api/fantasyteam/create"), 0u);
}

TEST(TeamBuilder, SelectingAndDroppingAPlayerOfNoRoleMovesOnlyTheTotal) {
  auto squad = standardSquad();
  squad[3].role = "Coach";  // 104
  Builder b(squad);
  b.pick("104");
  EXPECT_EQ(b.h.text("totalplayer"), "1/ 11 Players");
  // The total counts ticks and the labels count roles, so a coach moves one and not the other, on
  // the way in and on the way out.
  EXPECT_EQ(b.labels(), (std::vector<std::string>{"WK (0)", "BAT (0)", "ALL (0)", "BOWL (0)"}));
  b.pick("104");
  EXPECT_EQ(b.h.text("totalplayer"), "0/ 11 Players");
}

// Written out by hand instead of through Json, so that member order, spacing and quoting are part
// of the comparison. The sent member is "viceCaptain", while stored slots spell it "vicecaptain".
// Names go in unescaped, which holds as long as none contains a quote or backslash.
std::string sentPlayer(const SquadPlayer& p, bool captain, bool viceCaptain) {
  return R"({"id":")" + p.id + R"(","name":")" + p.name + R"(","role":")" + p.role +
         R"(","points":"0","image":"http://127.0.0.1:8080/pictures/players/)" + p.id +
         R"(.png","captain":")" + (captain ? "yes" : "no") + R"(","viceCaptain":")" +
         (viceCaptain ? "yes" : "no") + R"(","team":")" + p.side + R"("})";
}

// teamId is pasted in as raw JSON: the text null gives a bare null for a new team, and a saved id
// has to bring its own quotes. The players follow the order argument, not the squad.
std::string expectedBody(const std::string& teamId, const std::vector<std::string>& order,
                         const std::string& captain, const std::string& viceCaptain) {
  const auto squad = standardSquad();
  std::string players;
  for (const auto& id : order) {
    for (const auto& p : squad) {
      if (p.id != id) continue;
      if (!players.empty()) players += ",";
      players += sentPlayer(p, id == captain, id == viceCaptain);
    }
  }
  return R"({"user_id":"7","match_id":"1001","team_id":)" + teamId + R"(,"players":[)" + players + "]}";
}

// Squad order within each group: keepers, batsmen, all-rounders, bowlers.
const std::vector<std::string> kCaptainListOrder = {"101", "102", "103", "202", "106", "206",
                                                    "108", "109", "208", "209", "210"};

// Gives the player's row in the captain list: 103 is row 2, 202 row 3 and 208 row 8. An unknown id
// gives 11, one past the last row.
std::size_t indexOf(const std::string& id) {
  return static_cast<std::size_t>(std::find(kCaptainListOrder.begin(), kCaptainListOrder.end(), id) -
                                  kCaptainListOrder.begin());
}

TEST(TeamBuilder, TheCaptainStepRefusesOnePlayerBeingBothAndKeepsOneOfEach) {
  Builder b;
  b.pickAll(kValidTeam);
  b.h.tap("NextBtn");
  EXPECT_EQ(b.h.text("title_text"), "Select Caption & Vice Captain");
  EXPECT_FALSE(b.h.shown("NextBtn"));
  EXPECT_FALSE(b.h.shown("ButtonToggles"));
  EXPECT_TRUE(b.h.shown("ConfirmBtn"));
  EXPECT_FALSE(b.h.get("ConfirmBtn").available());
  for (std::size_t i = 0; i < 11; ++i) {
    EXPECT_EQ(b.h.partText(b.h.row(kSquad, i), 9), kCaptainListOrder[i]);
    // The select boxes are hidden in this step, so the eleven cannot change while the leaders are
    // being marked.
    EXPECT_FALSE(b.h.row(kSquad, i).child(6)->active());
  }
  const std::size_t kohli = indexOf("103"), cummins = indexOf("208"), head = indexOf("202");
  b.mark(kohli, 8).tap();  // vice-captain first
  b.mark(kohli, 7).tap();  // then captain on the same row: shown, not counted
  EXPECT_TRUE(b.mark(kohli, 7).isOn());
  // The mark on the screen and the recorded captain can differ, and ConfirmBtn goes by the
  // recorded one.
  EXPECT_FALSE(b.builder().captainRecorded());
  EXPECT_FALSE(b.h.get("ConfirmBtn").available());
  b.mark(cummins, 7).tap();  // another captain turns the first mark off and is recorded
  EXPECT_FALSE(b.mark(kohli, 7).isOn());
  EXPECT_TRUE(b.builder().captainRecorded());
  // Kohli is still vice-captain from the first tap, so recording Cummins as captain completes the
  // pair.
  EXPECT_TRUE(b.h.get("ConfirmBtn").available());
  b.mark(head, 8).tap();  // the vice-captain moves
  EXPECT_FALSE(b.mark(kohli, 8).isOn());
  EXPECT_TRUE(b.h.get("ConfirmBtn").available());
  // A second tap on a set mark clears it, and the button locks again although a vice-captain
  // remains.
  b.mark(cummins, 7).tap();  // and the captain is cleared
  EXPECT_FALSE(b.h.get("ConfirmBtn").available());
}

TEST(TeamBuilder, TheCreateBodyIsTheTeamRecordByteForByte) {
  Builder b;
  b.h.server().on("api/fantasyteam/create").reply(200, R"({"message": "Team Created"})");
  b.pickAll(kValidTeam);
  b.h.tap("NextBtn");
  b.mark(indexOf("103"), 7).tap();
  b.mark(indexOf("208"), 8).tap();
  // Counted before the save, so the last check sees just the one reload the save causes, whatever
  // was loaded earlier.
  const std::size_t reloadsBefore = b.h.server().countTo("api/fantasyteam/getmyteam");
  b.h.tap("ConfirmBtn");
  b.h.advance(0.2);
  auto sent = b.h.server().requestsTo("api/fantasyteam/create");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]->request.method, "POST");
  EXPECT_EQ(sent[0]->request.header("Content-Type"), "application/json");
  // The taps began with bowlers, yet the body begins with the keeper: the order comes from the
  // captain list. A new team has no id, hence the bare null.
  EXPECT_EQ(sent[0]->request.body, expectedBody("null", kCaptainListOrder, "103", "208"));
  EXPECT_TRUE(b.h.logs().contains("Payload Sent: " + sent[0]->request.body));
  EXPECT_EQ(b.h.text("FantasyAlertText"), "Team Saved Succesfully");
  EXPECT_FALSE(b.h.shown("createteamWindow"));
  EXPECT_EQ(b.h.server().countTo("api/fantasyteam/getmyteam"), reloadsBefore + 1);

  // Opening the builder again starts from an empty selection.
  showWithParents(b.h.get("CreateTeamBtn"));
  b.h.tap("CreateTeamBtn");
  b.h.advance(0.3);
  // The builder is reused between openings, so a leftover selection would show up here as an
  // unlocked button or a total above zero.
  EXPECT_FALSE(b.h.get("NextBtn").available());
  EXPECT_EQ(b.h.text("totalplayer"), "0/ 11 Players");
  EXPECT_EQ(b.h.rows(kSquad), 22u);
}

TEST(TeamBuilder, AFailedSaveKeepsTheCaptainListOpenForAnotherTry) {
  Builder b;
  b.h.server().on("api/fantasyteam/create").reply(500, R"({"error": "database is locked"})");
  b.pickAll(kValidTeam);
  b.h.tap("NextBtn");
  b.mark(0, 7).tap();
  b.mark(1, 8).tap();
  b.h.tap("ConfirmBtn");
  b.h.advance(0.2);
  EXPECT_EQ(b.h.text("FantasyAlertText"), "\"Error saving team");
  EXPECT_EQ(b.h.text("FantasyAlertText").size(), 18u);
  EXPECT_TRUE(b.h.shown("FantasyAlertWindow"));
  EXPECT_TRUE(b.h.shown("createteamWindow"));
  // Still eleven rows and not the squad of 22, so the captain step has stayed as it was.
  EXPECT_EQ(b.h.rows(kSquad), 11u);
  EXPECT_TRUE(b.h.logs().contains(LogLevel::Error, "Error saving team: HTTP/1.1 500"));
  EXPECT_TRUE(b.h.logs().contains(LogLevel::Error, R"(Response: {"error": "database is locked"})"));
  // From here the same address answers with success. The second tap on ConfirmBtn sends again
  // without any new choice or mark, so both must have survived the failure.
  b.h.server().on("api/fantasyteam/create").reply(200, "{}");
  b.h.tap("ConfirmBtn");
  b.h.advance(0.2);
  EXPECT_EQ(b.h.server().countTo("api/fantasyteam/create"), 2u);
  EXPECT_FALSE(b.h.shown("createteamWindow"));
}

// A saved team of the fixture, as the server returns it for the pre-selection.
std::string storedTeamReply(const std::vector<std::string>& ids) {
  // The players are gathered in the order of the ids, which lets a stored team come in another
  // order than the squad.
  std::vector<SquadPlayer> players;
  for (const auto& id : ids)
    for (const auto& p : standardSquad())
      if (p.id == id) players.push_back(p);
  return Json{{"data", savedTeam("5012", "3", players, "103", "208")}}.dump();
}

TEST(TeamBuilder, ChangingATeamTicksItsPlayersAndSendsAnUpdateWithTheSavedId) {
  Builder b;
  b.h.server().on("api/fantasyteam/teambyid").reply(storedTeamReply(kValidTeam));
  b.h.server().on("api/fantasyteam/update").reply(200, R"({"message": "Team Updated"})");
  // The builder is already open for a new team at this point; EditTeam has to replace that state
  // with the saved team.
  b.builder().EditTeam("5012");
  b.h.advance(0.3);
  EXPECT_TRUE(b.h.logs().contains("Teamid5012"));
  EXPECT_EQ(b.h.lastField("api/fantasyteam/teambyid", "team_id"), "5012");
  EXPECT_EQ(b.h.lastField("api/fantasyteam/teambyid", "player_id"), "7");
  EXPECT_EQ(b.builder().selectedCount(), 11u);
  // The ticks from the saved team pass through the same counting as taps: 1 + 3 + 2 + 5 makes
  // eleven, so NextBtn unlocks without a touch.
  EXPECT_EQ(b.labels(), (std::vector<std::string>{"WK (1)", "BAT (3)", "ALL (2)", "BOWL (5)"}));
  EXPECT_TRUE(b.h.get("NextBtn").available());
  // The keepers' filter still applies after the ticking: 102 is chosen but his row stays hidden.
  EXPECT_TRUE(b.rowOf("101")->active());
  EXPECT_FALSE(b.rowOf("102")->active());
  EXPECT_TRUE(b.h.logs().contains("Toggled ON player: 210"));
  // The change-team load leaves the template's background and the substitute's line-up text.
  EXPECT_EQ(b.rowOf("201")->color(), colors::white);
  EXPECT_NE(b.h.partText(*b.rowOf("111"), 11), "Impact Subtitute");

  b.h.tap("NextBtn");
  // The saved team was led by 103 and 208. Marking two other players shows that the update carries
  // the marks made now and not the stored ones.
  b.mark(indexOf("101"), 7).tap();
  b.mark(indexOf("210"), 8).tap();
  b.h.tap("ConfirmBtn");
  b.h.advance(0.2);
  auto sent = b.h.server().requestsTo("api/fantasyteam/update");
  ASSERT_EQ(sent.size(), 1u);
  // The saved id goes out as a quoted text, where a new team sends null.
  EXPECT_EQ(sent[0]->request.body, expectedBody(R"("5012")", kCaptainListOrder, "101", "210"));
  EXPECT_EQ(b.h.text("FantasyAlertText"), "Team Updated Succesfully");
  EXPECT_FALSE(b.h.shown("createteamWindow"));
}

TEST(TeamBuilder, APlayerNoLongerInTheSquadIsDroppedWithoutAWord) {
  Builder b;
  auto ids = kValidTeam;
  ids[0] = "999";
  b.h.server().on("api/fantasyteam/teambyid").reply(storedTeamReply(ids));
  b.builder().EditTeam("5012");
  b.h.advance(0.3);
  // One of the eleven ids was replaced, so ten boxes are ticked, and ten do not unlock NextBtn.
  EXPECT_EQ(b.builder().selectedCount(), 10u);
  EXPECT_FALSE(b.h.get("NextBtn").available());
}

TEST(TeamBuilder, ADoubleTapOnCreateTeamListsTheSquadOnce) {
  Builder b;
  // Set after Builder's own quick load. With 0.3 s of delay both taps have their request under way
  // at once, and listing both replies would give 44 rows.
  b.h.server().on("api/squad/by-id").reply(squadReply(standardSquad())).delay(0.3);
  b.h.tap("CreateTeamBtn");
  b.h.tap("CreateTeamBtn");
  b.h.advance(0.6);
  EXPECT_EQ(b.h.rows(kSquad), 22u);
}

TEST(TeamBuilder, ANewOpeningEndsAPreselectionStillOnItsWay) {
  Builder b;
  b.h.server().on("api/fantasyteam/teambyid").reply(storedTeamReply(kValidTeam)).delay(1.0);
  b.builder().EditTeam("5012");
  b.h.advance(0.3);
  b.h.tap("CreateTeamBtn");
  // The saved team would arrive 1 s after EditTeam, and this step runs to about 1.8 s. A
  // preselection still alive would tick eleven players in the new, empty selection.
  b.h.advance(1.5);
  EXPECT_EQ(b.builder().selectedCount(), 0u);
  EXPECT_FALSE(b.builder().updating());
}

}  // namespace
}  // namespace pv::testing
