/*
 * Covers what follows the fixture list: the details window with its note line, the list of saved
 * teams, and the ground view of one team. Tests call FantasyManager directly or tap a row's
 * buttons, then compare texts, pictures and the fields that were sent. The fixture id travels
 * through the FANID preference, so it is written before a team list or ground view is asked for.
 * Buttons inside hidden panels are first shown together with their parents, since these tests skip
 * the screens that normally lead there.
 */
#include "FantasyHarness.h"
#include "fantasy/FantasyManager.h"
#include "fantasy/FantasyPlayerManager.h"

namespace pv::testing {
namespace {

// Path of the saved-team rows; "/2/3" added to it means child 3 of the third row.
constexpr std::string_view kTeams = "FantasyManager.teamlistiteamholder";

// The members are pasted into the reply as raw JSON, because an absent member, a null and an empty
// text can lead to different notes.
struct NoteCase {
  const char* name;
  const char* members;  // the note and toss members of the details reply
  const char* shown;
};

TEST(MatchDetails, TheNoteLineTakesTheFirstRuleThatApplies) {
  // A filled note wins, then the toss, then the fixed text. That fixed text needs a note that is
  // present but empty: with the note absent or null and no toss, the line stays blank. An absent
  // tossWinner does not count as an empty one, so the last case still gives the toss line, with no
  // name in front.
  const NoteCase cases[] = {
      {"a note", R"("note": "Rain stopped play", "tossWinner": "India", "tossChoice": "bat")",
       "Rain stopped play"},
      {"the toss", R"("note": "", "tossWinner": "India", "tossChoice": "bat")",
       "IndiaWin the Toss & Chose to bat"},
      {"neither", R"("note": "", "tossWinner": "", "tossChoice": "")", "Match Starting Soon"},
      {"no note member", R"("tossWinner": "", "tossChoice": "")", ""},
      {"a null note", R"("note": null, "tossWinner": "", "tossChoice": "")", ""},
      {"no toss member", R"("note": "", "tossChoice": "field")", "Win the Toss & Chose to field"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new harness for each case brings the window back to hidden, which is checked before the
    // details are asked for.
    FantasyHarness h;
    h.server().on("api/fixtures/by-status").reply(fixtureReply({}));
    h.server()
        .on("api/fixtures/by-id")
        .reply(std::string(R"({"data": [{"id": "1001", "matchType": "T20", )") + c.members +
               R"(, "venue": "Eden Gardens", "t1": "India", "t2": "England",
                                                "t1s": "", "t2s": "", "t1img": "", "t2img": ""}]})");
    h.server().on("api/fantasy/getcontest").reply(R"({"contestlist": []})");
    h.open();
    EXPECT_FALSE(h.shown("MtachDetailsWindow"));
    h.controller<FantasyManager>().ShowMatchDetails("1001", "fixture");
    h.advance(0.2);
    EXPECT_TRUE(h.shown("MtachDetailsWindow"));
    EXPECT_EQ(h.text("note"), c.shown);
    // The id and the match type are joined with nothing between them: "1001" and "T20" give
    // "1001T20".
    EXPECT_EQ(h.text("m_type"), "#ID: 1001T20");
    EXPECT_EQ(h.text("m_type2"), "T20");
    EXPECT_EQ(h.text("m_series2"), "Eden Gardens");
    EXPECT_EQ(h.text("m_t2_2"), "England");
  }
}

TEST(MatchDetails, AFailedDetailsLoadLeavesTheWindowHidden) {
  FantasyHarness h;
  h.server().on("api/fixtures/by-status").reply(fixtureReply({}));
  h.server().on("api/fixtures/by-id").fail("Could not connect to server");
  h.open();
  h.controller<FantasyManager>().ShowMatchDetails("1001", "fixture");
  h.advance(0.2);
  // The window is opened by the reply and not by the call, so a failed request leaves it hidden
  // and only logs the error.
  EXPECT_FALSE(h.shown("MtachDetailsWindow"));
  EXPECT_TRUE(h.logs().contains(LogLevel::Error, "Could not connect to server"));
}

// Team i gets id 5000 + i and number i, and stands in row i - 1. Keeping id and number apart lets
// the tests tell which of the two a request carries.
std::vector<Json> teams(int count) {
  const auto squad = standardSquad();
  std::vector<Json> result;
  for (int i = 1; i <= count; ++i)
    result.push_back(savedTeam(std::to_string(5000 + i), std::to_string(i), squad, "103", "108"));
  return result;
}

