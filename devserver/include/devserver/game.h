// The game rules that the admin command and the seed share: fixtures start, are scored and
// settled; leagues start, are played and settled. Every function runs inside the caller's
// transaction.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "devserver/db.h"

namespace devserver {

class GameError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A fixture whose planned start passed while nobody started it is put back by whole days, so the
// upcoming list never loses a fixture that has not begun.
int64_t effectiveStart(int64_t plannedStart, int64_t now);

std::string scoreText(int64_t runs, int64_t wickets, int64_t balls);

void startFixture(Connection& conn, int64_t fixtureId, int64_t now, uint64_t seed);
// One scoring round: runs and wickets move on and every cricketer in the line-up earns points.
void scoreFixture(Connection& conn, int64_t fixtureId, uint64_t seed);
// Plays out what is left, ranks every contest of the fixture, keeps the standings and pays the
// prizes into winnings.
void settleFixture(Connection& conn, int64_t fixtureId, int64_t now, uint64_t seed);

// Fantasy points of a saved team, in tenths: captain counts double, vice-captain one and a half.
int64_t teamPoints(Connection& conn, int64_t teamId);

struct RankedEntry {
  int64_t entryId;
  int64_t playerId;
  int64_t teamId;  // the team's row
  int64_t teamNo;  // the team's number among its player's teams of the fixture
  int64_t points;  // tenths
  int64_t winAmount;
};
// Entries of a contest in rank order: once the contest is settled, its standings as they were
// paid; before, by the current points, earlier entries first among equals.
std::vector<RankedEntry> contestRanking(Connection& conn, int64_t contestId);

// The prize of a rank from a prize table ("contest_prizes" or "league_prizes").
int64_t prizeForRank(Connection& conn, const char* table, const char* keyColumn, int64_t id, int64_t rank);

void startLeague(Connection& conn, int64_t leagueId, int64_t now);
// Every member with chances left plays one match, or only the given player.
void playLeague(Connection& conn, int64_t leagueId, std::optional<int64_t> playerId,
                std::optional<int64_t> points, uint64_t seed);
void settleLeague(Connection& conn, int64_t leagueId, int64_t now);

struct LeagueStanding {
  int64_t playerId;
  std::string name;
  std::string photo;
  bool isBot;
  int64_t points;
  int64_t chancesUsed;
  int64_t winAmount;
};
std::vector<LeagueStanding> leagueStandings(Connection& conn, int64_t leagueId);

// A finished hand-cricket match of a player: the bid is charged, the history written, and a win is
// held until the game reports it through the win status path.
void recordMatch(Connection& conn, int64_t playerId, int64_t bid, int64_t win, int64_t seats,
                 const std::string& opponent, int64_t now);

}  // namespace devserver
