/*
 * Simulates fixtures and leagues from a seed and pays out their prizes. A fixture goes from
 * upcoming through live to finished: startFixture holds the toss, scoreFixture plays one round and
 * adds squad points, and settleFixture runs whatever is left before ranking the unsettled
 * contests. Leagues are driven by startLeague, playLeague and settleLeague. State is kept in the
 * database and no transaction is opened here, so a caller that needs a settlement to be
 * all-or-nothing must hold one.
 */
#include "devserver/game.h"

#include <algorithm>

#include "devserver/util.h"
#include "devserver/wallet.h"

namespace devserver {

namespace {

constexpr int64_t kDay = 24 * 3600;
constexpr int64_t kRounds = 4;  // two per innings, ten overs each

struct FixtureState {
  std::string state;
  std::string t1, t2;
  int64_t rounds;
  int64_t r1, w1, b1, r2, w2, b2;
};

// Returns a copy of the row as it stands now, so callers load again after changing the fixture.
// Columns are matched to the struct by position.
FixtureState loadFixture(Connection& conn, int64_t fixtureId) {
  Stmt s = conn.query(
      "SELECT state, t1, t2, rounds, t1_runs, t1_wickets, t1_balls, t2_runs, t2_wickets, t2_balls "
      "FROM fixtures WHERE id = ?",
      fixtureId);
  if (!s.step()) throw GameError("no fixture " + std::to_string(fixtureId));
  return FixtureState{s.text(0),    s.text(1),    s.text(2),    s.integer(3), s.integer(4),
                      s.integer(5), s.integer(6), s.integer(7), s.integer(8), s.integer(9)};
}

std::string sideName(Connection& conn, const std::string& shortName) {
  return conn.text("SELECT name FROM sides WHERE short_name = ?", shortName).value_or(shortName);
}

// Points a cricketer earns in one round, by role; whole points.
int64_t roundPoints(const std::string& role, SplitMix& rng) {
  if (role == "Bowler") return rng.between(0, 30);
  if (role == "Allrounder") return rng.between(2, 32);
  if (role == "Wicketkeeper") return rng.between(0, 26);
  return rng.between(0, 28);
}

}  // namespace

// Keeps a future start, and moves any other forward by whole days until it lies after now. With a
// planned start of 1000 and now at 200000, the division gives 2, days is 3 and the result is
// 260200. A start equal to now moves by one full day.
int64_t effectiveStart(int64_t plannedStart, int64_t now) {
  if (plannedStart > now) return plannedStart;
  int64_t days = (now - plannedStart) / kDay + 1;
  return plannedStart + days * kDay;
}

// Gives an empty text before anything is bowled or scored. Leftover balls follow the point, so 87
// runs, 3 wickets and 62 balls give 87/3 (10.2), while 60 balls give (10).
std::string scoreText(int64_t runs, int64_t wickets, int64_t balls) {
  if (balls == 0 && runs == 0) return "";
  std::string overs = std::to_string(balls / 6);
  if (balls % 6) overs += "." + std::to_string(balls % 6);
  return std::to_string(runs) + "/" + std::to_string(wickets) + " (" + overs + ")";
}

void startFixture(Connection& conn, int64_t fixtureId, int64_t now, uint64_t seed) {
  FixtureState f = loadFixture(conn, fixtureId);
  if (f.state != "upcoming") throw GameError("fixture " + std::to_string(fixtureId) + " is " + f.state);
  SplitMix rng(seed ^ static_cast<uint64_t>(fixtureId));
  bool firstWins = rng.between(0, 1) == 0;
  std::string winner = sideName(conn, firstWins ? f.t1 : f.t2);
  // The side batting first is t1 in the score lines, so the toss choice follows the toss winner.
  std::string choice = firstWins ? "bat" : "bowl";
  conn.run(
      "UPDATE fixtures SET state = 'live', start_time = ?, toss_winner = ?, toss_choice = ?, note = '' "
      "WHERE id = ?",
      now, winner, choice, fixtureId);
}

// Plays one round of 60 balls. Rounds 1 and 2 go to t1, rounds 3 and 4 to t2, and the second
// innings does not stop when the target is passed. A live fixture with all four rounds played is
// left unchanged without an error.
void scoreFixture(Connection& conn, int64_t fixtureId, uint64_t seed) {
  FixtureState f = loadFixture(conn, fixtureId);
  if (f.state != "live") throw GameError("fixture " + std::to_string(fixtureId) + " is not live");
  if (f.rounds >= kRounds) return;
  // The round count is part of the seed, so replaying a round from the same seed repeats its
  // draws. Seed 1, fixture 2 and no rounds played give 31 + 15838 + 0 = 15869.
  SplitMix rng(seed * 31 + static_cast<uint64_t>(fixtureId) * 7919 + static_cast<uint64_t>(f.rounds));
  int64_t round = f.rounds + 1;
  bool firstInnings = round <= kRounds / 2;
  int64_t& runs = firstInnings ? f.r1 : f.r2;
  int64_t& wickets = firstInnings ? f.w1 : f.w2;
  int64_t& balls = firstInnings ? f.b1 : f.b2;
  runs += rng.between(68, 104);
  wickets = std::min<int64_t>(10, wickets + rng.between(1, 4));
  balls += 60;
  conn.run(
      "UPDATE fixtures SET rounds = ?, t1_runs = ?, t1_wickets = ?, t1_balls = ?, t2_runs = ?, t2_wickets = "
      "?, "
      "t2_balls = ? WHERE id = ?",
      round, f.r1, f.w1, f.b1, f.r2, f.w2, f.b2, fixtureId);

  // Read in full first, so the squad table is not updated while a query is still walking it. The
  // fixed order matters too: the players draw in turn from one generator, and another order would
  // hand them different points.
  std::vector<std::pair<int64_t, std::string>> lineUp;
  {
    Stmt s = conn.query(
        "SELECT s.cricketer_id, c.role FROM squad s JOIN cricketers c ON c.id = s.cricketer_id "
        "WHERE s.fixture_id = ? AND s.line_up IN ('yes', 'sub') ORDER BY s.cricketer_id",
        fixtureId);
    while (s.step()) lineUp.emplace_back(s.integer(0), s.text(1));
  }
  for (auto& [cricketer, role] : lineUp)
    conn.run("UPDATE squad SET points = points + ? WHERE fixture_id = ? AND cricketer_id = ?",
             roundPoints(role, rng) * 10, fixtureId, cricketer);
}

// Works in the tenths that scoreFixture stores, where a draw of 15 adds 150. That 150 becomes 150
// * 20 / 10 = 300 for a captain, 225 for a vice captain and 150 for anyone else. A team with no
// matching squad rows scores 0.
int64_t teamPoints(Connection& conn, int64_t teamId) {
  return conn
      .integer(
          "SELECT COALESCE(SUM(s.points * CASE WHEN tp.captain = 1 THEN 20 WHEN tp.vice_captain = 1 THEN 15 "
          "ELSE 10 END / 10), 0) FROM fantasy_team_players tp JOIN fantasy_teams t ON t.id = tp.team_id "
          "JOIN squad s ON s.fixture_id = t.fixture_id AND s.cricketer_id = tp.cricketer_id WHERE tp.team_id "
          "= ?",
          teamId)
      .value_or(0);
}

// Uses the stored standings once they exist, so a settled contest keeps its result. Until then it
// scores the entries from current squad points. Either way the position in the vector, counted
// from one, is the rank.
std::vector<RankedEntry> contestRanking(Connection& conn, int64_t contestId) {
  std::vector<RankedEntry> out;
  {
    Stmt s = conn.query(
        "SELECT e.id, e.player_id, e.team_id, t.team_no, r.points, e.win_amount FROM contest_standings r "
        "JOIN contest_entries e ON e.id = r.entry_id JOIN fantasy_teams t ON t.id = e.team_id "
        "WHERE r.contest_id = ? ORDER BY r.rank",
        contestId);
    while (s.step())
      out.push_back(
          RankedEntry{s.integer(0), s.integer(1), s.integer(2), s.integer(3), s.integer(4), s.integer(5)});
  }
  if (!out.empty()) return out;
  {
    Stmt s = conn.query(
        "SELECT e.id, e.player_id, e.team_id, t.team_no, e.win_amount FROM contest_entries e "
        "JOIN fantasy_teams t ON t.id = e.team_id WHERE e.contest_id = ? ORDER BY e.id",
        contestId);
    while (s.step())
      out.push_back(RankedEntry{s.integer(0), s.integer(1), s.integer(2), s.integer(3), 0, s.integer(4)});
  }
  for (auto& e : out) e.points = teamPoints(conn, e.teamId);
  // The sort is stable over rows read by entry id, so on equal points the lower entry id ranks
  // higher.
  std::stable_sort(out.begin(), out.end(),
                   [](const RankedEntry& a, const RankedEntry& b) { return a.points > b.points; });
  return out;
}

// Finds the prize band that covers a rank, both ends included. With bands 1-1 paying 100 and 2-5
// paying 20, rank 3 gets 20 and rank 6 gets 0. If bands overlap, the lowest rank_from wins.
int64_t prizeForRank(Connection& conn, const char* table, const char* keyColumn, int64_t id, int64_t rank) {
  // Table and column names are fixed by the callers, never taken from a request.
  std::string sql = std::string("SELECT prize FROM ") + table + " WHERE " + keyColumn +
                    " = ? AND rank_from <= ? AND rank_to >= ? ORDER BY rank_from LIMIT 1";
  return conn.integer(sql, id, rank, rank).value_or(0);
}

void settleFixture(Connection& conn, int64_t fixtureId, int64_t now, uint64_t seed) {
  FixtureState f = loadFixture(conn, fixtureId);
  if (f.state == "finished") throw GameError("fixture " + std::to_string(fixtureId) + " is already finished");
  if (f.state == "upcoming") startFixture(conn, fixtureId, now, seed);
  while (loadFixture(conn, fixtureId).rounds < kRounds) scoreFixture(conn, fixtureId, seed);
  // Scoring changed the row, not this copy, so the final totals are loaded again.
  f = loadFixture(conn, fixtureId);

  std::string first = sideName(conn, f.t1), second = sideName(conn, f.t2);
  std::string note;
  if (f.r1 > f.r2)
    note = first + " won by " + std::to_string(f.r1 - f.r2) + " runs";
  else if (f.r2 > f.r1)
    note = second + " won by " + std::to_string(10 - f.w2) + " wickets";
  else
    note = "Match tied";
  conn.run("UPDATE fixtures SET state = 'finished', note = ? WHERE id = ?", note, fixtureId);

  // Contests already marked settled are left out, which keeps them from being paid again. The ids
  // are read first because the loop updates the same table.
  std::vector<int64_t> contests;
  {
    Stmt s =
        conn.query("SELECT id FROM contests WHERE fixture_id = ? AND settled = 0 ORDER BY id", fixtureId);
    while (s.step()) contests.push_back(s.integer(0));
  }
  for (int64_t contestId : contests) {
    std::vector<RankedEntry> ranking = contestRanking(conn, contestId);
    for (std::size_t i = 0; i < ranking.size(); ++i) {
      const RankedEntry& e = ranking[i];
      // Tied entries get separate ranks and do not share a prize.
      int64_t rank = static_cast<int64_t>(i + 1);
      conn.run("INSERT INTO contest_standings (entry_id, contest_id, rank, points) VALUES (?, ?, ?, ?)",
               e.entryId, contestId, rank, e.points);
      int64_t prize = prizeForRank(conn, "contest_prizes", "contest_id", contestId, rank);
      // Must match the reference joinContest wrote, or the history row keeps its joined status.
      std::string reference = "entry:" + std::to_string(e.entryId);
      credit(conn, e.playerId, prize, Balance::Winnings, "contest_prize", reference, now);
      conn.run("UPDATE contest_entries SET win_amount = ? WHERE id = ?", prize, e.entryId);
      conn.run("UPDATE game_history SET status = ?, win_amount = ? WHERE reference = ?",
               prize > 0 ? "win" : "loss", prize, reference);
    }
    conn.run("UPDATE contests SET settled = 1 WHERE id = ?", contestId);
  }
}

void startLeague(Connection& conn, int64_t leagueId, int64_t now) {
  auto status = conn.integer("SELECT status FROM leagues WHERE id = ?", leagueId);
  if (!status) throw GameError("no league " + std::to_string(leagueId));
  if (*status != 0) throw GameError("league " + std::to_string(leagueId) + " is not upcoming");
  // Moves the end out when less than an hour would remain: starting at 10000 with an end at 12000
  // gives 13600.
  conn.run("UPDATE leagues SET status = 1, start_time = ?, end_time = MAX(end_time, ? + 3600) WHERE id = ?",
           now, now, leagueId);
}

void playLeague(Connection& conn, int64_t leagueId, std::optional<int64_t> playerId,
                std::optional<int64_t> points, uint64_t seed) {
  auto status = conn.integer("SELECT status FROM leagues WHERE id = ?", leagueId);
  if (!status) throw GameError("no league " + std::to_string(leagueId));
  if (*status != 1) throw GameError("league " + std::to_string(leagueId) + " is not ongoing");
  int64_t chances = conn.integer("SELECT total_chances FROM leagues WHERE id = ?", leagueId).value_or(0);
  std::vector<std::pair<int64_t, int64_t>> players;
  {
    Stmt s = conn.query(
        "SELECT player_id, chances_used FROM league_members WHERE league_id = ? ORDER BY player_id",
        leagueId);
    while (s.step()) players.emplace_back(s.integer(0), s.integer(1));
  }
  SplitMix rng(seed * 131 + static_cast<uint64_t>(leagueId));
  bool found = false;
  for (auto [player, used] : players) {
    // The draw is made for every member reached, even one skipped or given fixed points, so a
    // named player earns the same from a seed as in a run over the whole league.
    int64_t earned = points.value_or(rng.between(8, 64));
    if (playerId && *playerId != player) continue;
    found = true;
    // Having no chances left is an error for a named player, but is passed over in a run for the
    // whole league.
    if (used >= chances) {
      if (playerId) throw GameError("player " + std::to_string(player) + " has no chances left");
      continue;
    }
    conn.run(
        "UPDATE league_members SET points = points + ?, chances_used = chances_used + 1 "
        "WHERE league_id = ? AND player_id = ?",
        earned, leagueId, player);
  }
  if (playerId && !found) throw GameError("player " + std::to_string(*playerId) + " is not in the league");
}

// The order here is also the payout order in settleLeague. Equal points go to the player who used
// fewer chances, then to the one who joined first, and the player id decides what is still level.
std::vector<LeagueStanding> leagueStandings(Connection& conn, int64_t leagueId) {
  std::vector<LeagueStanding> out;
  Stmt s = conn.query(
      "SELECT m.player_id, p.username, p.photo, p.is_bot, m.points, m.chances_used, m.win_amount "
      "FROM league_members m JOIN players p ON p.id = m.player_id WHERE m.league_id = ? "
      "ORDER BY m.points DESC, m.chances_used ASC, m.joined_at ASC, m.player_id ASC",
      leagueId);
  while (s.step())
    out.push_back(LeagueStanding{s.integer(0), s.text(1), s.text(2), s.integer(3) != 0, s.integer(4),
                                 s.integer(5), s.integer(6)});
  return out;
}

void settleLeague(Connection& conn, int64_t leagueId, int64_t now) {
  auto status = conn.integer("SELECT status FROM leagues WHERE id = ?", leagueId);
  if (!status) throw GameError("no league " + std::to_string(leagueId));
  if (*status == 3) throw GameError("league " + std::to_string(leagueId) + " is already finished");
  // Starting pushes the end to at least an hour from now, and the MIN in the next update pulls it
  // back to now.
  if (*status == 0) startLeague(conn, leagueId, now);
  conn.run("UPDATE leagues SET status = 3, end_time = MIN(end_time, ?), result_time = ? WHERE id = ?", now,
           now, leagueId);
  std::vector<LeagueStanding> standings = leagueStandings(conn, leagueId);
  for (std::size_t i = 0; i < standings.size(); ++i) {
    const LeagueStanding& m = standings[i];
    int64_t prize = prizeForRank(conn, "league_prizes", "league_id", leagueId, static_cast<int64_t>(i + 1));
    std::string reference = "league:" + std::to_string(leagueId) + ":player:" + std::to_string(m.playerId);
    credit(conn, m.playerId, prize, Balance::Winnings, "league_prize", reference, now);
    conn.run("UPDATE league_members SET win_amount = ? WHERE league_id = ? AND player_id = ?", prize,
             leagueId, m.playerId);
    conn.run("UPDATE game_history SET status = ?, win_amount = ? WHERE reference = ?",
             prize > 0 ? "win" : "loss", prize, reference);
  }
}

// Charges the bid before writing the history, so a refused bid leaves no history row. A win shows
// in the history at once but is only queued in pending_wins; creditPendingWin moves it into the
// balance later.
void recordMatch(Connection& conn, int64_t playerId, int64_t bid, int64_t win, int64_t seats,
                 const std::string& opponent, int64_t now) {
  // The random part keeps references apart when one player records two matches with the same now.
  std::string reference =
      "match:" + std::to_string(playerId) + ":" + std::to_string(now) + ":" + randomHex(8);
  if (!chargeFee(conn, playerId, bid, "match_bid", reference, now))
    throw GameError("player " + std::to_string(playerId) + " cannot cover the bid of " + std::to_string(bid));
  conn.run(
      "INSERT INTO game_history (player_id, played_at, bid_amount, win_amount, status, game, seat_limit, "
      "game_name, "
      "oppo1, oppo2, reference) VALUES (?, ?, ?, ?, ?, 'match', ?, 'Hand Cricket', ?, '', ?)",
      playerId, now, bid, win, win > 0 ? "win" : "loss", seats, opponent, reference);
  if (win > 0)
    conn.run("INSERT INTO pending_wins (player_id, amount, reference, created_at) VALUES (?, ?, ?, ?)",
             playerId, win, reference, now);
}

}  // namespace devserver
