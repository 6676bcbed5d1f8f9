// The admin command moves the data a running server answers from; and the real binary, started
// as a user would, answers on the port it prints.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "devserver/simulate.h"
#include "devserver_harness.h"

namespace devserver::testing {
namespace {

// Changes a server's data with the admin command and checks that the next API answers show it. In
// the first three tests both run on the data folder of a Harness: a fixture is started, scored and
// settled, a league is started, played and settled, and settings are changed. The last test starts
// the real binary as a child process, reads its port from the printed text and runs the admin
// command as a further process on the same folder.
TEST(SimulateTest, AFixtureGoesLiveIsScoredAndSettledIntoWinningsAndHistory) {
  Harness h("simulate-fixture");
  auto upcoming = [&] { return h.post("api/fixtures/by-status", {{"ms", "fixture"}}).json["data"].size(); };
  std::size_t before = upcoming();
  auto wallet = [&](const char* p) {
    return h.post("api/player/details", {{"playerid", p}}).json["playerdata"][0];
  };
  int64_t winningsBefore = 0;
  for (int p = 101; p <= 120; ++p)
    winningsBefore += wallet(std::to_string(p).c_str())["wincoin"].get<int64_t>();

  admin(h, {"start-fixture", "1"});
  // Exactly one fixture leaves the upcoming list; the live list then holds two, so one was live
  // before.
  EXPECT_EQ(upcoming(), before - 1);
  auto live = h.post("api/fixtures/by-status", {{"ms", "live"}}).json["data"];
  ASSERT_EQ(live.size(), 2u);
  EXPECT_EQ(h.post("api/fantasyteam/getmyteam", {{"match_id", "1"}, {"user_id", "101"}}).json["match_status"],
            "Live");
  EXPECT_NE(h.post("api/fixtures/by-id", {{"id", "1"}}).json["data"][0]["tossWinner"], "");

  admin(h, {"score-fixture", "1", "--rounds", "2"});
  auto board =
      h.post("api/fantasy/leaderboard", {{"contest_id", "1"}, {"playerid", "101"}}).json["leagueleaderboard"];
  ASSERT_EQ(board.size(), 37u);
  EXPECT_NE(board[0]["fantasy_points"], "0");
  // The points arrive as text and are compared as numbers, since as text 9 would rank above 10.
  // Ties are allowed.
  for (std::size_t i = 1; i < board.size(); ++i)
    EXPECT_GE(std::stod(board[i - 1]["fantasy_points"].get<std::string>()),
              std::stod(board[i]["fantasy_points"].get<std::string>()));
  EXPECT_NE(h.post("api/fixtures/by-id", {{"id", "1"}}).json["data"][0]["t1s"], "");

  std::string out;
  admin(h, {"settle-fixture", "1"}, &out);
  EXPECT_NE(out.find(" won by "), std::string::npos);
  board =
      h.post("api/fantasy/leaderboard", {{"contest_id", "1"}, {"playerid", "101"}}).json["leagueleaderboard"];
  // Index 0 is the first place with 1500, index 10 still wins 60, and index 30 is outside the
  // prizes.
  EXPECT_EQ(board[0]["winamount"], "1500");
  EXPECT_EQ(board[10]["winamount"], "60");
  EXPECT_EQ(board[30]["winamount"], "0");
  // The settled leaderboard is the ranking the prizes were paid on, whatever the points do later.
  {
    Lease conn = h.db().lease();
    // With all points at 0, a ranking worked out anew would show zeros, so an unchanged board must
    // come from stored results.
    conn->run("UPDATE squad SET points = 0 WHERE fixture_id = ?", 1);
  }
  EXPECT_EQ(
      h.post("api/fantasy/leaderboard", {{"contest_id", "1"}, {"playerid", "101"}}).json["leagueleaderboard"],
      board);
  int64_t winningsAfter = 0;
  for (int p = 101; p <= 120; ++p)
    winningsAfter += wallet(std::to_string(p).c_str())["wincoin"].get<int64_t>();
  EXPECT_GT(winningsAfter, winningsBefore);
  // The winner's history row of that entry reads as a win.
  std::string winner = board[0]["player_id"];
  bool found = false;
  for (auto& g : nlohmann::json(h.post("api/player/gamehistory", {{"playerid", winner}}).json["gamedata"]))
    if (g["oppo1"] == "1" && g["status"] == "win") found = true;
  // A winner with an id above 900 passes without a history row.
  EXPECT_TRUE(found || std::stoi(winner) > 900);
  EXPECT_EQ(h.post("api/fixtures/by-status", {{"ms", "result"}}).json["data"].size(), 3u);
  EXPECT_EQ(admin(h, {"check"}), 0);
  std::ostringstream ignored, err;
  // A second settlement must fail, or the prizes would be paid twice.
  EXPECT_NE(runSimulate({"--data", h.dataDir().string(), "settle-fixture", "1"}, ignored, err, h.clock()), 0);
}

TEST(SimulateTest, LeaguesMoveBetweenStatesAndPayByRank) {
  Harness h("simulate-league");
  auto list = [&](int status) {
    return h
        .post("api/player/getleague",
              {{"status", std::to_string(status)}, {"game", "2"}, {"playerid", "109"}})
        .json["leaguelist"];
  };
  std::size_t ongoing = list(1).size();
  admin(h, {"start-league", "1"});
  EXPECT_EQ(list(1).size(), ongoing + 1);
  admin(h, {"play-league", "1"});
  // Fixed points put player 109 in first place, so the prize checked below is known.
  admin(h, {"play-league", "1", "--player", "109", "--points", "400"});
  auto ranking =
      h.post("api/player/getleagueusers", {{"matchid", "1"}, {"playerid", "109"}}).json["leagueleaderboard"];
  EXPECT_EQ(ranking[0]["player_id"], "109");
  EXPECT_EQ(ranking[0]["chances_used"], 2);
  // Read after the plays and just before settling, so the difference of 500 is the prize alone.
  int64_t before = h.post("api/player/details", {{"playerid", "109"}}).json["playerdata"][0]["wincoin"];
  admin(h, {"settle-league", "1"});
  EXPECT_EQ(h.post("api/player/details", {{"playerid", "109"}}).json["playerdata"][0]["wincoin"],
            before + 500);
  auto details =
      h.post("api/player/getleaguedetails", {{"matchid", "1"}, {"playerid", "109"}}).json["leaguedetails"][0];
  EXPECT_EQ(details["status"], 3);
  EXPECT_EQ(admin(h, {"check"}), 0);
}

TEST(SimulateTest, SettingsAndBadCommands) {
  Harness h("simulate-config");
  admin(h, {"config", "app_version", "1.2"});
  EXPECT_EQ(h.get("api/check/app/version").json["gameconfig"]["app_version"], "1.2");
  admin(h, {"config", "min_withdraw", "200"});
  // The value was given as text but comes back as a number, unlike the version above.
  EXPECT_EQ(h.post("api/player/details", {{"playerid", "101"}}).json["gameconfig"]["min_withdraw"], 200);
  std::ostringstream out, err;
  // Exit code 2 stands for a refused command line: here an unknown setting, then an unknown
  // command, a missing data folder and a negative amount.
  EXPECT_EQ(runSimulate({"--data", h.dataDir().string(), "config", "secret", "1"}, out, err, h.clock()), 2);
  EXPECT_EQ(runSimulate({"--data", h.dataDir().string(), "dance"}, out, err, h.clock()), 2);
  EXPECT_EQ(runSimulate({"status"}, out, err, h.clock()), 2);
  EXPECT_EQ(runSimulate({"--data", h.dataDir().string(), "credit", "101", "-5"}, out, err, h.clock()), 2);
}

// The real program: started on port 0, it prints the port it took; the admin command runs beside
// it on the same data folder; a signal stops it.
TEST(DevserverBinaryTest, ServesOnThePrintedPortWhileTheAdminCommandRuns) {
  auto dir = freshFolder("binary");
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child's standard output becomes the pipe, where the parent will look for the port.
    dup2(out[1], 1);
    close(out[0]);
    execl(PITCHVALE_DEVSERVER_BINARY, PITCHVALE_DEVSERVER_BINARY, "--port", "0", "--data",
          (dir / "data").c_str(), "--fixed-otp", "2468", static_cast<char*>(nullptr));
    // Reached only if execl fails. _exit ends the child at once, without running the exit handlers
    // copied from the test program.
    _exit(127);
  }
  // While the parent held this end open, read could never report the end of the output if the
  // child died.
  close(out[1]);
  std::string text;
  int port = 0;
  // Seeding takes a moment; the wait is bounded.
  for (int waited = 0; waited < 600 && port == 0; ++waited) {
    pollfd p{out[0], POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char buffer[512];
    ssize_t n = read(out[0], buffer, sizeof buffer);
    // The child has closed its output; port stays 0 and the assertion below prints what was
    // received.
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
    auto at = text.find("listening on 127.0.0.1:");
    // A read may end in the middle of the number, so the port is taken only once its line is
    // complete.
    if (at != std::string::npos && text.find('\n', at) != std::string::npos)
      port = std::stoi(text.substr(at + 23));
  }
  ASSERT_GT(port, 0) << text;
  EXPECT_NE(text.find("development only"), std::string::npos);

  httplib::Client c("127.0.0.1", port);
  auto details = c.Post("/api/player/details", httplib::Params{{"playerid", "101"}});
  ASSERT_TRUE(details);
  EXPECT_EQ(nlohmann::json::parse(details->body)["message"], "All Details Fetched Successfully");

  std::string command = std::string(PITCHVALE_DEVSERVER_BINARY) + " simulate --data " +
                        (dir / "data").string() + " start-fixture 2 > /dev/null";
  EXPECT_EQ(std::system(command.c_str()), 0);
  auto live = c.Post("/api/fixtures/by-status", httplib::Params{{"ms", "live"}});
  ASSERT_TRUE(live);
  // Fixture 2 joins the one that was already live, though another process started it.
  EXPECT_EQ(nlohmann::json::parse(live->body)["data"].size(), 2u);

  kill(child, SIGTERM);
  int status = 0;
  waitpid(child, &status, 0);
  // A process killed by the signal would not count as exited, so this holds only if the server
  // catches SIGTERM and ends with code 0.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  close(out[0]);
  // Removed only after waitpid, when the server no longer uses the folder.
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace devserver::testing
