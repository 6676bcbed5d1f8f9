/*
 * Carries out one operator command on the server's data folder and turns the outcome into an exit
 * code: 0 for success, 1 for a failure or a ledger mismatch, 2 for bad usage. runSimulate splits
 * the words, opens and prepares the database, then picks the command by its first positional word.
 * status and check run their queries and return early. The other commands share one transaction,
 * which is committed only if the balances of all players still match the ledger. The helpers
 * report bad input by throwing std::invalid_argument, which ends as a usage message.
 */
#include "devserver/simulate.h"

#include <filesystem>
#include <map>
#include <optional>
#include <sstream>

#include "devserver/db.h"
#include "devserver/game.h"
#include "devserver/log.h"
#include "devserver/ops.h"
#include "devserver/seed.h"
#include "devserver/util.h"
#include "devserver/wallet.h"

namespace devserver {

const char* simulateUsage() {
  return "usage: pitchvale-devserver simulate --data DIR COMMAND [ARGS]\n"
         "  status                              fixtures, leagues and what waits for a decision\n"
         "  start-fixture ID                    an upcoming fixture goes live (toss, entries close)\n"
         "  score-fixture ID [--rounds N]       N scoring rounds (default 1) of a live fixture\n"
         "  settle-fixture ID                   finish, rank every contest's teams, pay the prizes\n"
         "  add-fixture T1 T2 --in HOURS        a new upcoming fixture, e.g. add-fixture MUM DEL --in 30\n"
         "  start-league ID                     an upcoming league goes ongoing\n"
         "  play-league ID [--player P] [--points N]  one match for every member with chances left\n"
         "  settle-league ID                    finish, rank and pay the prizes\n"
         "  kyc PLAYER approve|reject           decide an identity check\n"
         "  withdrawal ID approve|reject        pay out or refuse (and refund) a withdrawal\n"
         "  credit PLAYER AMOUNT [--kind deposit|winnings|bonus]\n"
         "  match PLAYER --bid N --win N [--seats 2|4]   a finished hand-cricket match\n"
         "  config KEY VALUE                    app_version, website_url, notification or min_withdraw\n"
         "  check                               every balance against its ledger\n";
}

namespace {

// Keys in options lack their leading dashes, and an option given twice keeps its last value.
// Positional word 0 is the command, so its operands start at 1.
struct Args {
  std::vector<std::string> positional;
  std::map<std::string, std::string> options;
};

// An option takes the word after it, whatever that word looks like, so no flag can stand alone.
// For example, score-fixture 7 --rounds 3 gives the positional words score-fixture and 7, and
// rounds = 3. A negative number such as -5 has one dash and stays positional.
Args parse(const std::vector<std::string>& raw) {
  Args a;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    if (raw[i].rfind("--", 0) == 0) {
      if (i + 1 >= raw.size()) throw std::invalid_argument(raw[i] + " needs a value");
      a.options[raw[i].substr(2)] = raw[i + 1];
      ++i;
    } else {
      a.positional.push_back(raw[i]);
    }
  }
  return a;
}

// The limits are those of parseWhole: blanks around the number and a sign pass, but more than 15
// digits are refused like any other bad text.
int64_t whole(const std::string& text, const std::string& what) {
  auto v = parseWhole(text);
  if (!v) throw std::invalid_argument(what + " must be a whole number, not \"" + text + "\"");
  return *v;
}

// An absent option gives nullopt so that the caller picks the default. A malformed one throws
// instead of quietly falling back to it.
std::optional<int64_t> optionalWhole(const Args& a, const std::string& key) {
  auto it = a.options.find(key);
  if (it == a.options.end()) return std::nullopt;
  return whole(it->second, "--" + key);
}

// The reference points into a.positional, so the Args must outlive it.
const std::string& arg(const Args& a, std::size_t i, const std::string& what) {
  if (a.positional.size() <= i) throw std::invalid_argument("missing " + what);
  return a.positional[i];
}

// Each query sits in its own block, so its statement is destroyed before the next one is made.
void status(Connection& conn, std::ostream& out, int64_t now) {
  out << "fixtures:\n";
  {
    Stmt s = conn.query(
        "SELECT f.id, f.t1, f.t2, f.state, f.start_time, f.rounds, f.note, "
        "(SELECT COUNT(*) FROM contest_entries e JOIN contests c ON c.id = e.contest_id WHERE c.fixture_id = "
        "f.id) "
        "FROM fixtures f ORDER BY f.id");
    while (s.step()) {
      // An upcoming fixture's stored start goes through effectiveStart with the current time, so
      // the time shown can differ from the one in the table. In other states the stored time is
      // shown as it is.
      int64_t start = s.text(3) == "upcoming" ? effectiveStart(s.integer(4), now) : s.integer(4);
      out << "  " << s.integer(0) << "  " << s.text(1) << " vs " << s.text(2) << "  " << s.text(3) << "  "
          << formatIsoUtc(start) << "Z  rounds " << s.integer(5) << "  entries " << s.integer(7);
      if (!s.text(6).empty()) out << "  (" << s.text(6) << ")";
      out << "\n";
    }
  }
  out << "leagues:\n";
  {
    Stmt s = conn.query(
        "SELECT l.id, l.game, l.title, l.status, (SELECT COUNT(*) FROM league_members m WHERE m.league_id = "
        "l.id), "
        "l.total_spots FROM leagues l ORDER BY l.id");
    while (s.step())
      out << "  " << s.integer(0) << "  game " << s.integer(1) << "  " << s.text(2) << "  status "
          << s.integer(3) << "  " << s.integer(4) << "/" << s.integer(5) << " joined\n";
  }
  out << "withdrawals waiting:\n";
  {
    Stmt s = conn.query(
        "SELECT id, player_id, amount, method, transaction_id FROM withdrawals WHERE status = '0' ORDER BY "
        "id");
    while (s.step())
      out << "  " << s.integer(0) << "  player " << s.integer(1) << "  " << s.integer(2) << " by "
          << s.text(3) << "  " << s.text(4) << "\n";
  }
  out << "identity checks waiting:\n";
  {
    // The kyc command writes '1' or '2', so a player drops off this list once decided.
    Stmt s = conn.query("SELECT id, username FROM players WHERE kyc_status = '3' ORDER BY id");
    while (s.step()) out << "  player " << s.integer(0) << "  " << s.text(1) << "\n";
  }
}

// Lines naming every balance that differs from the sum of its ledger rows.
std::vector<std::string> ledgerMismatches(Connection& conn) {
  std::vector<std::string> out;
  // Columns 1 to 4 are the stored figures and 5 to 8 the matching ledger sums. COALESCE turns the
  // NULL sum of a player without such rows into 0, so a player with zero balances and no ledger
  // passes. The three prize reasons must stay the same as those in isPrize, or total_won would no
  // longer match its sum.
  Stmt s = conn.query(
      "SELECT p.id, p.deposit, p.winnings, p.bonus, p.total_won, "
      "COALESCE((SELECT SUM(amount) FROM ledger WHERE player_id = p.id AND kind = 'deposit'), 0), "
      "COALESCE((SELECT SUM(amount) FROM ledger WHERE player_id = p.id AND kind = 'winnings'), 0), "
      "COALESCE((SELECT SUM(amount) FROM ledger WHERE player_id = p.id AND kind = 'bonus'), 0), "
      "COALESCE((SELECT SUM(amount) FROM ledger WHERE player_id = p.id AND reason IN "
      "('contest_prize', 'league_prize', 'match_win')), 0) FROM players p");
  // Reads four neighbouring columns of the current row: figures(1) is the stored side, figures(5)
  // the ledger side. A deposit of 50 against ledger rows adding up to 40, with the rest zero,
  // reads 50/0/0 won 0 and 40/0/0 won 0.
  auto figures = [&](int from) {
    return std::to_string(s.integer(from)) + "/" + std::to_string(s.integer(from + 1)) + "/" +
           std::to_string(s.integer(from + 2)) + " won " + std::to_string(s.integer(from + 3));
  };
  while (s.step())
    if (s.integer(1) != s.integer(5) || s.integer(2) != s.integer(6) || s.integer(3) != s.integer(7) ||
        s.integer(4) != s.integer(8))
      out.push_back("player " + std::to_string(s.integer(0)) + ": balances " + figures(1) + ", ledger " +
                    figures(5));
  return out;
}

// The inverse of balanceName. The match is exact, so another spelling or upper case throws rather
// than choosing a balance by default.
Balance kindOf(const std::string& name) {
  if (name == "deposit") return Balance::Deposit;
  if (name == "winnings") return Balance::Winnings;
  if (name == "bonus") return Balance::Bonus;
  throw std::invalid_argument("--kind is deposit, winnings or bonus");
}

}  // namespace

