/*
 * Changes a player's deposit, winnings and bonus balances and writes a ledger row for each change.
 * credit, debit and chargeFee decide whether and from which balance money moves, and all three
 * write through move. None of them opens a transaction, so the caller must hold one to keep a
 * balance and its ledger row together.
 */
#include "devserver/wallet.h"

#include <algorithm>
#include <string>

namespace devserver {

const char* balanceName(Balance kind) {
  switch (kind) {
    case Balance::Deposit:
      return "deposit";
    case Balance::Winnings:
      return "winnings";
    case Balance::Bonus:
      return "bonus";
  }
  return "deposit";
}

Balances balancesOf(Connection& conn, int64_t playerId) {
  Stmt s = conn.query("SELECT deposit, winnings, bonus FROM players WHERE id = ?", playerId);
  Balances b;
  if (s.step()) {
    b.deposit = s.integer(0);
    b.winnings = s.integer(1);
    b.bonus = s.integer(2);
  }
  return b;
}

bool isPrize(std::string_view reason) {
  return reason == "contest_prize" || reason == "league_prize" || reason == "match_win";
}

namespace {

void move(Connection& conn, int64_t playerId, int64_t signedAmount, Balance kind, std::string_view reason,
          std::string_view reference, int64_t now) {
  // The column name comes from the enum, never from a request.
  std::string column = balanceName(kind);
  conn.run("UPDATE players SET " + column + " = " + column + " + ? WHERE id = ?", signedAmount, playerId);
  // An unknown player matches no row, and throwing here keeps a ledger row from being written for
  // nobody.
  if (conn.changes() != 1) throw DbError("no player " + std::to_string(playerId));
  if (isPrize(reason))
    conn.run("UPDATE players SET total_won = total_won + ? WHERE id = ?", signedAmount, playerId);
  conn.run(
      "INSERT INTO ledger (player_id, amount, kind, reason, reference, created_at) VALUES (?, ?, ?, ?, ?, ?)",
      playerId, signedAmount, column, reason, reference, now);
}

}  // namespace

void credit(Connection& conn, int64_t playerId, int64_t amount, Balance kind, std::string_view reason,
            std::string_view reference, int64_t now) {
  if (amount <= 0) return;
  move(conn, playerId, amount, kind, reason, reference, now);
}

bool debit(Connection& conn, int64_t playerId, int64_t amount, Balance kind, std::string_view reason,
           std::string_view reference, int64_t now) {
  // Taking nothing succeeds without a ledger row. A negative amount is refused, since negating it
  // for move would add money.
  if (amount <= 0) return amount == 0;
  Balances b = balancesOf(conn, playerId);
  int64_t available = kind == Balance::Deposit ? b.deposit : kind == Balance::Winnings ? b.winnings : b.bonus;
  if (available < amount) return false;
  move(conn, playerId, -amount, kind, reason, reference, now);
  return true;
}

bool chargeFee(Connection& conn, int64_t playerId, int64_t fee, std::string_view reason,
               std::string_view reference, int64_t now) {
  if (fee < 0) return false;
  if (fee == 0) return true;
  Balances b = balancesOf(conn, playerId);
  // Tested before the first move, so a refused fee leaves no partial charge.
  if (b.total() < fee) return false;
  int64_t left = fee;
  // The order sets which money is spent first. A fee of 50 against deposit 30, bonus 5 and
  // winnings 40 takes 30, 5 and 15, each with its own ledger row.
  for (auto [kind, available] : {std::pair{Balance::Deposit, b.deposit}, std::pair{Balance::Bonus, b.bonus},
                                 std::pair{Balance::Winnings, b.winnings}}) {
    int64_t part = std::min(left, available);
    if (part > 0) move(conn, playerId, -part, kind, reason, reference, now);
    left -= part;
  }
  return true;
}

}  // namespace devserver
