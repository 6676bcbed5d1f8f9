// Hand-cricket leagues and the hand-cricket contest list.
#include "context.h"
#include "devserver/game.h"
#include "devserver/ops.h"

namespace devserver {

namespace {

// Holds the three numbers that the league list and the league details show next to a league's own
// columns. They are worked out from league_prizes and league_members on each request, so there is
// no stored total to keep in step. A league without prizes or members keeps the zeros.
struct LeagueFigures {
  int64_t prizepool = 0;
  int64_t firstPrize = 0;
  int64_t joined = 0;
};

// Runs three separate queries on the caller's connection. An id that matches nothing gives zeros
// rather than an error, so callers check first that the league exists.
LeagueFigures figures(Connection& conn, int64_t leagueId) {
  LeagueFigures f;
  // A prize row covers a band of ranks, both ends included, and its prize is paid per place, hence
  // the + 1. Rank 1 at 500 and ranks 2 to 5 at 100 give 500 * 1 + 100 * 4 = 900. SUM over no rows
  // is NULL, which COALESCE turns into 0.
  f.prizepool = conn.integer(
                        "SELECT COALESCE(SUM(prize * (rank_to - rank_from + 1)), 0) FROM league_prizes "
                        "WHERE league_id = ?",
                        leagueId)
                    .value_or(0);
  // Takes the band that starts at rank 1, whatever its end. For a band of ranks 1 to 3 this is the
  // prize for one place, not the sum for the band.
  f.firstPrize =
      conn.integer("SELECT prize FROM league_prizes WHERE league_id = ? AND rank_from = 1", leagueId)
          .value_or(0);
  f.joined = conn.integer("SELECT COUNT(*) FROM league_members WHERE league_id = ?", leagueId).value_or(0);
  return f;
}

// Turns request text into the id of an existing league. Text that is not a whole number and an id
// with no row both give nullopt, so one test in the caller covers both.
std::optional<int64_t> leagueId(Connection& conn, const std::string& text) {
  auto id = parseWhole(text);
  if (!id) return std::nullopt;
  return conn.integer("SELECT id FROM leagues WHERE id = ?", *id);
}

}  // namespace

// Each handler keeps a reference to ctx, so the context must outlive the server. Each one also
// leases its own connection, which goes back when the handler returns.
void addLeagueRoutes(httplib::Server& server, Context& ctx) {
  server.Post("/api/player/getleague", [&ctx](const httplib::Request& req, httplib::Response& res) {
    Lease conn = ctx.db.lease();
    auto status = parseWhole(field(req, "status"));
    auto game = parseWhole(field(req, "game"));
    // An unknown player does not stop the list: the id falls back to 0 and is used only for the
    // membership lookup behind "is_joined".
    int64_t player = knownPlayer(*conn, field(req, "playerid")).value_or(0);
    Json rows = Json::array();
    // Both filters must be whole numbers. Otherwise the reply is an empty list under the same
    // success message.
    if (status && game) {
      std::vector<std::tuple<int64_t, std::string, int64_t, int64_t, int64_t, int64_t>> leagues;
      {
        // The rows are copied out first, and the inner block ends this statement before the loop
        // below runs four more queries for each league on the same connection. The tuple order
        // follows the SELECT list.
        Stmt s = conn->query(
            "SELECT id, title, entry_fee, total_spots, status, total_chances FROM leagues WHERE status = ? "
            "AND game = ? "
            "ORDER BY start_time, id",
            *status, *game);
        while (s.step())
          leagues.emplace_back(s.integer(0), s.text(1), s.integer(2), s.integer(3), s.integer(4),
                               s.integer(5));
      }
      for (auto& [id, title, fee, spots, state, chances] : leagues) {
        LeagueFigures f = figures(*conn, id);
        bool joined =
            conn->integer("SELECT 1 FROM league_members WHERE league_id = ? AND player_id = ?", id, player)
                .has_value();
        // Ids and money travel as strings, counts and flags as numbers. The details reply below
        // sends "total_spots" and "joined" as strings instead, so a shared helper for the two
        // would change one of the formats.
        rows.push_back(Json{{"league_id", std::to_string(id)},
                            {"title", title},
                            {"game", *game},
                            {"prizepool", std::to_string(f.prizepool)},
                            {"entry_fee", std::to_string(fee)},
                            {"firstprize", std::to_string(f.firstPrize)},
                            {"total_spots", spots},
                            {"joined", f.joined},
                            {"total_chances", chances},
                            {"is_joined", joined ? 1 : 0},
                            {"status", state}});
      }
    }
    sendJson(res, Json{{"message", "League Fetched Successfully"}, {"leaguelist", rows}});
  });

  server.Post("/api/join/handleague", [&ctx](const httplib::Request& req, httplib::Response& res) {
    Lease conn = ctx.db.lease();
    auto player = activePlayer(*conn, field(req, "playerid"));
    if (!player) return sendJson(res, Json{{"notice", "User Not Exist !"}});
    auto league = leagueId(*conn, field(req, "league_id"));
    if (!league) return sendJson(res, Json{{"notice", "League Not Found"}});
    try {
      // The league's own fee is charged; "bidamount" is not read.
      Transaction tx(ctx.db, *conn);
      // A rule that forbids joining arrives as a Refused exception. It leaves the block before
      // commit, and tx is destroyed before the catch body sends the reason as the notice.
      int64_t total = joinLeague(*conn, *player, *league, ctx.now());
      tx.commit();
      sendJson(res, Json{{"notice", "Coin Updated"}, {"totalcoin", total}});
    } catch (const Refused& refusal) {
      sendJson(res, Json{{"notice", refusal.what()}});
    }
  });

  server.Post("/api/player/getleaguedetails", [&ctx](const httplib::Request& req, httplib::Response& res) {
    Lease conn = ctx.db.lease();
    Json rows = Json::array();
    // The field is called "matchid" here and in the next two handlers but carries a league id,
    // while the join request uses "league_id".
    if (auto id = leagueId(*conn, field(req, "matchid"))) {
      Stmt s = conn->query(
          "SELECT title, entry_fee, total_spots, total_chances, status, start_time, end_time, result_time, "
          "game "
          "FROM leagues WHERE id = ?",
          *id);
      // Moves to the single row that leagueId has just found by the same key. The columns can be
      // read only after this step.
      s.step();
      LeagueFigures f = figures(*conn, *id);
      // Column numbers follow the SELECT list, where game comes last as 8. A column added in the
      // middle shifts the ones after it.
      rows.push_back(Json{{"league_id", std::to_string(*id)},
                          {"title", s.text(0)},
                          {"game", s.integer(8)},
                          {"start_time", formatDisplayUtc(s.integer(5))},
                          {"end_time", formatDisplayUtc(s.integer(6))},
                          {"result_time", formatDisplayUtc(s.integer(7))},
                          {"total_spots", std::to_string(s.integer(2))},
                          {"joined", std::to_string(f.joined)},
                          {"entry_fee", std::to_string(s.integer(1))},
                          {"prizepool", std::to_string(f.prizepool)},
                          {"firstprize", std::to_string(f.firstPrize)},
                          {"total_chances", s.integer(3)},
                          {"status", s.integer(4)}});
    }
    // There is at most one row, so an empty array means the id was malformed or unknown, and that
    // picks the message.
    sendJson(res, Json{{"message", rows.empty() ? "League Not Found" : "League Details Fetched Successfully"},
                       {"leaguedetails", rows}});
  });

  server.Post("/api/player/getleaguepool", [&ctx](const httplib::Request& req, httplib::Response& res) {
    Lease conn = ctx.db.lease();
    Json rows = Json::array();
    if (auto id = leagueId(*conn, field(req, "matchid"))) {
      Stmt s = conn->query(
          "SELECT rank_from, rank_to, prize FROM league_prizes WHERE league_id = ? ORDER BY rank_from", *id);
      while (s.step())
        rows.push_back(Json{{"rank_from", s.integer(0)},
                            {"rank_to", s.integer(1)},
                            {"prize_amount", std::to_string(s.integer(2))}});
    }
    sendJson(res, Json{{"message", "League Pool Fetched Successfully"}, {"leaguepool", rows}});
  });

  server.Post("/api/player/getleagueusers", [&ctx](const httplib::Request& req, httplib::Response& res) {
    Lease conn = ctx.db.lease();
    Json rows = Json::array();
    if (auto id = leagueId(*conn, field(req, "matchid"))) {
      // Ranks are positions in the order leagueStandings returns, starting at 1 because of the
      // pre-increment. Two members with equal points still get different numbers, and the win
      // amount comes from the standing, not from this counter.
      int64_t rank = 0;
      for (const LeagueStanding& m : leagueStandings(*conn, *id))
        rows.push_back(Json{{"rank", ++rank},
                            {"player_id", std::to_string(m.playerId)},
                            {"player_name", m.name},
                            {"points", std::to_string(m.points)},
                            {"pic_url", ctx.url(m.photo)},
                            {"is_bot", m.isBot ? 1 : 0},
                            {"chances_used", m.chancesUsed},
                            {"winamount", std::to_string(m.winAmount)}});
    }
    sendJson(res, Json{{"message", "League Users Fetched Successfully"}, {"leagueleaderboard", rows}});
  });

  // Reads nothing from the request: each caller gets the same list, cheapest entry first.
  server.Post("/api/player/getcricketcontest", [&ctx](const httplib::Request&, httplib::Response& res) {
    Lease conn = ctx.db.lease();
    Json rows = Json::array();
    Stmt s = conn->query("SELECT id, entry_fee, prize_pool FROM cricket_contests ORDER BY entry_fee");
    while (s.step())
      rows.push_back(Json{{"id", std::to_string(s.integer(0))},
                          {"entry_fee", std::to_string(s.integer(1))},
                          {"prize_pool", std::to_string(s.integer(2))}});
    sendJson(res, Json{{"message", "Cricket Contest Fetched Successfully"}, {"cricketbidlist", rows}});
  });
}

}  // namespace devserver