int runSimulate(const std::vector<std::string>& raw, std::ostream& out, std::ostream& err,
                const Clock& clock) {
  try {
    Args a = parse(raw);
    auto data = a.options.find("data");
    // Checked before the database is opened, so a call without a folder or a command touches
    // nothing on disk.
    if (data == a.options.end() || a.positional.empty()) {
      err << simulateUsage();
      return 2;
    }
    std::filesystem::path dir = data->second;
    Database db(dir / "pitchvale.db");
    Log log(out);
    int64_t now = clock.now();
    // Preparation runs before the command word is looked at, so status, check and even a mistyped
    // command go through it.
    prepareData(db, dir, now, log);
    Lease conn = db.lease();
    const std::string& command = a.positional[0];
    // The seed is the clock's reading, so a clock with a fixed time hands the same seed to the
    // game functions on each run.
    uint64_t seed = static_cast<uint64_t>(now);

    if (command == "status") {
      status(*conn, out, now);
      return 0;
    }
    // Prints all mismatches, unlike the test after a changing command, which reports just the
    // first.
    if (command == "check") {
      auto bad = ledgerMismatches(*conn);
      for (auto& line : bad) out << line << "\n";
      out << (bad.empty() ? "every balance equals its ledger\n" : "ledger mismatch\n");
      return bad.empty() ? 0 : 1;
    }

    // From here the only commit is the one after the command chain. A thrown error or the return
    // for an unknown command leaves the scope before reaching it.
    Transaction tx(db, *conn);
    if (command == "start-fixture") {
      int64_t id = whole(arg(a, 1, "fixture"), "fixture");
      startFixture(*conn, id, now, seed);
      out << "fixture " << id << " is live\n";
    } else if (command == "score-fixture") {
      int64_t id = whole(arg(a, 1, "fixture"), "fixture");
      int64_t rounds = optionalWhole(a, "rounds").value_or(1);
      // Each round gets its own seed, as one seed for all would hand scoreFixture the same number
      // every time. With --rounds 3 the values are seed, seed + 1 and seed + 2.
      for (int64_t r = 0; r < rounds; ++r) scoreFixture(*conn, id, seed + static_cast<uint64_t>(r));
      // Read on the connection that made the updates, so the score includes the rounds just played
      // although they are not committed yet.
      Stmt s = conn->query(
          "SELECT t1, t1_runs, t1_wickets, t1_balls, t2, t2_runs, t2_wickets, t2_balls FROM fixtures WHERE "
          "id = ?",
          id);
      s.step();
      out << "fixture " << id << ": " << s.text(0) << " "
          << scoreText(s.integer(1), s.integer(2), s.integer(3)) << ", " << s.text(4) << " "
          << scoreText(s.integer(5), s.integer(6), s.integer(7)) << "\n";
    } else if (command == "settle-fixture") {
      int64_t id = whole(arg(a, 1, "fixture"), "fixture");
      settleFixture(*conn, id, now, seed);
      int64_t ranked =
          conn->integer(
                  "SELECT COUNT(*) FROM contest_standings r JOIN contests c ON c.id = r.contest_id "
                  "WHERE c.fixture_id = ?",
                  id)
              .value_or(0);
      out << "fixture " << id
          << " settled: " << conn->text("SELECT note FROM fixtures WHERE id = ?", id).value_or("") << "; "
          << ranked << " entries ranked on the contest leaderboards\n";
    } else if (command == "add-fixture") {
      int64_t hours = optionalWhole(a, "in").value_or(24);
      if (hours <= 0) throw std::invalid_argument("--in must be positive");
      int64_t start = now + hours * 3600;
      // Rounds the start down to a half hour. With now = 10000 and --in 1, the sum 13600 loses
      // 1000 and becomes 12600. At most 1799 seconds go and --in is at least one hour, so the
      // start still lies ahead.
      start -= start % 1800;
      int64_t id = addFixture(*conn, 0, arg(a, 1, "first side"), arg(a, 2, "second side"), start, true);
      out << "fixture " << id << " added for " << formatIsoUtc(start) << "Z\n";
    } else if (command == "start-league") {
      int64_t id = whole(arg(a, 1, "league"), "league");
      startLeague(*conn, id, now);
      out << "league " << id << " is ongoing\n";
    } else if (command == "play-league") {
      int64_t id = whole(arg(a, 1, "league"), "league");
      playLeague(*conn, id, optionalWhole(a, "player"), optionalWhole(a, "points"), seed);
      out << "league " << id << " played a round\n";
    } else if (command == "settle-league") {
      int64_t id = whole(arg(a, 1, "league"), "league");
      settleLeague(*conn, id, now);
      out << "league " << id << " settled\n";
    } else if (command == "kyc") {
      int64_t player = whole(arg(a, 1, "player"), "player");
      const std::string& decision = arg(a, 2, "approve or reject");
      if (decision != "approve" && decision != "reject") throw std::invalid_argument("approve or reject");
      // The is_bot condition means that a bot's id changes no row and ends in the same error as an
      // unknown player.
      conn->run("UPDATE players SET kyc_status = ? WHERE id = ? AND is_bot = 0",
                decision == "approve" ? "1" : "2", player);
      if (conn->changes() != 1) throw std::invalid_argument("no player " + std::to_string(player));
      out << "identity check of player " << player
          << (decision == "approve" ? " approved\n" : " to be sent again\n");
    } else if (command == "withdrawal") {
      int64_t id = whole(arg(a, 1, "withdrawal"), "withdrawal");
      const std::string& decision = arg(a, 2, "approve or reject");
      // Only the exact word approve is compared below, so without this check a slip such as aprove
      // would count as a refusal.
      if (decision != "approve" && decision != "reject") throw std::invalid_argument("approve or reject");
      resolveWithdrawal(*conn, id, decision == "approve", now);
      out << "withdrawal " << id << (decision == "approve" ? " paid\n" : " refused and refunded\n");
    } else if (command == "credit") {
      int64_t player = whole(arg(a, 1, "player"), "player");
      int64_t amount = whole(arg(a, 2, "amount"), "amount");
      // credit returns silently for zero or less, so without this check the command would print a
      // credit that never happened.
      if (amount <= 0) throw std::invalid_argument("amount must be positive");
      std::string kind = a.options.count("kind") ? a.options["kind"] : "deposit";
      // The reason admin_credit is not a prize, so even a credit to winnings leaves total_won
      // unchanged. kindOf throws on a wrong kind before credit runs.
      credit(*conn, player, amount, kindOf(kind), "admin_credit", "simulate", now);
      out << "player " << player << " credited " << amount << " " << kind << "\n";
    } else if (command == "match") {
      int64_t player = whole(arg(a, 1, "player"), "player");
      int64_t bid = optionalWhole(a, "bid").value_or(10);
      int64_t win = optionalWhole(a, "win").value_or(0);
      int64_t seats = optionalWhole(a, "seats").value_or(2);
      if (bid < 0 || win < 0 || (seats != 2 && seats != 4))
        throw std::invalid_argument("bid and win >= 0, seats 2 or 4");
      recordMatch(*conn, player, bid, win, seats, "SixerSultan", now);
      out << "match recorded for player " << player << (win ? ", win waiting for the game's report\n" : "\n");
    } else if (command == "config") {
      const std::string& key = arg(a, 1, "key");
      const std::string& value = arg(a, 2, "value");
      // A closed list, because a mistyped key would otherwise be stored as a setting of its own.
      if (key != "app_version" && key != "website_url" && key != "notification" && key != "min_withdraw")
        throw std::invalid_argument("unknown setting " + key);
      // The value is stored as the text that was typed; parseWhole only tests it here and its
      // number is dropped.
      if (key == "min_withdraw" && !parseWhole(value))
        throw std::invalid_argument("min_withdraw is a whole number");
      conn->run("INSERT OR REPLACE INTO config (key, value) VALUES (?, ?)", key, value);
      out << key << " = " << value << "\n";
    } else {
      err << "unknown command " << command << "\n" << simulateUsage();
      return 2;
    }
    // Covers every player, not just the one the command touched, and sees the uncommitted changes.
    // A mismatch that was there before therefore also stops a command that moves no money, such as
    // config.
    auto bad = ledgerMismatches(*conn);
    if (!bad.empty()) throw GameError("ledger mismatch after " + command + ": " + bad.front());
    tx.commit();
    return 0;
  } catch (const std::invalid_argument& e) {
    err << e.what() << "\n" << simulateUsage();
    return 2;
  } catch (const std::exception& e) {
    err << "simulate: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace devserver
