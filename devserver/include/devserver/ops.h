// What the players' requests do to the data, shared by the request handlers and the seed. Each
// operation runs inside the caller's transaction and throws Refused, with the text the client is
// shown, when the rules say no; the caller's rollback then leaves nothing behind.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "devserver/db.h"

namespace devserver {

class Refused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

constexpr int kMaxTeamsPerFixture = 20;

// The known player with this identifier text who is not banned, or nothing.
std::optional<int64_t> activePlayer(Connection& conn, const std::string& idText);
// Any known player (banned ones included), for reads.
std::optional<int64_t> knownPlayer(Connection& conn, const std::string& idText);

int64_t registerPlayer(Connection& conn, const std::string& mobile, const std::string& name,
                       const std::string& email, const std::string& deviceToken, const std::string& referCode,
                       int64_t now);

struct TeamPick {
  int64_t cricketerId;
  bool captain;
  bool viceCaptain;
};

// A saved team. Each player's teams of a fixture are numbered from 1 in the order they were made,
// and that number is the team's identifier in every reply and request ("id", "team_no",
// "team_id"); the row key stays inside the server.
struct TeamRef {
  int64_t row;
  int64_t number;
};

TeamRef createTeam(Connection& conn, int64_t playerId, int64_t fixtureId, const std::vector<TeamPick>& picks,
                   int64_t now);
// Replaces the players of the sender's own team with this number; returns it.
TeamRef updateTeam(Connection& conn, int64_t playerId, int64_t fixtureId, const std::string& teamText,
                   const std::vector<TeamPick>& picks);

// The player's team in the fixture named by the bare team number; any other text names no team.
std::optional<TeamRef> resolveTeam(Connection& conn, int64_t playerId, int64_t fixtureId,
                                   const std::string& text);

// Charges the contest's own fee. Returns the entry's identifier.
int64_t joinContest(Connection& conn, int64_t playerId, int64_t fixtureId, int64_t contestId,
                    const std::string& teamText, int64_t now);

// Charges the league's own fee; returns the player's new total balance.
int64_t joinLeague(Connection& conn, int64_t playerId, int64_t leagueId, int64_t now);

struct WithdrawalRequest {
  std::string method;  // "bank" or "upi"
  std::string amount;
  std::string accountNumber;  // bank account or UPI address
  std::string ifsc;
  std::string bankName;
};
// Books the withdrawal (the winnings are held at once); returns its transaction identifier.
std::string requestWithdrawal(Connection& conn, int64_t playerId, const WithdrawalRequest& request,
                              int64_t now);
// The operator's decision: paid out, or refused with the amount given back.
void resolveWithdrawal(Connection& conn, int64_t withdrawalId, bool approve, int64_t now);

// Returns the bonus credited.
int64_t redeemCoupon(Connection& conn, int64_t playerId, const std::string& code, int64_t now);

// A payment page opened for an amount; returns its transaction identifier.
std::string openPayment(Connection& conn, int64_t playerId, int64_t amount, int64_t now);
struct PaymentOutcome {
  int64_t playerId;
  int64_t amount;
  std::string status;  // "Success" or "Failed" as stored, also when it was decided before
};
// Completes a pending payment once; a second completion changes nothing.
std::optional<PaymentOutcome> completePayment(Connection& conn, const std::string& txnId, bool success,
                                              int64_t now);

// Credits the oldest recorded, not yet credited win of exactly this amount; nothing when the
// server recorded none.
bool creditPendingWin(Connection& conn, int64_t playerId, int64_t amount, int64_t now);

}  // namespace devserver