// Loads the saved teams of fixture 1001 and is done when the rows stand. Replies that a later tap
// needs can be registered afterwards through h. FANID has to be written before GetMyTeam, which
// sends it as match_id.
struct MyTeamsFixture {
  FantasyHarness h;
  explicit MyTeamsFixture(const std::string& reply) {
    h.server().on("api/fixtures/by-status").reply(fixtureReply({}));
    h.server().on("api/fantasyteam/getmyteam").reply(reply);
    prefs::FANID.write(h.prefs(), "1001");
    h.open();
    h.controller<FantasyManager>().GetMyTeam();
    h.advance(0.3);
  }
};

TEST(MyTeams, TheCreateButtonGoesAtTwentyTeams) {
  // One below the limit, the limit itself and one above: the button is there at 19 and gone at 20
  // and 21, while the rows are not capped.
  for (int count : {19, 20, 21}) {
    SCOPED_TRACE(count);
    MyTeamsFixture f(savedTeamsReply(teams(count)));
    EXPECT_EQ(f.h.rows(kTeams), static_cast<std::size_t>(count));
    EXPECT_EQ(f.h.get("CreateTeamBtn").active(), count < 20);
    EXPECT_EQ(f.h.lastField("api/fantasyteam/getmyteam", "match_id"), "1001");
    EXPECT_EQ(f.h.lastField("api/fantasyteam/getmyteam", "user_id"), "7");
  }
}

TEST(MyTeams, RowsNameTheMarkedLeadersAndLoadTheirPhotos) {
  auto squad = standardSquad();
  // "none" matches no player id, so no slot is marked as captain or vice-captain; the row then
  // shows the bare prefixes and its photos have an empty address.
  Json unmarked = savedTeam("5002", "2", squad, "none", "none");
  MyTeamsFixture f(savedTeamsReply({savedTeam("5001", "1", squad, "103", "108"), unmarked}));
  ASSERT_EQ(f.h.rows(kTeams), 2u);
  Widget& first = f.h.row(kTeams, 0);
  EXPECT_EQ(f.h.partText(first, 0), "Team 1");
  EXPECT_EQ(f.h.partText(first, 1), "C: Virat Kohli");
  EXPECT_EQ(f.h.partText(first, 2), "VC: Jasprit Bumrah");
  auto* photo = dynamic_cast<Image*>(first.child(1)->child(0)->child(0)->child(0));
  ASSERT_TRUE(photo && photo->picture());
  EXPECT_EQ(photo->picture()->source, "http://127.0.0.1:8080/pictures/players/103.png");
  EXPECT_EQ(photo->color(), colors::white);
  Widget& second = f.h.row(kTeams, 1);
  EXPECT_EQ(f.h.partText(second, 1), "C: ");
  EXPECT_EQ(f.h.partText(second, 2), "VC: ");
  EXPECT_TRUE(f.h.logs().contains(LogLevel::Warning, "Image URL is empty!"));
}

TEST(MyTeams, AStartedFixtureLocksEveryChangeButtonButNotTheViews) {
  // The status that comes with the team reply decides the lock; "1st Innings" stands for a fixture
  // that has begun.
  MyTeamsFixture f(savedTeamsReply(teams(3), "1st Innings"));
  f.h.server().on("api/fantasyteam/teambyid").reply(R"({"data": {}})");
  showWithParents(f.h.get("MyTeamsPanel"));
  for (std::size_t i = 0; i < 3; ++i) EXPECT_FALSE(f.h.row(kTeams, i).child(3)->available());
  // Child 3 is the change button and child 4 the view button. The tap on the locked one must do
  // nothing, so the builder stays closed.
  f.h.tap(std::string(kTeams) + "/2/3");
  EXPECT_FALSE(f.h.shown("createteamWindow"));
  f.h.tap(std::string(kTeams) + "/2/4");
  f.h.advance(0.2);
  EXPECT_TRUE(f.h.shown("GroundWindow"));
  EXPECT_EQ(f.h.text("teamno_txt"), "Team 3");
  // The view sends the team number, 3, and not the saved id, 5003; the change button below sends
  // the id.
  EXPECT_EQ(f.h.lastField("api/fantasyteam/teambyid", "team_id"), "3");
  EXPECT_EQ(f.h.lastField("api/fantasyteam/teambyid", "player_id"), "7");
  EXPECT_EQ(f.h.lastField("api/fantasyteam/teambyid", "match_id"), "1001");
}

