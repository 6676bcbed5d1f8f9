/*
 * Creates the tables and indexes of the server's database in one SQL script: players and their
 * money, fixtures and squads, fantasy teams and contests, leagues, and the payments and history
 * around them. Money sits in three balances on the player row, with the ledger holding the changes
 * behind them, so code that moves money has to write both in one go. A contest entry ties a
 * fantasy team, itself bound to one fixture, to a contest, and settlement adds the final rank
 * beside it. The CHECK, UNIQUE and key clauses are the last guard for these rules when calling
 * code slips.
 */
#include "devserver/schema.h"

namespace devserver {

// prepareData calls this on each start, before it looks for the seeded_at row in config, so it has
// to work on an empty database and on a filled one alike. IF NOT EXISTS gives that: a table
// already there is skipped with its rows untouched. It is skipped without comparing columns,
// though, so a column added or a CHECK changed here reaches new databases only, and an existing
// one needs its own ALTER or a rebuild. No transaction is opened here; the one in prepareData
// begins after this call.
void createSchema(Connection& conn) {
  // Several rules rest on the keys. A UNIQUE mobile still admits many NULLs, which is how all bots
  // can go without one. A team enters a given contest once but may enter others, and a player
  // joins a league or redeems a code once. Ranks in contest_standings are unique per contest, so
  // equal points still need different ranks: two teams tied at the top must be stored as 1 and 2.
  // Prize bands are keyed by their first rank, and a band of one place has rank_from equal to
  // rank_to. Parent tables stand before the tables that reference them.
  conn.script(R"SQL(
CREATE TABLE IF NOT EXISTS config (
  key TEXT PRIMARY KEY,
  value TEXT NOT NULL
);

-- Real people and bots alike; bots have no mobile number and never sign in.
CREATE TABLE IF NOT EXISTS players (
  id INTEGER PRIMARY KEY,
  username TEXT NOT NULL,
  mobile TEXT UNIQUE,
  email TEXT NOT NULL DEFAULT '',
  device_token TEXT NOT NULL DEFAULT '',
  refer_code INTEGER NOT NULL UNIQUE,
  referred_by INTEGER REFERENCES players(id),
  account_state TEXT NOT NULL DEFAULT 'active' CHECK (account_state IN ('active', 'banned', 'device_bound')),
  is_bot INTEGER NOT NULL DEFAULT 0,
  photo TEXT NOT NULL DEFAULT '',
  deposit INTEGER NOT NULL DEFAULT 0 CHECK (deposit >= 0),
  winnings INTEGER NOT NULL DEFAULT 0 CHECK (winnings >= 0),
  bonus INTEGER NOT NULL DEFAULT 0 CHECK (bonus >= 0),
  -- Prizes and match wins ever paid, kept with each payment so ranks need no pass over the ledger.
  total_won INTEGER NOT NULL DEFAULT 0,
  kyc_status TEXT NOT NULL DEFAULT '0',
  pan_number TEXT NOT NULL DEFAULT '',
  pan_uploaded INTEGER NOT NULL DEFAULT 0,
  aadhaar_uploaded INTEGER NOT NULL DEFAULT 0,
  ip TEXT NOT NULL DEFAULT '',
  location TEXT NOT NULL DEFAULT '',
  created_at INTEGER NOT NULL
);

-- Every change of a balance, so that each balance equals the sum of its rows.
CREATE TABLE IF NOT EXISTS ledger (
  id INTEGER PRIMARY KEY,
  player_id INTEGER NOT NULL REFERENCES players(id),
  amount INTEGER NOT NULL,
  kind TEXT NOT NULL CHECK (kind IN ('deposit', 'winnings', 'bonus')),
  reason TEXT NOT NULL,
  reference TEXT NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS ledger_player ON ledger(player_id, kind);
CREATE INDEX IF NOT EXISTS ledger_reason ON ledger(reason, reference);
CREATE INDEX IF NOT EXISTS players_won ON players(is_bot, total_won);

CREATE TABLE IF NOT EXISTS sides (
  short_name TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  logo TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS cricketers (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL,
  side TEXT NOT NULL REFERENCES sides(short_name),
  role TEXT NOT NULL,
  batting_style TEXT NOT NULL,
  bowling_style TEXT NOT NULL,
  photo TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS fixtures (
  id INTEGER PRIMARY KEY,
  series TEXT NOT NULL,
  match_type TEXT NOT NULL,
  venue TEXT NOT NULL,
  t1 TEXT NOT NULL REFERENCES sides(short_name),
  t2 TEXT NOT NULL REFERENCES sides(short_name),
  state TEXT NOT NULL CHECK (state IN ('upcoming', 'live', 'finished')),
  start_time INTEGER NOT NULL,
  t1_runs INTEGER NOT NULL DEFAULT 0,
  t1_wickets INTEGER NOT NULL DEFAULT 0,
  t1_balls INTEGER NOT NULL DEFAULT 0,
  t2_runs INTEGER NOT NULL DEFAULT 0,
  t2_wickets INTEGER NOT NULL DEFAULT 0,
  t2_balls INTEGER NOT NULL DEFAULT 0,
  toss_winner TEXT NOT NULL DEFAULT '',
  toss_choice TEXT NOT NULL DEFAULT '',
  note TEXT NOT NULL DEFAULT '',
  rounds INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE IF NOT EXISTS squad (
  fixture_id INTEGER NOT NULL REFERENCES fixtures(id),
  cricketer_id INTEGER NOT NULL REFERENCES cricketers(id),
  line_up TEXT NOT NULL,
  points INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (fixture_id, cricketer_id)
);

CREATE TABLE IF NOT EXISTS fantasy_teams (
  id INTEGER PRIMARY KEY,
  player_id INTEGER NOT NULL REFERENCES players(id),
  fixture_id INTEGER NOT NULL REFERENCES fixtures(id),
  team_no INTEGER NOT NULL,
  created_at INTEGER NOT NULL,
  UNIQUE (player_id, fixture_id, team_no)
);

CREATE TABLE IF NOT EXISTS fantasy_team_players (
  team_id INTEGER NOT NULL REFERENCES fantasy_teams(id),
  slot INTEGER NOT NULL CHECK (slot BETWEEN 1 AND 11),
  cricketer_id INTEGER NOT NULL REFERENCES cricketers(id),
  captain INTEGER NOT NULL DEFAULT 0,
  vice_captain INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (team_id, slot)
);

CREATE TABLE IF NOT EXISTS contests (
  id INTEGER PRIMARY KEY,
  fixture_id INTEGER NOT NULL REFERENCES fixtures(id),
  title TEXT NOT NULL,
  entry_fee INTEGER NOT NULL CHECK (entry_fee >= 0),
  total_spots INTEGER NOT NULL CHECK (total_spots > 0),
  teams_allowed INTEGER NOT NULL CHECK (teams_allowed > 0),
  settled INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE IF NOT EXISTS contest_prizes (
  contest_id INTEGER NOT NULL REFERENCES contests(id),
  rank_from INTEGER NOT NULL,
  rank_to INTEGER NOT NULL,
  prize INTEGER NOT NULL,
  PRIMARY KEY (contest_id, rank_from)
);

CREATE TABLE IF NOT EXISTS contest_entries (
  id INTEGER PRIMARY KEY,
  contest_id INTEGER NOT NULL REFERENCES contests(id),
  team_id INTEGER NOT NULL REFERENCES fantasy_teams(id),
  player_id INTEGER NOT NULL REFERENCES players(id),
  fee INTEGER NOT NULL,
  win_amount INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL,
  UNIQUE (contest_id, team_id)
);
CREATE INDEX IF NOT EXISTS entries_player ON contest_entries(player_id, contest_id);

-- The final ranking of a settled contest: what the prizes were paid on, and what its leaderboard
-- shows from then on. Before settlement the leaderboard ranks by the current points.
CREATE TABLE IF NOT EXISTS contest_standings (
  entry_id INTEGER PRIMARY KEY REFERENCES contest_entries(id),
  contest_id INTEGER NOT NULL REFERENCES contests(id),
  rank INTEGER NOT NULL,
  points INTEGER NOT NULL,
  UNIQUE (contest_id, rank)
);

CREATE TABLE IF NOT EXISTS leagues (
  id INTEGER PRIMARY KEY,
  game INTEGER NOT NULL,
  title TEXT NOT NULL,
  entry_fee INTEGER NOT NULL CHECK (entry_fee >= 0),
  total_spots INTEGER NOT NULL CHECK (total_spots > 0),
  total_chances INTEGER NOT NULL CHECK (total_chances > 0),
  status INTEGER NOT NULL CHECK (status IN (0, 1, 3)),
  start_time INTEGER NOT NULL,
  end_time INTEGER NOT NULL,
  result_time INTEGER NOT NULL
);

CREATE TABLE IF NOT EXISTS league_prizes (
  league_id INTEGER NOT NULL REFERENCES leagues(id),
  rank_from INTEGER NOT NULL,
  rank_to INTEGER NOT NULL,
  prize INTEGER NOT NULL,
  PRIMARY KEY (league_id, rank_from)
);

CREATE TABLE IF NOT EXISTS league_members (
  league_id INTEGER NOT NULL REFERENCES leagues(id),
  player_id INTEGER NOT NULL REFERENCES players(id),
  points INTEGER NOT NULL DEFAULT 0,
  chances_used INTEGER NOT NULL DEFAULT 0,
  win_amount INTEGER NOT NULL DEFAULT 0,
  joined_at INTEGER NOT NULL,
  PRIMARY KEY (league_id, player_id)
);

CREATE TABLE IF NOT EXISTS cricket_contests (
  id INTEGER PRIMARY KEY,
  entry_fee INTEGER NOT NULL,
  prize_pool INTEGER NOT NULL
);

CREATE TABLE IF NOT EXISTS banners (
  id INTEGER PRIMARY KEY,
  image TEXT NOT NULL,
  target_url TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS coupons (
  code TEXT PRIMARY KEY,
  bonus INTEGER NOT NULL CHECK (bonus > 0),
  expires_at INTEGER NOT NULL
);

CREATE TABLE IF NOT EXISTS coupon_redemptions (
  code TEXT NOT NULL REFERENCES coupons(code),
  player_id INTEGER NOT NULL REFERENCES players(id),
  redeemed_at INTEGER NOT NULL,
  PRIMARY KEY (code, player_id)
);

CREATE TABLE IF NOT EXISTS payments (
  id INTEGER PRIMARY KEY,
  txn_id TEXT NOT NULL UNIQUE,
  player_id INTEGER NOT NULL REFERENCES players(id),
  amount INTEGER NOT NULL CHECK (amount > 0),
  status TEXT NOT NULL CHECK (status IN ('Pending', 'Success', 'Failed')),
  created_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS payments_player ON payments(player_id);

CREATE TABLE IF NOT EXISTS withdrawals (
  id INTEGER PRIMARY KEY,
  transaction_id TEXT NOT NULL UNIQUE,
  player_id INTEGER NOT NULL REFERENCES players(id),
  amount INTEGER NOT NULL CHECK (amount > 0),
  method TEXT NOT NULL CHECK (method IN ('bank', 'upi')),
  account_number TEXT NOT NULL,
  ifsc TEXT NOT NULL DEFAULT '',
  bank_name TEXT NOT NULL DEFAULT '',
  status TEXT NOT NULL CHECK (status IN ('0', '1', '2')),
  created_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS withdrawals_player ON withdrawals(player_id);

CREATE TABLE IF NOT EXISTS bank_accounts (
  player_id INTEGER PRIMARY KEY REFERENCES players(id),
  bank_name TEXT NOT NULL,
  account_number TEXT NOT NULL,
  ifsc TEXT NOT NULL,
  holder TEXT NOT NULL,
  updated_at INTEGER NOT NULL
);

CREATE TABLE IF NOT EXISTS game_history (
  id INTEGER PRIMARY KEY,
  player_id INTEGER NOT NULL REFERENCES players(id),
  played_at INTEGER NOT NULL,
  bid_amount INTEGER NOT NULL,
  win_amount INTEGER NOT NULL DEFAULT 0,
  status TEXT NOT NULL CHECK (status IN ('joined', 'win', 'loss')),
  game TEXT NOT NULL CHECK (game IN ('fantasy', 'league', 'match')),
  seat_limit INTEGER NOT NULL,
  game_name TEXT NOT NULL,
  oppo1 TEXT NOT NULL,
  oppo2 TEXT NOT NULL,
  reference TEXT NOT NULL UNIQUE
);
CREATE INDEX IF NOT EXISTS history_player ON game_history(player_id);

-- Wins of the hand-cricket games, recorded by the server, waiting for the game to report them.
CREATE TABLE IF NOT EXISTS pending_wins (
  id INTEGER PRIMARY KEY,
  player_id INTEGER NOT NULL REFERENCES players(id),
  amount INTEGER NOT NULL CHECK (amount > 0),
  reference TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  credited_at INTEGER
);
)SQL");
}

}  // namespace devserver
