// Fixtures, squads, fantasy teams, contests, entries, prize tables and contest leaderboards.
#include "context.h"
#include "devserver/game.h"
#include "devserver/ops.h"
#include "devserver/wallet.h"

namespace devserver {

namespace {

// Any state other than "upcoming" or "live" reads as finished, an empty string included.
std::string statusText(const std::string& state) {
  if (state == "upcoming") return "NS";
  if (state == "live") return "Live";
  return "Finished";
}

// Must stay in step with the by-status route, which turns these same words back into states:
// "live" to live, "result" to finished and the rest to upcoming.
std::string msText(const std::string& state) {
  if (state == "upcoming") return "fixture";
  if (state == "live") return "live";
  return "result";
}

// fixtureJson reads these columns by position, from f.id at 0 to f.series at 20. A new column
// belongs at the end, as f.series is, because inserting one earlier would shift every index after
// it.
constexpr const char* kFixtureColumns =
    "f.id, f.state, f.match_type, f.venue, f.t1, f.t2, a.name, b.name, a.logo, b.logo, f.start_time, "
    "f.t1_runs, f.t1_wickets, f.t1_balls, f.t2_runs, f.t2_wickets, f.t2_balls, f.note, f.toss_winner, "
    "f.toss_choice, "
    "f.series";
// The alias a is the side named in t1 and b the one in t2, which the name and logo columns rely
// on. These are inner joins, so a fixture whose short name has no row in sides drops out of the
// results. The leading space separates FROM from the column list.
constexpr const char* kFixtureFrom =
    " FROM fixtures f JOIN sides a ON a.short_name = f.t1 JOIN sides b ON b.short_name = f.t2";

// Turns the current row of a fixture query into the client's object. The statement must select
// kFixtureColumns and already have been stepped onto a row.
Json fixtureJson(const Stmt& s, const Context& ctx, bool details) {
  std::string state = s.text(1);
  // An upcoming fixture shows a start worked out from the stored time and the present moment,
  // while live and finished ones show the stored time. The by-status route has to sort again
  // because of this.
  int64_t start = state == "upcoming" ? effectiveStart(s.integer(10), ctx.now()) : s.integer(10);
  Json f;
  f["id"] = std::to_string(s.integer(0));
  f["name"] = s.text(6) + " vs " + s.text(7);
  f["series"] = s.text(20);
  f["matchType"] = s.text(2);
  f["status"] = statusText(state);
  f["ms"] = msText(state);
  f["venue"] = s.text(3);
  f["t1"] = s.text(6);
  f["t2"] = s.text(7);
  f["t1_short"] = s.text(4);
  f["t2_short"] = s.text(5);
  f["t1s"] = scoreText(s.integer(11), s.integer(12), s.integer(13));
  f["t2s"] = scoreText(s.integer(14), s.integer(15), s.integer(16));
  f["t1img"] = ctx.url(s.text(8));
  f["t2img"] = ctx.url(s.text(9));
  f["dateTimeGMT"] = formatIsoUtc(start);
  // The note and toss fields are added only for the single-fixture route; the lists leave them
  // out.
  if (details) {
    f["note"] = s.text(17);
    f["tossWinner"] = s.text(18);
    f["tossChoice"] = s.text(19);
  }
  return f;
}

// Describes one cricketer as a team slot, with the points scored in the given fixture. The captain
// and vice-captain marks belong to the team, not the cricketer, so the caller passes them in.
Json slotJson(Connection& conn, const Context& ctx, int64_t fixtureId, int64_t cricketerId, bool captain,
              bool vice) {
  // The fixture is matched in the ON clause, so a cricketer without a squad row for it still comes
  // back, with 0 points. Moved to WHERE, the condition would drop that row.
  Stmt s = conn.query(
      "SELECT c.name, c.role, c.photo, c.side, COALESCE(q.points, 0) FROM cricketers c "
      "LEFT JOIN squad q ON q.cricketer_id = c.id AND q.fixture_id = ? WHERE c.id = ?",
      fixtureId, cricketerId);
  // The result of the step is not looked at, so cricketerId must name an existing cricketer.
  s.step();
  return Json{{"playerId", std::to_string(cricketerId)},
              {"playerName", s.text(0)},
              {"role", s.text(1)},
              {"points", formatPoints(s.integer(4))},
              {"image", ctx.url(s.text(2))},
              {"captain", captain ? "yes" : "no"},
              {"vicecaptain", vice ? "yes" : "no"},
              {"team", s.text(3)}};
}

// A saved team as the client reads it: the eleven slots are JSON held as text. The team's number
// is its identifier too, so the ground view (which asks by number) and the builder's pre-selection
// (which asks by "id") find the same team.
Json teamJson(Connection& conn, const Context& ctx, int64_t teamId) {
  // teamId is the row id from fantasy_teams, not the team number the client sees. It must exist,
  // and the callers get it from teamsOf or resolveTeam.
  Stmt t = conn.query("SELECT player_id, fixture_id, team_no FROM fantasy_teams WHERE id = ?", teamId);
  t.step();
  int64_t fixtureId = t.integer(1);
  Json team;
  team["id"] = std::to_string(t.integer(2));
  team["team_no"] = std::to_string(t.integer(2));
  team["user_id"] = std::to_string(t.integer(0));
  team["match_id"] = std::to_string(fixtureId);
  team["points"] = formatPoints(teamPoints(conn, teamId));
  // The slots are read into memory first, and the block ends the statement before slotJson starts
  // a query of its own for each of them.
  std::vector<std::tuple<int64_t, int64_t, bool, bool>> slots;
  {
    Stmt p = conn.query(
        "SELECT slot, cricketer_id, captain, vice_captain FROM fantasy_team_players WHERE team_id = ? ORDER "
        "BY slot",
        teamId);
    while (p.step()) slots.emplace_back(p.integer(0), p.integer(1), p.integer(2) != 0, p.integer(3) != 0);
  }
  // Slot 1 becomes the key "p1_id". The dump makes the value a string that holds JSON, so the
  // client has to parse it a second time.
  for (auto& [slot, cricketer, captain, vice] : slots)
    team["p" + std::to_string(slot) + "_id"] =
        slotJson(conn, ctx, fixtureId, cricketer, captain, vice).dump();
  return team;
}

// Returns an id only if the text is a whole number and a fixture with that id exists, so callers
// can use the result in queries without a further check.
std::optional<int64_t> fixtureId(Connection& conn, const std::string& text) {
  auto id = parseWhole(text);
  if (!id) return std::nullopt;
  return conn.integer("SELECT id FROM fixtures WHERE id = ?", *id);
}

// Gives row ids, as teamJson expects, but in the order of the team numbers the player sees. An
// empty list means the player has no team for the fixture.
std::vector<int64_t> teamsOf(Connection& conn, int64_t playerId, int64_t fixture) {
  std::vector<int64_t> ids;
  Stmt s = conn.query("SELECT id FROM fantasy_teams WHERE player_id = ? AND fixture_id = ? ORDER BY team_no",
                      playerId, fixture);
  while (s.step()) ids.push_back(s.integer(0));
  return ids;
}

// Lets clients send ids as numbers or strings: 42 and "42" both give "42". Other kinds, such as
// booleans, fractions and null, give an empty string, so a captain mark of true does not count as
// "yes".
std::string jsonText(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_integer()) return std::to_string(value.get<int64_t>());
  return "";
}

// The create and update body: players by identifier with their marks; the server takes names,
// roles and sides from its own squad, never from the body.
std::vector<TeamPick> picksFrom(const Json& body) {
  std::vector<TeamPick> picks;
  // The contains test must come first, because body is const and indexing a missing key on a const
  // object is not allowed.
  if (!body.contains("players") || !body["players"].is_array()) throw Refused("Invalid Team Data");
  for (const Json& p : body["players"]) {
    // value() throws the library's own type error on anything but an object, and saveTeam catches
    // only Refused, so this test turns such an entry into a normal refusal.
    if (!p.is_object()) throw Refused("Invalid Team Data");
    auto id = parseWhole(jsonText(p.value("id", Json())));
    if (!id) throw Refused("Invalid Player Selection");
    picks.push_back(TeamPick{*id, jsonText(p.value("captain", Json())) == "yes",
                             jsonText(p.value("viceCaptain", Json())) == "yes"});
  }
  return picks;
}

// Sends status 400 with "status" set to false, the form shared by the team saving and contest
// joining routes.
void refuse(httplib::Response& res, const std::string& message) {
  sendJson(res, Json{{"status", false}, {"message", message}}, 400);
}

// Serves both create and update, which differ in the call made inside the transaction and in the
// message. Checks run from the body to the player to the fixture, so the first problem found
// decides the reply.
void saveTeam(Context& ctx, const httplib::Request& req, httplib::Response& res, bool update) {
  // The last argument turns exceptions off, so a malformed body yields a discarded value, tested
  // on the next line.
  Json body = Json::parse(req.body, nullptr, false);
  if (body.is_discarded() || !body.is_object()) return refuse(res, "Invalid Team Data");
  Lease conn = ctx.db.lease();
  auto player = activePlayer(*conn, jsonText(body.value("user_id", Json())));
  if (!player) return refuse(res, "User Not Exist !");
  auto fixture = fixtureId(*conn, jsonText(body.value("match_id", Json())));
  if (!fixture) return refuse(res, "Match Not Found");
  try {
    // The picks are read before the transaction is opened, so a malformed list is refused without
    // starting one.
    std::vector<TeamPick> picks = picksFrom(body);
    Transaction tx(ctx.db, *conn);
    // An update names the team by the "id" the team list gave, among the sender's own teams only.
    TeamRef team = update
                       ? updateTeam(*conn, *player, *fixture, jsonText(body.value("team_id", Json())), picks)
                       : createTeam(*conn, *player, *fixture, picks, ctx.now());
    tx.commit();
    // Both fields carry the team's number, which matches the "id" in teamJson; the row id is not
    // sent to the client.
    sendJson(res, Json{{"status", true},
                       {"message", update ? "Team Updated Successfully" : "Team Created Successfully"},
                       {"team_id", std::to_string(team.number)},
                       {"team_no", std::to_string(team.number)}});
  } catch (const Refused& refusal) {
    refuse(res, refusal.what());
  }
}

}  // namespace