TEST(MyTeams, TheChangeButtonOpensTheBuilderOnTheSavedTeamsId) {
  MyTeamsFixture f(savedTeamsReply(teams(2)));
  f.h.server().on("api/squad/by-id").reply(squadReply(standardSquad()));
  f.h.server().on("api/fantasyteam/teambyid").reply(R"({"data": {}})");
  showWithParents(f.h.get("MyTeamsPanel"));
  f.h.tap(std::string(kTeams) + "/1/3");
  f.h.advance(0.3);
  EXPECT_TRUE(f.h.shown("createteamWindow"));
  EXPECT_TRUE(f.h.logs().contains("FAN ID IS1001"));
  EXPECT_TRUE(f.h.controller<FantasyPlayerManager>().updating());
  // Row 1 holds the second team, so its id is 5002. It is both kept in TEAMID and sent to fetch
  // the team's players.
  EXPECT_EQ(prefs::TEAMID.read(f.h.prefs()), "5002");
  EXPECT_EQ(f.h.lastField("api/fantasyteam/teambyid", "team_id"), "5002");
}

TEST(Ground, PlayersStandInTheirRoleLinesWithSideColoursAndMarks) {
  Json team = Json::object();
  // Returns the player as JSON text, because a stored slot is a string holding JSON and not a
  // nested object. The name doubles as the player id.
  auto slot = [](const char* name, const char* role, const char* side, const char* c, const char* vc) {
    Json p = {{"playerId", name}, {"playerName", name}, {"role", role},      {"points", "42"},
              {"image", ""},      {"captain", c},       {"vicecaptain", vc}, {"team", side}};
    return p.dump();
  };
  team["p1_id"] = slot("Keeper", "Wicketkeeper", "IND", "no", "no");
  team["p2_id"] = slot("Opener", "Batsman", "AUS", "yes", "no");
  // An empty slot, a null one, and the slots from p8_id on that are left out altogether must be
  // passed over without ending the walk: the players after them still appear.
  team["p3_id"] = "";
  team["p4_id"] = nullptr;
  team["p5_id"] = slot("Lower", "allrounder", "IND", "no", "no");
  team["p6_id"] = slot("Spinner", "Bowler", "IND", "no", "yes");
  team["p7_id"] = slot("Seamer", "Bowling Allrounder", "AUS", "no", "no");
  FantasyHarness h;
  h.server().on("api/fixtures/by-status").reply(fixtureReply({}));
  h.server().on("api/fantasyteam/teambyid").reply(Json{{"data", team}}.dump());
  prefs::FANID.write(h.prefs(), "1001");
  h.open();
  h.controller<FantasyManager>().ShowGround("ignored", "4", "7");
  h.advance(0.2);
  // No argument carries 1001, so the match id in this line comes from FANID.
  EXPECT_TRUE(h.logs().contains("View Team ID>>4 match id1001 Player ID7"));
  ASSERT_EQ(h.rows("ground_WK_holder"), 1u);
  ASSERT_EQ(h.rows("ground_BAT_holder"), 1u);
  ASSERT_EQ(h.rows("ground_ALL_holder"), 1u);  // "Bowling Allrounder"; the lower-case one stays off
  // "Bowling Allrounder" holds parts of two role names and goes to the all-rounders' line, which
  // leaves the spinner alone here.
  ASSERT_EQ(h.rows("ground_BOWL_holder"), 1u);
  Widget& keeper = *h.get("ground_WK_holder").child(0);
  Widget& opener = *h.get("ground_BAT_holder").child(0);
  Widget& spinner = *h.get("ground_BOWL_holder").child(0);
  Widget& seamer = *h.get("ground_ALL_holder").child(0);
  EXPECT_EQ(h.partText(keeper, 1), "Keeper");
  EXPECT_EQ(h.partText(*keeper.child(2), 0), "Points: 42");
  // The points plate carries the side's colour: black for the keeper's side, dark red for the
  // opener's.
  EXPECT_EQ(keeper.child(2)->color(), (Color{0, 0, 0, 1}));
  EXPECT_EQ(opener.child(2)->color(), (Color{0.8f, 0, 0, 1}));
  EXPECT_EQ(seamer.child(2)->color(), (Color{0.8f, 0, 0, 1}));
  // The badge stays hidden without a mark; otherwise it reads C or VC.
  EXPECT_FALSE(keeper.child(3)->active());
  EXPECT_TRUE(opener.child(3)->active());
  EXPECT_EQ(h.partText(*opener.child(3), 0), "C");
  EXPECT_EQ(h.partText(*spinner.child(3), 0), "VC");

  // A second view empties the lines first.
  h.controller<FantasyManager>().ShowGround("", "4", "7");
  h.advance(0.2);
  // Without the clearing the keeper would stand here twice.
  EXPECT_EQ(h.rows("ground_WK_holder"), 1u);
}

}  // namespace
}  // namespace pv::testing
