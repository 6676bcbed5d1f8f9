// Money movements. Each one changes a balance column and writes its ledger row; callers hold the
// transaction, so a refusal leaves nothing behind.
#pragma once

#include <cstdint>
#include <string_view>

#include "devserver/db.h"

namespace devserver {

enum class Balance { Deposit, Winnings, Bonus };

const char* balanceName(Balance kind);

struct Balances {
  int64_t deposit = 0;
  int64_t winnings = 0;
  int64_t bonus = 0;
  int64_t total() const { return deposit + winnings + bonus; }
};

Balances balancesOf(Connection& conn, int64_t playerId);

// Reasons of the credits that count as money won (prizes and match wins).
bool isPrize(std::string_view reason);

void credit(Connection& conn, int64_t playerId, int64_t amount, Balance kind, std::string_view reason,
            std::string_view reference, int64_t now);

// Takes amount from one balance; false (and nothing changed) when it does not cover it.
bool debit(Connection& conn, int64_t playerId, int64_t amount, Balance kind, std::string_view reason,
           std::string_view reference, int64_t now);

// An entry fee comes out of the deposit first, then the bonus, and only then the winnings, so that
// withdrawable money is spent last. False (and nothing changed) when all three together are short.
bool chargeFee(Connection& conn, int64_t playerId, int64_t fee, std::string_view reason,
               std::string_view reference, int64_t now);

}  // namespace devserver