// All handlers capture ctx by reference, so it must live as long as the server does.
void addFantasyRoutes(httplib::Server& server, Context& ctx) {
  server.Post("/api/fixtures/by-status", [&ctx](const httplib::Request& req, httplib::Response& res) {
    std::string ms = trim(field(req, "ms"));
    // Anything other than "live" or "result" falls through to upcoming, including an empty or
    // misspelt value.
    std::string state = ms == "live" ? "live" : ms == "result" ? "finished" : "upcoming";
    Lease conn = ctx.db.lease();
    Json rows = Json::array();
    // Negating the start time puts finished fixtures newest first: starts of 100 and 200 sort as
    // -100 and -200, so 200 leads. Live and upcoming ones run from the earliest, and f.id settles
    // ties.
    Stmt s = conn->query(std::string("SELECT ") + kFixtureColumns + kFixtureFrom +
                             " WHERE f.state = ? ORDER BY CASE WHEN f.state = 'finished' THEN -f.start_time "
                             "ELSE f.start_time END, f.id",
                         state);
    while (s.step()) rows.push_back(fixtureJson(s, ctx, false));
    // The query sorted by the stored start, but fixtureJson may have replaced it, so upcoming rows
    // are sorted again by the time shown. This compares text, so it relies on the ISO format
    // sorting in time order. The stable sort keeps the query's order for equal times.
    if (state == "upcoming")
      std::stable_sort(rows.begin(), rows.end(),
                       [](const Json& a, const Json& b) { return a["dateTimeGMT"] < b["dateTimeGMT"]; });
    sendJson(res, Json{{"message", "Fixtures Fetched Successfully"}, {"data", rows}});
  });

  server.Post("/api/fixtures/by-playerid", [&ctx](const httplib::Request& req, httplib::Response& res) {
    Lease conn = ctx.db.lease();
    auto player = knownPlayer(*conn, field(req, "player_id"));
    Json rows = Json::array();
    if (player) {
      // Lists the fixtures for which the player has saved a team, whether or not it entered a
      // contest. The CASE puts live ones first, then upcoming, then the rest, with the latest
      // start leading in each group. IN keeps a fixture to one row however many teams the player
      // has there.
      Stmt s = conn->query(std::string("SELECT ") + kFixtureColumns + kFixtureFrom +
                               " WHERE f.id IN (SELECT fixture_id FROM fantasy_teams WHERE player_id = ?) "
                               "ORDER BY CASE f.state WHEN 'live' THEN 0 WHEN 'upcoming' THEN 1 ELSE 2 END, "
                               "f.start_time DESC",
                           *player);
      while (s.step()) rows.push_back(fixtureJson(s, ctx, false));
    }
    sendJson(res, Json{{"message", player ? "Fixtures Fetched Successfully" : "User Not Exist !"},
                       {"data", rows}});
  });

  server.Post("/api/fixtures/by-id", [&ctx](const httplib::Request& req, httplib::Response& res) {
    Lease conn = ctx.db.lease();
    // The reply is an array here too, with one element or none, so clients read it as they read
    // the lists.
    Json rows = Json::array();
    if (auto id = fixtureId(*conn, field(req, "id"))) {
      Stmt s = conn->query(std::string("SELECT ") + kFixtureColumns + kFixtureFrom + " WHERE f.id = ?", *id);
      if (s.step()) rows.push_back(fixtureJson(s, ctx, true));
    }
    sendJson(res, Json{{"message", rows.empty() ? "Match Not Found" : "Fixture Fetched Successfully"},
                       {"data", rows}});
  });

  server.Post("/api/squad/by-id", [&ctx](const httplib::Request& req, httplib::Response& res) {
    Lease conn = ctx.db.lease();
    Json rows = Json::array();
    if (auto id = fixtureId(*conn, field(req, "id"))) {
      // Sides in fixture order, each keeper first and bowlers last, as a team sheet reads.
      Stmt s = conn->query(
          "SELECT c.id, c.name, c.role, c.batting_style, c.bowling_style, c.side, c.photo, q.line_up, "
          "q.points "
          "FROM squad q JOIN cricketers c ON c.id = q.cricketer_id JOIN fixtures f ON f.id = q.fixture_id "
          "WHERE q.fixture_id = ? ORDER BY CASE WHEN c.side = f.t1 THEN 0 ELSE 1 END, c.id",
          *id);
      while (s.step())
        rows.push_back(Json{{"player_id", std::to_string(s.integer(0))},
                            {"player_name", s.text(1)},
                            {"role", s.text(2)},
                            {"batting_style", s.text(3)},
                            {"bowling_style", s.text(4)},
                            {"short_name", s.text(5)},
                            {"player_img", ctx.url(s.text(6))},
                            {"line_up", s.text(7)},
                            {"points", formatPoints(s.integer(8))}});
    }
    // An empty list covers a malformed id, an unknown fixture and a fixture without squad rows,
    // and all three give the same message.
    sendJson(res, Json{{"message", rows.empty() ? "Match Not Found" : "Squad Fetched Successfully"},
                       {"data", rows}});
  });

  server.Post("/api/fantasyteam/getmyteam", [&ctx](const httplib::Request& req, httplib::Response& res) {
    Lease conn = ctx.db.lease();
    auto player = knownPlayer(*conn, field(req, "user_id"));
    auto fixture = fixtureId(*conn, field(req, "match_id"));
    Json teams = Json::array();
    std::string status = "";
    // The status is filled in from the fixture alone, so it is present even if the player is
    // unknown. Without a fixture it stays empty.
    if (fixture)
      status = statusText(conn->text("SELECT state FROM fixtures WHERE id = ?", *fixture).value_or(""));
    if (player && fixture)
      for (int64_t team : teamsOf(*conn, *player, *fixture)) teams.push_back(teamJson(*conn, ctx, team));
    sendJson(res, Json{{"message", "Teams Fetched Successfully"}, {"match_status", status}, {"data", teams}});
  });

  server.Post("/api/fantasyteam/teambyid", [&ctx](const httplib::Request& req, httplib::Response& res) {
    Lease conn = ctx.db.lease();
    auto player = knownPlayer(*conn, field(req, "player_id"));
    auto fixture = fixtureId(*conn, field(req, "match_id"));
    std::optional<TeamRef> team;
    // The team is looked up among this player's teams for this fixture. The result carries both
    // the number and the row id, and teamJson needs the row.
    if (player && fixture) team = resolveTeam(*conn, *player, *fixture, field(req, "team_id"));
    if (!team) return sendJson(res, Json{{"message", "Team Not Found"}, {"data", Json::object()}}, 404);
    sendJson(res, Json{{"message", "Team Fetched Successfully"}, {"data", teamJson(*conn, ctx, team->row)}});
  });

  server.Post("/api/fantasyteam/create", [&ctx](const httplib::Request& req, httplib::Response& res) {
    saveTeam(ctx, req, res, false);
  });
  server.Post("/api/fantasyteam/update",
              [&ctx](const httplib::Request& req, httplib::Response& res) { saveTeam(ctx, req, res, true); });

  server.Post("/api/fantasy/getcontest", [&ctx](const httplib::Request& req, httplib::Response& res) {
    Lease conn = ctx.db.lease();
    auto fixture = fixtureId(*conn, field(req, "match_id"));
    // An unknown or missing player becomes 0, so the contests are still listed and is_joined
    // counts entries for player id 0.
    int64_t player = knownPlayer(*conn, field(req, "playerid")).value_or(0);
    Json rows = Json::array();
    if (fixture) {
      // The pool multiplies each prize by the number of ranks it covers: 500 for rank 1 and 100
      // for ranks 2 to 5 give 500 + 4 * 100 = 900. The player is bound before the fixture because
      // its placeholder comes first in the text.
      Stmt s = conn->query(
          "SELECT c.id, c.title, c.entry_fee, c.total_spots, c.teams_allowed, "
          "(SELECT COALESCE(SUM(prize * (rank_to - rank_from + 1)), 0) FROM contest_prizes WHERE contest_id "
          "= c.id), "
          "(SELECT prize FROM contest_prizes WHERE contest_id = c.id AND rank_from = 1), "
          "(SELECT COUNT(*) FROM contest_entries WHERE contest_id = c.id), "
          "(SELECT COUNT(*) FROM contest_entries WHERE contest_id = c.id AND player_id = ?) "
          "FROM contests c WHERE c.fixture_id = ? ORDER BY c.id",
          player, *fixture);
      // is_joined is the number of entries the player has in the contest, so it can exceed 1. A
      // contest with no prize range starting at rank 1 sends the string "null" as its first prize,
      // not a JSON null.
      while (s.step())
        rows.push_back(Json{{"id", std::to_string(s.integer(0))},
                            {"match_id", std::to_string(*fixture)},
                            {"title", s.text(1)},
                            {"prizepool", std::to_string(s.integer(5))},
                            {"entry_fee", std::to_string(s.integer(2))},
                            {"joined_players", std::to_string(s.integer(7))},
                            {"total_players", std::to_string(s.integer(3))},
                            {"teams_allowed", std::to_string(s.integer(4))},
                            {"firstprize", s.isNull(6) ? "null" : std::to_string(s.integer(6))},
                            {"is_joined", std::to_string(s.integer(8))}});
    }
    sendJson(res, Json{{"message", "Contest Fetched Successfully"}, {"contestlist", rows}});
  });

  server.Post("/api/fantasyteam/getmyteambycontest", [&ctx](const httplib::Request& req,
                                                            httplib::Response& res) {
    Lease conn = ctx.db.lease();
    auto player = knownPlayer(*conn, field(req, "user_id"));
    auto fixture = fixtureId(*conn, field(req, "match_id"));
    auto contest = parseWhole(field(req, "contest_id"));
    Json teams = Json::array();
    int64_t joined = 0;
    if (player && fixture && contest) {
      // Returns all the player's teams for the fixture, entered or not, and marks those in the
      // contest, so with three teams of which two are entered joined_count is 2.
      for (int64_t team : teamsOf(*conn, *player, *fixture)) {
        Json t = teamJson(*conn, ctx, team);
        // The query selects a constant, so only the presence of a row matters. The bool then adds
        // 1 or 0 to the count.
        bool in = conn->integer("SELECT 1 FROM contest_entries WHERE contest_id = ? AND team_id = ?",
                                *contest, team)
                      .has_value();
        joined += in;
        t["is_joined"] = in ? "1" : "0";
        teams.push_back(t);
      }
    }
    sendJson(res, Json{{"message", "Teams Fetched Successfully"}, {"joined_count", joined}, {"data", teams}});
  });

  server.Post("/api/fantasy/joincontest", [&ctx](const httplib::Request& req, httplib::Response& res) {
    Lease conn = ctx.db.lease();
    // The fee comes from the contest; the "entry_fee" the client sends back is not read.
    auto player = activePlayer(*conn, field(req, "player_id"));
    if (!player) return refuse(res, "User Not Exist !");
    auto fixture = fixtureId(*conn, field(req, "match_id"));
    auto contest = parseWhole(field(req, "contest_id"));
    // An unknown fixture and a contest id that is not a number are refused here; whether the
    // contest exists is not looked up at this point.
    if (!fixture || !contest) return refuse(res, "Contest Not Found");
    try {
      Transaction tx(ctx.db, *conn);
      int64_t entry = joinContest(*conn, *player, *fixture, *contest, field(req, "team_id"), ctx.now());
      // The balance is read after the join and before the commit, so the total sent back belongs
      // to the same transaction as the entry.
      int64_t total = balancesOf(*conn, *player).total();
      tx.commit();
      sendJson(res, Json{{"status", true},
                         {"message", "Contest Joined Successfully"},
                         {"entry_id", std::to_string(entry)},
                         {"totalcoin", total}});
    } catch (const Refused& refusal) {
      refuse(res, refusal.what());
    }
  });

  server.Post("/api/fantasy/getpool", [&ctx](const httplib::Request& req, httplib::Response& res) {
    Lease conn = ctx.db.lease();
    Json rows = Json::array();
    // The prize is the amount for each rank in the range, not a sum shared between them, which is
    // how getcontest adds up the pool. An id that does not parse gives an empty list under the
    // same message.
    if (auto contest = parseWhole(field(req, "contest_id"))) {
      Stmt s = conn->query(
          "SELECT rank_from, rank_to, prize FROM contest_prizes WHERE contest_id = ? ORDER BY rank_from",
          *contest);
      while (s.step())
        rows.push_back(Json{{"rank_from", std::to_string(s.integer(0))},
                            {"rank_to", std::to_string(s.integer(1))},
                            {"prize_amount", std::to_string(s.integer(2))}});
    }
    sendJson(res, Json{{"message", "Prize Pool Fetched Successfully"}, {"contestpool", rows}});
  });

  server.Post("/api/fantasy/leaderboard", [&ctx](const httplib::Request& req, httplib::Response& res) {
    Lease conn = ctx.db.lease();
    Json rows = Json::array();
    if (auto contest = parseWhole(field(req, "contest_id"))) {
      // contestRanking decides the order and the winnings; this handler only numbers the entries
      // and adds names.
      std::vector<RankedEntry> ranking = contestRanking(*conn, *contest);
      int64_t rank = 0;
      // The rank is the position in the list, starting at 1, so two entries with equal points
      // still get different ranks. team_id carries the team's number, the same identifier the team
      // routes hand out. A player with several entries appears once for each, and a missing player
      // row gives an empty name.
      for (const RankedEntry& e : ranking)
        rows.push_back(Json{
            {"rank", std::to_string(++rank)},
            {"player_id", std::to_string(e.playerId)},
            {"username", conn->text("SELECT username FROM players WHERE id = ?", e.playerId).value_or("")},
            {"team_id", std::to_string(e.teamNo)},
            {"fantasy_points", formatPoints(e.points)},
            {"winamount", std::to_string(e.winAmount)}});
    }
    sendJson(res, Json{{"message", "Leaderboard Fetched Successfully"}, {"leagueleaderboard", rows}});
  });
}

}  // namespace devserver
