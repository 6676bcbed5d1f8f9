/*
 * Carries out player actions: registration, fantasy teams, contest and league entry, withdrawals,
 * coupons, payments and match winnings. Actions that can be turned down check their input and the
 * stored state and throw Refused with a short message; money then moves through chargeFee, debit
 * or credit under a reference to its cause. No transaction is opened here, and some refusals come
 * after a row is written, so a caller has to run a whole action inside one Transaction and let the
 * exception roll it back.
 */
#include "devserver/ops.h"

#include <algorithm>
#include <regex>
#include <set>

#include "devserver/util.h"
#include "devserver/wallet.h"

namespace devserver {

namespace {

// Treats text that is not a positive whole number like an unknown player. With activeOnly set a
// banned account is not found either; knownPlayer leaves that test out.
std::optional<int64_t> playerWhere(Connection& conn, const std::string& idText, bool activeOnly) {
  auto id = parseWhole(idText);
  if (!id || *id <= 0) return std::nullopt;
  // A player bound to another device still plays there; only a ban stops the account acting.
  auto found = conn.integer(activeOnly ? "SELECT id FROM players WHERE id = ? AND account_state != 'banned'"
                                       : "SELECT id FROM players WHERE id = ?",
                            *id);
  return found;
}

std::string fixtureState(Connection& conn, int64_t fixtureId) {
  auto state = conn.text("SELECT state FROM fixtures WHERE id = ?", fixtureId);
  if (!state) throw Refused("Match Not Found");
  return *state;
}

// Checks a whole team and writes nothing, so callers run it before writePicks. It wants eleven
// different cricketers from this fixture's squad, exactly one captain and one vice captain on
// different players, and at least one player in each of the four roles.
void validatePicks(Connection& conn, int64_t fixtureId, const std::vector<TeamPick>& picks) {
  if (picks.size() != 11) throw Refused("Select Exactly 11 Players");
  std::set<int64_t> seen;
  int captains = 0, vices = 0;
  std::set<std::string> roles;
  for (const TeamPick& p : picks) {
    if (!seen.insert(p.cricketerId).second) throw Refused("Invalid Player Selection");
    auto role = conn.text(
        "SELECT c.role FROM squad s JOIN cricketers c ON c.id = s.cricketer_id "
        "WHERE s.fixture_id = ? AND s.cricketer_id = ?",
        fixtureId, p.cricketerId);
    if (!role) throw Refused("Invalid Player Selection");
    roles.insert(*role);
    if (p.captain && p.viceCaptain) throw Refused("Select One Captain And One Vice Captain");
    captains += p.captain;
    vices += p.viceCaptain;
  }
  if (captains != 1 || vices != 1) throw Refused("Select One Captain And One Vice Captain");
  for (const char* role : {"Wicketkeeper", "Batsman", "Allrounder", "Bowler"})
    if (!roles.count(role)) throw Refused("Team Needs Every Role");
}

// Replaces the whole team. The old rows go first because the new ones use the same slots, from 1
// up.
void writePicks(Connection& conn, int64_t teamId, const std::vector<TeamPick>& picks) {
  conn.run("DELETE FROM fantasy_team_players WHERE team_id = ?", teamId);
  // Stored in the order the team record lists its players: wicket-keepers first, bowlers last.
  std::vector<std::pair<int, TeamPick>> ordered;
  for (const TeamPick& p : picks) {
    std::string role = conn.text("SELECT role FROM cricketers WHERE id = ?", p.cricketerId).value_or("");
    int rank = role == "Wicketkeeper" ? 0 : role == "Batsman" ? 1 : role == "Allrounder" ? 2 : 3;
    ordered.emplace_back(rank, p);
  }
  // Stable, so players in one role keep the order they were sent in. A bowler, a batsman and a
  // keeper sent in that order end in slots 3, 2 and 1.
  std::stable_sort(ordered.begin(), ordered.end(), [](auto& a, auto& b) { return a.first < b.first; });
  int slot = 1;
  for (auto& [rank, p] : ordered)
    conn.run(
        "INSERT INTO fantasy_team_players (team_id, slot, cricketer_id, captain, vice_captain) VALUES (?, ?, "
        "?, ?, ?)",
        teamId, slot++, p.cricketerId, p.captain ? 1 : 0, p.viceCaptain ? 1 : 0);
}

}  // namespace

std::optional<int64_t> activePlayer(Connection& conn, const std::string& idText) {
  return playerWhere(conn, idText, true);
}

std::optional<int64_t> knownPlayer(Connection& conn, const std::string& idText) {
  return playerWhere(conn, idText, false);
}

// Validates everything before the first write. A blank refer code is accepted, but one that was
// given must belong to a player who is not a bot, or the registration is refused.
int64_t registerPlayer(Connection& conn, const std::string& mobileIn, const std::string& nameIn,
                       const std::string& emailIn, const std::string& deviceToken,
                       const std::string& referCode, int64_t now) {
  std::string mobile = trim(mobileIn), name = trim(nameIn), email = trim(emailIn);
  // Ten digits, the first from 6 to 9. regex_match has to cover the whole text, so a number with a
  // country prefix is refused.
  static const std::regex mobileForm("[6-9][0-9]{9}");
  static const std::regex emailForm("[^@\\s]+@[^@\\s]+\\.[^@\\s]+");
  if (!std::regex_match(mobile, mobileForm) || name.empty() || name.size() > 60 ||
      !std::regex_match(email, emailForm) || deviceToken.size() > 200)
    throw Refused("Something is wrong");
  if (conn.integer("SELECT id FROM players WHERE mobile = ?", mobile)) throw Refused("User Already Exist !");
  std::optional<int64_t> referrer;
  if (!trim(referCode).empty()) {
    auto code = parseWhole(referCode);
    if (code) referrer = conn.integer("SELECT id FROM players WHERE refer_code = ? AND is_bot = 0", *code);
    if (!referrer) throw Refused("Invalid Refer Code");
  }
  int64_t code = 0;
  // Draws again until the code is unused, because a referrer is later found by this code alone.
  do {
    code = randomBetween(100000, 999999);
  } while (conn.integer("SELECT id FROM players WHERE refer_code = ?", code));
  conn.run(
      "INSERT INTO players (username, mobile, email, device_token, refer_code, referred_by, created_at) "
      "VALUES (?, ?, ?, ?, ?, ?, ?)",
      name, mobile, email, deviceToken, code, referrer, now);
  // Read before the credits, since a later insert on this connection would replace the value.
  int64_t id = conn.lastInsertId();
  credit(conn, id, 25, Balance::Bonus, "signup_bonus", "player:" + std::to_string(id), now);
  if (referrer) credit(conn, *referrer, 50, Balance::Bonus, "referral_bonus", std::to_string(id), now);
  return id;
}

TeamRef createTeam(Connection& conn, int64_t playerId, int64_t fixtureId, const std::vector<TeamPick>& picks,
                   int64_t now) {
  if (fixtureState(conn, fixtureId) != "upcoming") throw Refused("Match Already Started");
  // The count and the insert have to see the same data, or two calls could take the same team
  // number. With three teams stored, the new one is number 4.
  int64_t count = conn.integer("SELECT COUNT(*) FROM fantasy_teams WHERE player_id = ? AND fixture_id = ?",
                               playerId, fixtureId)
                      .value_or(0);
  if (count >= kMaxTeamsPerFixture) throw Refused("Maximum 20 Teams Allowed");
  validatePicks(conn, fixtureId, picks);
  // Teams are never removed, so the next number follows the count without a gap.
  conn.run("INSERT INTO fantasy_teams (player_id, fixture_id, team_no, created_at) VALUES (?, ?, ?, ?)",
           playerId, fixtureId, count + 1, now);
  TeamRef team{conn.lastInsertId(), count + 1};
  writePicks(conn, team.row, picks);
  return team;
}

// Keeps the team's row and number, so contests already entered with it use the new picks.
// Validation comes before writePicks deletes the old ones.
TeamRef updateTeam(Connection& conn, int64_t playerId, int64_t fixtureId, const std::string& teamText,
                   const std::vector<TeamPick>& picks) {
  if (fixtureState(conn, fixtureId) != "upcoming") throw Refused("Match Already Started");
  auto team = resolveTeam(conn, playerId, fixtureId, teamText);
  if (!team) throw Refused("Team Not Found");
  validatePicks(conn, fixtureId, picks);
  writePicks(conn, team->row, picks);
  return *team;
}

// The text is the player's own team number within the fixture, not the row id. Unparsable, out of
// range and unknown numbers give nullopt, which callers turn into a refusal.
std::optional<TeamRef> resolveTeam(Connection& conn, int64_t playerId, int64_t fixtureId,
                                   const std::string& text) {
  auto number = parseWhole(text);
  if (!number || *number < 1 || *number > kMaxTeamsPerFixture) return std::nullopt;
  auto row =
      conn.integer("SELECT id FROM fantasy_teams WHERE player_id = ? AND fixture_id = ? AND team_no = ?",
                   playerId, fixtureId, *number);
  if (!row) return std::nullopt;
  return TeamRef{*row, *number};
}

int64_t joinContest(Connection& conn, int64_t playerId, int64_t fixtureId, int64_t contestId,
                    const std::string& teamText, int64_t now) {
  Stmt c = conn.query(
      "SELECT fixture_id, entry_fee, total_spots, teams_allowed, settled FROM contests WHERE id = ?",
      contestId);
  if (!c.step() || c.integer(0) != fixtureId) throw Refused("Contest Not Found");
  int64_t fee = c.integer(1), spots = c.integer(2), allowed = c.integer(3);
  if (fixtureState(conn, fixtureId) != "upcoming" || c.integer(4)) throw Refused("Match Already Started");
  auto team = resolveTeam(conn, playerId, fixtureId, teamText);
  if (!team) throw Refused("Team Not Found");
  if (conn.integer("SELECT id FROM contest_entries WHERE contest_id = ? AND team_id = ?", contestId,
                   team->row))
    throw Refused("Team Already Joined");
  if (conn.integer("SELECT COUNT(*) FROM contest_entries WHERE contest_id = ?", contestId).value_or(0) >=
      spots)
    throw Refused("Contest Full");
  if (conn.integer("SELECT COUNT(*) FROM contest_entries WHERE contest_id = ? AND player_id = ?", contestId,
                   playerId)
          .value_or(0) >= allowed)
    throw Refused("Team Limit Reached");
  // The entry comes before the charge because its id forms the reference. If the charge is then
  // refused, the caller's rollback is what removes the entry.
  conn.run(
      "INSERT INTO contest_entries (contest_id, team_id, player_id, fee, created_at) VALUES (?, ?, ?, ?, ?)",
      contestId, team->row, playerId, fee, now);
  int64_t entryId = conn.lastInsertId();
  std::string reference = "entry:" + std::to_string(entryId);
  if (!chargeFee(conn, playerId, fee, "contest_entry", reference, now)) throw Refused("Insufficient Balance");
  // settleFixture finds this row by its reference and turns joined into win or loss. The fixture
  // id and team number are kept in oppo1 and oppo2.
  conn.run(
      "INSERT INTO game_history (player_id, played_at, bid_amount, status, game, seat_limit, game_name, "
      "oppo1, oppo2, "
      "reference) VALUES (?, ?, ?, 'joined', 'fantasy', ?, 'Fantasy Cricket', ?, ?, ?)",
      playerId, now, fee, spots, std::to_string(fixtureId), std::to_string(team->number), reference);
  return entryId;
}

// Refuses a league by status only when it is finished, so one already running can still be joined.
// Returns the player's total balance after the fee.
int64_t joinLeague(Connection& conn, int64_t playerId, int64_t leagueId, int64_t now) {
  Stmt l =
      conn.query("SELECT entry_fee, total_spots, status, game, title FROM leagues WHERE id = ?", leagueId);
  if (!l.step()) throw Refused("League Not Found");
  int64_t fee = l.integer(0), spots = l.integer(1), status = l.integer(2);
  std::string game = l.integer(3) == 1 ? "Ludo League" : "Hand Cricket League";
  std::string title = l.text(4);
  if (status == 3) throw Refused("League Closed");
  if (conn.integer("SELECT 1 FROM league_members WHERE league_id = ? AND player_id = ?", leagueId, playerId))
    throw Refused("Already Joined");
  if (conn.integer("SELECT COUNT(*) FROM league_members WHERE league_id = ?", leagueId).value_or(0) >= spots)
    throw Refused("League Full");
  // Built from ids known before any insert, so the fee can be charged first and a refusal leaves
  // no member row. settleLeague rebuilds the same text to find the history row.
  std::string reference = "league:" + std::to_string(leagueId) + ":player:" + std::to_string(playerId);
  if (!chargeFee(conn, playerId, fee, "league_entry", reference, now)) throw Refused("Insufficient Balance");
  conn.run("INSERT INTO league_members (league_id, player_id, joined_at) VALUES (?, ?, ?)", leagueId,
           playerId, now);
  conn.run(
      "INSERT INTO game_history (player_id, played_at, bid_amount, status, game, seat_limit, game_name, "
      "oppo1, oppo2, "
      "reference) VALUES (?, ?, ?, 'joined', 'league', ?, ?, ?, ?, ?)",
      playerId, now, fee, spots, game, std::to_string(leagueId), title, reference);
  return balancesOf(conn, playerId).total();
}

// Takes the amount from the winnings when the request is made, not when it is approved;
// resolveWithdrawal gives it back on rejection. A player may have one request pending at a time,
// marked by status '0'.
std::string requestWithdrawal(Connection& conn, int64_t playerId, const WithdrawalRequest& request,
                              int64_t now) {
  std::string kyc = conn.text("SELECT kyc_status FROM players WHERE id = ?", playerId).value_or("0");
  if (kyc != "1") throw Refused("KYC Not Approved");
  if (conn.integer("SELECT id FROM withdrawals WHERE player_id = ? AND status = '0'", playerId))
    throw Refused("Already Requested");
  auto amount = parseWhole(request.amount);
  if (!amount || *amount <= 0) throw Refused("Invalid Amount");
  // A missing or unreadable setting gives a minimum of 0.
  int64_t minimum =
      parseWhole(conn.text("SELECT value FROM config WHERE key = 'min_withdraw'").value_or("0")).value_or(0);
  if (*amount < minimum) throw Refused("Minimum Withdrawal Is " + std::to_string(minimum));
  std::string account = trim(request.accountNumber), ifsc = trim(request.ifsc), bank = trim(request.bankName);
  if (request.method == "bank") {
    // A form left short falls back to the account the player registered.
    Stmt saved =
        conn.query("SELECT account_number, ifsc, bank_name FROM bank_accounts WHERE player_id = ?", playerId);
    // Fills only the fields left blank, and the bank name also when it is just "Bank". The format
    // check comes afterwards, so it covers a saved account number too.
    if (saved.step()) {
      if (account.empty()) account = saved.text(0);
      if (ifsc.empty()) ifsc = saved.text(1);
      if (bank.empty() || bank == "Bank") bank = saved.text(2);
    }
    static const std::regex accountForm("[0-9]{9,18}");
    if (!std::regex_match(account, accountForm)) throw Refused("Invalid Account Details");
  } else if (request.method == "upi") {
    static const std::regex upiForm("[A-Za-z0-9._-]{2,64}@[A-Za-z0-9.-]{2,64}");
    if (!std::regex_match(account, upiForm)) throw Refused("Invalid UPI ID");
    // A UPI ID is stored in the account field, and the bank details are cleared so that none are
    // kept with it.
    ifsc.clear();
    bank.clear();
  } else {
    throw Refused("Invalid Withdraw Method");
  }
  std::string txn = "WD" + std::to_string(now) + randomHex(6);
  if (!debit(conn, playerId, *amount, Balance::Winnings, "withdrawal", txn, now))
    throw Refused("Insufficient Winnings");
  conn.run(
      "INSERT INTO withdrawals (transaction_id, player_id, amount, method, account_number, ifsc, bank_name, "
      "status, "
      "created_at) VALUES (?, ?, ?, ?, ?, ?, ?, '0', ?)",
      txn, playerId, *amount, request.method, account, ifsc, bank, now);
  return txn;
}

// Decides a request once: status '0' becomes '1' or '2', and a later call is refused, so the
// refund is not repeated. Approval moves no money because the debit was made with the request.
void resolveWithdrawal(Connection& conn, int64_t withdrawalId, bool approve, int64_t now) {
  Stmt w = conn.query("SELECT player_id, amount, status, transaction_id FROM withdrawals WHERE id = ?",
                      withdrawalId);
  if (!w.step()) throw Refused("no withdrawal " + std::to_string(withdrawalId));
  if (w.text(2) != "0") throw Refused("withdrawal " + std::to_string(withdrawalId) + " is already decided");
  int64_t player = w.integer(0), amount = w.integer(1);
  std::string txn = w.text(3);
  conn.run("UPDATE withdrawals SET status = ? WHERE id = ?", approve ? "1" : "2", withdrawalId);
  if (!approve) credit(conn, player, amount, Balance::Winnings, "withdrawal_refund", txn, now);
}

int64_t redeemCoupon(Connection& conn, int64_t playerId, const std::string& codeIn, int64_t now) {
  std::string code = trim(codeIn);
  // Lets a code be typed in either case. The cast to unsigned char is needed because std::toupper
  // is undefined for most negative values.
  for (char& ch : code) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  Stmt c = conn.query("SELECT bonus, expires_at FROM coupons WHERE code = ?", code);
  if (!c.step()) throw Refused("Invalid Coupon Code");
  int64_t bonus = c.integer(0);
  // The coupon already counts as expired in the second named by expires_at.
  if (c.integer(1) <= now) throw Refused("Coupon Expired");
  if (conn.integer("SELECT 1 FROM coupon_redemptions WHERE code = ? AND player_id = ?", code, playerId))
    throw Refused("Coupon Already Used");
  // This row blocks a second use by the same player, while others can still redeem the code.
  conn.run("INSERT INTO coupon_redemptions (code, player_id, redeemed_at) VALUES (?, ?, ?)", code, playerId,
           now);
  credit(conn, playerId, bonus, Balance::Bonus, "coupon", code, now);
  return bonus;
}

// Records a Pending payment and leaves the balance alone; completePayment adds the money once the
// result is known.
std::string openPayment(Connection& conn, int64_t playerId, int64_t amount, int64_t now) {
  std::string txn = "PV" + std::to_string(now) + randomHex(10);
  conn.run(
      "INSERT INTO payments (txn_id, player_id, amount, status, created_at) VALUES (?, ?, ?, 'Pending', ?)",
      txn, playerId, amount, now);
  return txn;
}

// Applies the first result only. A payment of 100 reported as successful twice is credited once,
// and a failure reported after a success still returns Success. An unknown transaction gives
// nullopt, not an exception.
std::optional<PaymentOutcome> completePayment(Connection& conn, const std::string& txnId, bool success,
                                              int64_t now) {
  Stmt p = conn.query("SELECT player_id, amount, status FROM payments WHERE txn_id = ?", txnId);
  if (!p.step()) return std::nullopt;
  PaymentOutcome out{p.integer(0), p.integer(1), p.text(2)};
  if (out.status != "Pending") return out;
  out.status = success ? "Success" : "Failed";
  conn.run("UPDATE payments SET status = ? WHERE txn_id = ? AND status = 'Pending'", out.status, txnId);
  if (success) credit(conn, out.playerId, out.amount, Balance::Deposit, "deposit", txnId, now);
  return out;
}

// Pays the oldest uncredited win of exactly this amount; wins are not added up or split. With two
// wins of 50 waiting, the first two calls pay one each and the third returns false.
bool creditPendingWin(Connection& conn, int64_t playerId, int64_t amount, int64_t now) {
  auto id = conn.integer(
      "SELECT id FROM pending_wins WHERE player_id = ? AND amount = ? AND credited_at IS NULL ORDER BY id "
      "LIMIT 1",
      playerId, amount);
  if (!id) return false;
  std::string reference = conn.text("SELECT reference FROM pending_wins WHERE id = ?", *id).value_or("");
  conn.run("UPDATE pending_wins SET credited_at = ? WHERE id = ?", now, *id);
  credit(conn, playerId, amount, Balance::Winnings, "match_win", reference, now);
  return true;
}

}  // namespace devserver
