/*
 * Takes one signed-in player through a whole fantasy contest by sending the client text commands
 * and reading back its widgets, against a real devserver process. The steps build on each other:
 * the fixture id kept in the preferences when a fixture is opened later names the fixture to
 * settle, the balance read at the start is the base for the fee check, and the one saved team is
 * edited, entered and then looked up on the leaderboard. Settling is done from outside the client,
 * by a second devserver process working on the same data folder.
 */
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "E2eSupport.h"

namespace pv::e2e {
namespace {

using nlohmann::json;

// A seeded player with money and no teams yet.
constexpr std::string_view kMobile = "9876543211";

// These are list holders. Their rows, and the parts of a row, are addressed by child index, so the
// numbers used below depend on the order of children in the layout.
constexpr std::string_view kFixtures = "FantasyManager.ludolistitemHolder";
constexpr std::string_view kSquad = "FantasyPlayerManager.ludolistitemHolder";
constexpr std::string_view kContests = "FantasyContestManager.contestlistitemHolder";
constexpr std::string_view kChoice = "FantasyTeamJoinManager.teamlistiteamholder";
constexpr std::string_view kBoard = "FantasyContestDetailsManager.ranklistitemholder";

// Row 0, part 8 of the fixtures gives "FantasyManager.ludolistitemHolder/0/8".
std::string childPath(std::string_view list, std::size_t row, std::size_t part) {
  return std::string(list) + "/" + std::to_string(row) + "/" + std::to_string(part);
}

// A missing text member reads as null here, so both a widget without text and one whose text is
// null give an empty string.
std::string textOf(const json& widget) {
  return widget.value("text", json()).is_string() ? widget["text"].get<std::string>() : std::string();
}

// The unsigned char parameter matters: std::tolower is undefined for a negative char, which a byte
// of non-ASCII text can be.
std::string lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The devserver's own admin command on its data folder, while it runs.
std::string simulate(const WorkFolder& work, const std::vector<std::string>& command) {
  const std::string out = work.file("simulate.out");
  const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  // The folder name must stay the same as the one the Devserver constructor makes, or the command
  // would work on other data than the running server.
  std::vector<std::string> argv{PV_DEVSERVER_BIN, "simulate", "--data", work.file("devserver-data")};
  argv.insert(argv.end(), command.begin(), command.end());
  // Both output streams share one file, so a failure shows everything the command printed.
  Child child(argv, in, fd, fd);
  ::close(fd);
  ::close(in);
  const auto status = child.waitFor(60);
  std::ifstream file(out);
  std::stringstream text;
  text << file.rdbuf();
  // A command still running after 60 seconds gives an empty optional, which fails this check just
  // as a non-zero status does.
  EXPECT_EQ(status, std::optional<int>(0)) << text.str();
  return text.str();
}

// Gives -1 unless the session command prints exactly one line with a TotalCoins member, so waiting
// for a value above 0 also covers the time before a balance is known.
int totalCoins(AutoRun& app) {
  const Lines printed = app.run("session");
  return printed.size() == 1 ? json::parse(printed[0]).value("TotalCoins", -1) : -1;
}

class FantasyRoad : public ::testing::Test {
 protected:
  // The folder is declared first because the server is built from it. Destruction runs the other
  // way, so the server is stopped before its folder is removed.
  WorkFolder work;
  Devserver server{work};
};

TEST_F(FantasyRoad, ATeamIsBuiltSavedEnteredChargedSettledAndShownOnTheLeaderboard) {
  AutoRun app(server, work, work.file("app-data"));
  // A fatal assertion inside a helper returns only from that helper; this wrapper ends the test as
  // well.
  ASSERT_NO_FATAL_FAILURE(reachSignIn(app));
  ASSERT_NO_FATAL_FAILURE(signIn(app, kMobile));
  ASSERT_TRUE(app.advanceUntil([&] { return totalCoins(app) > 0; }, 20)) << "no balance arrived";
  const int balanceBefore = totalCoins(app);

  // The fixtures, from the home screen's navigation.
  EXPECT_EQ(app.run("tap NavFixtures\nadvance 0.1\nsettle"), Lines{});
  ASSERT_TRUE(app.shown("FantasyPanel"));
  ASSERT_TRUE(app.advanceUntil([&] { return !app.dump(kFixtures)["children"].empty(); }, 10));
  EXPECT_NE(app.text(childPath(kFixtures, 0, 8)).find(" days "), std::string::npos);
  EXPECT_EQ(app.run("tap " + std::string(kFixtures) + "/0\nsettle\nadvance 0.1\nsettle"), Lines{});
  const std::string fixture = app.prefs().value("FANID", "");
  ASSERT_FALSE(fixture.empty());
  ASSERT_TRUE(app.shown("MtachDetailsWindow"));
  ASSERT_FALSE(app.dump(kContests)["children"].empty());

  // A new team: one keeper, four batsmen, two all-rounders and four bowlers.
  EXPECT_EQ(app.run("toggle MyTeamsTab on\nsettle\ntap CreateTeamBtn\nsettle\nadvance 0.1\nsettle"), Lines{});
  ASSERT_TRUE(app.shown("createteamWindow"));
  // Taken once, before any player is tapped. The loop below reads roles from this copy and uses
  // the same row numbers for its taps.
  const json squad = app.dump(kSquad);
  ASSERT_EQ(squad["children"].size(), 22u);
  // The counts add up to a full team: 1 + 4 + 2 + 4 = 11.
  const std::vector<std::tuple<std::string, std::string, std::size_t>> wanted = {{"WKTab", "wicketkeeper", 1},
                                                                                 {"BATTab", "batsman", 4},
                                                                                 {"ALLTab", "allrounder", 2},
                                                                                 {"BOWLTab", "bowler", 4}};
  for (const auto& [tab, role, count] : wanted) {
    EXPECT_EQ(app.run("tap " + tab), Lines{});
    std::size_t picked = 0;
    for (std::size_t i = 0; i < squad["children"].size() && picked < count; ++i) {
      const std::string text = lowered(textOf(squad["children"][i]["children"][2]));
      const bool allRounder = text.find("allrounder") != std::string::npos;
      // An all-rounder counts only as one. A text such as "Bowler Allrounder" is passed over for
      // the bowler role although it contains "bowler", and is taken only under ALLTab.
      if (role == "allrounder" ? !allRounder : (allRounder || text.find(role) == std::string::npos)) continue;
      EXPECT_EQ(app.run("tap " + childPath(kSquad, i, 6)), Lines{});
      ++picked;
    }
    EXPECT_EQ(picked, count) << role;
  }
  EXPECT_EQ(app.text("totalplayer"), "11/ 11 Players");
  ASSERT_TRUE(app.dump("NextBtn").value("available", false));
  // The pair is marked on two different rows, part 7 on row 0 and part 8 on row 1. The later edit
  // uses rows 2 and 3, so it really changes the pair.
  EXPECT_EQ(app.run("tap NextBtn\ntap " + childPath(kSquad, 0, 7) + "\ntap " + childPath(kSquad, 1, 8) +
                    "\ntap ConfirmBtn\nsettle\nadvance 0.1\nsettle"),
            Lines{});
  EXPECT_EQ(app.text("FantasyAlertText"), "Team Saved Succesfully");
  EXPECT_FALSE(app.shown("createteamWindow"));
  ASSERT_EQ(app.dump("FantasyManager.teamlistiteamholder")["children"].size(), 1u);
  EXPECT_EQ(app.text("FantasyManager.teamlistiteamholder/0/0"), "Team 1");

  // The same team seen on the ground from the saved-team list.
  EXPECT_EQ(app.run("tap FantasyAlertOk\ntap FantasyManager.teamlistiteamholder/0/4\nsettle"), Lines{});
  // The ground spreads the team over four holders by role, so only their sum can be compared with
  // 11.
  std::size_t onGround = 0;
  for (const char* line :
       {"ground_WK_holder", "ground_BAT_holder", "ground_ALL_holder", "ground_BOWL_holder"})
    onGround += app.dump(line)["children"].size();
  EXPECT_EQ(onGround, 11u);
  EXPECT_EQ(app.run("tap GroundTopClose"), Lines{});

  // Changing it: the builder opens on its eleven players; a new captain pair is saved over it.
  EXPECT_EQ(
      app.run("tap FantasyManager.teamlistiteamholder/0/3\nsettle\nadvance 0.1\nsettle\nadvance 0.1\nsettle"),
      Lines{});
  ASSERT_TRUE(app.shown("createteamWindow"));
  EXPECT_EQ(app.text("totalplayer"), "11/ 11 Players");
  EXPECT_EQ(app.run("tap NextBtn\ntap " + childPath(kSquad, 2, 7) + "\ntap " + childPath(kSquad, 3, 8) +
                    "\ntap ConfirmBtn\nsettle\nadvance 0.1\nsettle"),
            Lines{});
  EXPECT_EQ(app.text("FantasyAlertText"), "Team Updated Succesfully");
  EXPECT_EQ(app.run("tap FantasyAlertOk"), Lines{});
  // Still one row: the edit replaced the saved team and did not add a second.
  ASSERT_EQ(app.dump("FantasyManager.teamlistiteamholder")["children"].size(), 1u);

  // Join the first contest with it.
  EXPECT_EQ(app.run("toggle ContestsTab on"), Lines{});
  const std::string joinText = app.text(childPath(kContests, 0, 7) + "/0");
  ASSERT_EQ(joinText.rfind("Join ", 0), 0u) << joinText;
  // The prefix check above makes sure five characters can be cut off: "Join 49" leaves "49", a fee
  // of 49, and the button in the next window must then read "Join ₹49.00".
  const int fee = std::stoi(joinText.substr(5));
  EXPECT_EQ(app.run("tap " + childPath(kContests, 0, 7) + "\nsettle\nadvance 0.1\nsettle"), Lines{});
  ASSERT_TRUE(app.shown("MyTeamsWindow"));
  ASSERT_EQ(app.dump(kChoice)["children"].size(), 1u);
  EXPECT_EQ(app.run("toggle " + childPath(kChoice, 0, 3) + " on"), Lines{});
  EXPECT_EQ(app.text("btnText"), "Join ₹" + std::to_string(fee) + ".00");
  EXPECT_EQ(app.run("tap Join\nsettle\nadvance 0.3\nsettle"), Lines{});
  EXPECT_EQ(app.text("FantasyAlertText"), "Successfully joined Teams: 1");
  EXPECT_EQ(app.run("tap FantasyAlertOk"), Lines{});

  // The home screen's next refresh shows the balance less the fee.
  ASSERT_TRUE(app.advanceUntil([&] { return totalCoins(app) == balanceBefore - fee; }, 30, 1.0))
      << "balance " << totalCoins(app) << ", expected " << balanceBefore - fee;

  // The fixture is played out and settled; the team is on the contest's leaderboard.
  simulate(work, {"start-fixture", fixture});
  // Settling follows the start of the same fixture, and both come after the join so that the team
  // is among the entries.
  simulate(work, {"settle-fixture", fixture});
  EXPECT_EQ(app.run("tap " + childPath(kContests, 0, 1) + "\nsettle\ntoggle LeaderboardTab on\nsettle"),
            Lines{});
  ASSERT_TRUE(app.shown("COntestDetailsWindow"));
  const json board = app.dump(kBoard);
  ASSERT_FALSE(board["children"].empty());
  const std::string player = app.prefs().value("PID", "");
  const std::string own = textOf(board["children"][0]["children"][0]);
  EXPECT_NE(own.find(". Team 1 (" + player + ")"), std::string::npos) << own;
  // The player's own row is first and coloured differently from the last one. With a single entry
  // both would be the same row and this would fail, so the contest needs other teams.
  EXPECT_NE(board["children"][0]["color"], board["children"].back()["color"]);

  // Its ground view, asked for by the bare team number.
  EXPECT_EQ(app.run("tap " + std::string(kBoard) + "/0\nsettle"), Lines{});
  ASSERT_TRUE(app.shown("GroundWindow"));
  EXPECT_EQ(app.text("teamno_txt"), "Team 1 (" + player + ")");
  // The counter is used a second time and must start again from zero.
  onGround = 0;
  for (const char* line :
       {"ground_WK_holder", "ground_BAT_holder", "ground_ALL_holder", "ground_BOWL_holder"})
    onGround += app.dump(line)["children"].size();
  EXPECT_EQ(onGround, 11u);
  const std::string points =
      textOf(app.dump("ground_WK_holder")["children"][0]["children"][2]["children"][0]);
  // Only the label is checked, since the points depend on how the fixture was played out.
  EXPECT_EQ(points.rfind("Points: ", 0), 0u) << points;

  // A failed command makes the program exit with 1, so this also covers the commands sent along
  // the way.
  EXPECT_EQ(app.finish(), 0) << app.errors();
}

}  // namespace
}  // namespace pv::e2e
