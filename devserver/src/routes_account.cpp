// Sign-in, registration, the player's details, referrals, banners, leaderboard, profile picture.
#include <fstream>

#include <stb/stb_image.h>

#include "context.h"
#include "devserver/ops.h"
#include "devserver/wallet.h"

namespace devserver {

namespace {

namespace fs = std::filesystem;

// Builds the account object from the player's row and two counting queries, or returns nullopt
// when the id has no row. The queries run one after another, so the caller must hold a read
// snapshot if the figures are to agree with each other.
std::optional<Json> playerData(Connection& conn, const Context& ctx, int64_t id) {
  Stmt p = conn.query(
      "SELECT username, mobile, email, refer_code, photo, deposit, winnings, bonus, kyc_status, total_won "
      "FROM players WHERE id = ?",
      id);
  if (!p.step()) return std::nullopt;
  int64_t won = p.integer(9);
  // The rank is one more than the number of non-bot players with a higher total, so equal totals
  // share a rank: totals of 500, 300 and 300 give ranks 1, 2 and 2.
  int64_t rank =
      1 + conn.integer("SELECT COUNT(*) FROM players WHERE is_bot = 0 AND total_won > ?", won).value_or(0);
  // SUM over no rows is NULL, so COALESCE turns it into 0 for a player without games. An aggregate
  // without GROUP BY gives exactly one row, which is why the step below needs no check.
  Stmt games = conn.query(
      "SELECT COUNT(*), "
      "COALESCE(SUM(CASE WHEN game = 'match' AND status = 'win' AND seat_limit = 2 THEN 1 ELSE 0 END), 0), "
      "COALESCE(SUM(CASE WHEN game = 'match' AND status = 'win' AND seat_limit = 4 THEN 1 ELSE 0 END), 0) "
      "FROM game_history WHERE player_id = ?",
      id);
  games.step();
  int64_t deposit = p.integer(5), winnings = p.integer(6), bonus = p.integer(7);
  Json d;
  d["playerid"] = std::to_string(id);
  d["username"] = p.text(0);
  d["userphone"] = p.text(1);
  d["email"] = p.text(2);
  d["refer_code"] = p.integer(3);
  d["photo"] = ctx.url(p.text(4));
  // The total is worked out here from the three parts, so 100 deposited, 50 won and 20 bonus show
  // as 170.
  d["playcoin"] = deposit + winnings + bonus;
  d["depositcoin"] = deposit;
  d["wincoin"] = winnings;
  d["refrelCoin"] = bonus;
  d["kyc_status"] = p.text(8);
  d["game_win_amount"] = won;
  d["GamePlayed"] = games.integer(0);
  d["rank"] = rank;
  d["twoPlayWin"] = games.integer(1);
  d["FourPlayWin"] = games.integer(2);
  return d;
}

// Accepts PNG and JPEG by their leading bytes, whatever type or file name the client claimed, and
// then lets the image library read the dimensions. The size checks come first in each test so that
// short input is never indexed past its end.
bool looksLikePicture(const std::string& bytes) {
  int w = 0, h = 0, channels = 0;
  bool png = bytes.size() > 8 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0;
  bool jpeg = bytes.size() > 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
              static_cast<unsigned char>(bytes[1]) == 0xD8 && static_cast<unsigned char>(bytes[2]) == 0xFF;
  if (!png && !jpeg) return false;
  // This reads the header without decoding the pixels, so it proves the format and the dimensions
  // but not that the rest of the file is intact. Sides from 1 to 8000 pass.
  return stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()),
                               &w, &h, &channels) &&
         w > 0 && h > 0 && w <= 8000 && h <= 8000;
}

}  // namespace

// Shared by the identity-document uploads: the checks every stored picture passes.
std::string checkUpload(const httplib::Request& req, const std::string& fieldName, std::string& bytes) {
  // Returns an empty string on success and otherwise the text to show the client. bytes is filled
  // only when all checks pass, so a caller must look at the result before using it.
  auto it = req.files.find(fieldName);
  if (it == req.files.end() || it->second.content.empty()) return "Image Not Found";
  // The limit is 5,242,880 bytes and a file of exactly that size still passes. It comes before the
  // picture test, which converts the size to int.
  if (it->second.content.size() > 5 * 1024 * 1024) return "Image Too Large";
  if (!looksLikePicture(it->second.content)) return "Invalid Image";
  bytes = it->second.content;
  return "";
}

// Writes to a neighbouring temporary file and renames it over the target, so a failed write leaves
// the old picture in place. The temporary file sits in the same directory, which keeps the rename
// within one file system.
void storeFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  fs::path temp = path;
  temp += ".upload";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot store " + temp.string());
  }
  // The block above has closed the stream by now, so buffered bytes are written out before the
  // file takes its final name.
  fs::rename(temp, path);
}

// The handlers keep a reference to ctx, so it must outlive the server. Each handler leases its own
// database connection, which goes back when the handler returns.
void addAccountRoutes(httplib::Server& server, Context& ctx) {
  server.Get("/api/check/app/version", [&ctx](const httplib::Request&, httplib::Response& res) {
    Lease conn = ctx.db.lease();
    sendJson(res, Json{{"message", "Version Fetched Successfully"}, {"gameconfig", gameConfig(*conn, ctx)}});
  });

  server.Post("/api/player/getbots", [&ctx](const httplib::Request&, httplib::Response& res) {
    Lease conn = ctx.db.lease();
    Json bots = Json::array();
    Stmt s = conn->query("SELECT id, username, photo FROM players WHERE is_bot = 1 ORDER BY id");
    while (s.step())
      bots.push_back(Json{{"playerid", std::to_string(s.integer(0))},
                          {"username", s.text(1)},
                          {"photo", ctx.url(s.text(2))}});
    sendJson(res, Json{{"message", "Bots Fetched Successfully"}, {"bots", bots}});
  });

  server.Post("/api/mobile/checkuser", [&ctx](const httplib::Request& req, httplib::Response& res) {
    Lease conn = ctx.db.lease();
    std::string mobile = trim(field(req, "mobilenumber"));
    Stmt s = conn->query("SELECT id, username, account_state FROM players WHERE mobile = ? AND is_bot = 0",
                         mobile);
    // An empty number is caught before the statement is stepped, so it cannot match a row that has
    // an empty mobile column. Both cases get the same answer.
    if (mobile.empty() || !s.step()) return sendJson(res, Json{{"message", "User Not Exist !"}});
    std::string state = s.text(2);
    if (state == "banned") return sendJson(res, Json{{"message", "User Banned"}});
    if (state == "device_bound") return sendJson(res, Json{{"message", "User Used Diffrent Device"}});
    sendJson(res, Json{{"message", "User Already Exist !"},
                       {"playername", s.text(1)},
                       {"playerid", std::to_string(s.integer(0))}});
  });

  server.Post("/api/mobile/registration", [&ctx](const httplib::Request& req, httplib::Response& res) {
    Lease conn = ctx.db.lease();
    try {
      // registerPlayer reports bad input by throwing Refused, which leaves this block before
      // commit is reached. The text of the exception becomes the message for the client.
      Transaction tx(ctx.db, *conn);
      int64_t id =
          registerPlayer(*conn, field(req, "mobilenumber"), field(req, "playername"), field(req, "email"),
                         field(req, "device_token"), field(req, "refer_code"), ctx.now());
      tx.commit();
      ctx.log.line("registered player " + std::to_string(id));
      sendJson(res, Json{{"message", "User Created Successfully !"}, {"playerid", std::to_string(id)}});
    } catch (const Refused& refusal) {
      sendJson(res, Json{{"message", refusal.what()}});
    }
  });

  server.Post("/api/player/details", [&ctx](const httplib::Request& req, httplib::Response& res) {
    Lease conn = ctx.db.lease();
    auto id = parseWhole(field(req, "playerid"));
    // One read transaction: the figures come from one state of the wallet.
    ReadSnapshot snapshot(*conn);
    // A malformed id and an unknown one both end as nullopt, so they get the same reply below.
    std::optional<Json> player = id ? playerData(*conn, ctx, *id) : std::nullopt;
    if (!player) return sendJson(res, Json{{"message", "User Not Exist !"}});
    sendJson(res, Json{{"message", "All Details Fetched Successfully"},
                       {"playerdata", Json::array({*player})},
                       {"gameconfig", gameConfig(*conn, ctx)}});
  });

  server.Post("/api/player/update", [&ctx](const httplib::Request& req, httplib::Response& res) {
    Lease conn = ctx.db.lease();
    auto id = knownPlayer(*conn, field(req, "playerid"));
    if (!id) return sendJson(res, Json{{"message", "User Not Exist !"}});
    // Both values come from the client and are cut to 64 and 128 bytes before they are stored. The
    // cut counts bytes, not characters.
    std::string ip = field(req, "ip").substr(0, 64), location = field(req, "location").substr(0, 128);
    {
      Transaction tx(ctx.db, *conn);
      conn->run("UPDATE players SET ip = ?, location = ? WHERE id = ?", ip, location, *id);
      tx.commit();
    }
    sendJson(res, Json{{"message", "Player Updated Successfully"}});
  });

  server.Post("/api/player/referhistory", [&ctx](const httplib::Request& req, httplib::Response& res) {
    Lease conn = ctx.db.lease();
    auto id = knownPlayer(*conn, field(req, "playerid"));
    if (!id) return sendJson(res, Json{{"message", "User Not Exist !"}, {"referraldata", Json::array()}});
    Json rows = Json::array();
    // The reference column holds the referred player's id as text, hence the cast. The LEFT JOIN
    // keeps a bonus in the history when no such player is found, with an empty name.
    Stmt s = conn->query(
        "SELECT l.created_at, l.amount, l.reference, COALESCE(p.username, '') FROM ledger l "
        "LEFT JOIN players p ON p.id = CAST(l.reference AS INTEGER) "
        "WHERE l.player_id = ? AND l.reason = 'referral_bonus' ORDER BY l.id DESC",
        *id);
    while (s.step())
      rows.push_back(Json{{"date", formatDisplayUtc(s.integer(0))},
                          {"amount", std::to_string(s.integer(1))},
                          {"referred_user_id", s.text(2)},
                          {"referred_user", s.text(3)}});
    sendJson(res, Json{{"message", "Refer History Fetched Successfully"}, {"referraldata", rows}});
  });

  server.Post("/api/player/banners", [&ctx](const httplib::Request&, httplib::Response& res) {
    Lease conn = ctx.db.lease();
    Json rows = Json::array();
    Stmt s = conn->query("SELECT image, target_url FROM banners ORDER BY id");
    while (s.step()) rows.push_back(Json{{"url", ctx.url(s.text(0))}, {"target_url", ctx.url(s.text(1))}});
    sendJson(res, Json{{"message", "Banners Fetched Successfully"}, {"banners", rows}});
  });

  server.Get("/api/player/leaderboard", [&ctx](const httplib::Request&, httplib::Response& res) {
    Lease conn = ctx.db.lease();
    Json rows = Json::array();
    // Equal totals are ordered by the lower id, so the list, and who falls inside the first 50,
    // does not change between calls with the same data.
    Stmt s = conn->query(
        "SELECT id, username, photo, total_won FROM players WHERE is_bot = 0 AND account_state = 'active' "
        "ORDER BY total_won DESC, id ASC LIMIT 50");
    while (s.step()) {
      Json row{{"playerid", std::to_string(s.integer(0))},
               {"username", s.text(1)},
               {"game_win_amount", s.integer(3)}};
      // A player without a photo gets a JSON null here instead of a URL built from an empty path.
      row["photo"] = s.text(2).empty() ? Json(nullptr) : Json(ctx.url(s.text(2)));
      rows.push_back(row);
    }
    sendJson(res, Json{{"message", "Leaderboard Fetched Successfully"}, {"leaderboard", rows}});
  });

  server.Post(
      "/api/player/profile/image/update", [&ctx](const httplib::Request& req, httplib::Response& res) {
        Lease conn = ctx.db.lease();
        // Changing the picture asks for activePlayer, where the update and history routes above
        // settle for knownPlayer. This route also answers under "notice" instead of "message".
        auto id = activePlayer(*conn, field(req, "playerid"));
        if (!id) return sendJson(res, Json{{"notice", "User Not Exist !"}});
        std::string bytes;
        std::string problem = checkUpload(req, "profile_img", bytes);
        if (!problem.empty()) return sendJson(res, Json{{"notice", problem}});
        // The stored name comes from the checked identifier alone, whatever file name was sent.
        std::string name = "pp" + std::to_string(*id) + ".jpg";
        // The file is stored before the row is changed, so if storing throws, the player keeps the
        // old photo path.
        storeFile(ctx.options.dataDir / "storage" / "Profile" / name, bytes);
        {
          Transaction tx(ctx.db, *conn);
          conn->run("UPDATE players SET photo = ? WHERE id = ?", "storage/Profile/" + name, *id);
          tx.commit();
        }
        sendJson(res, Json{{"notice", "Image Updated"}, {"photo", ctx.url("storage/Profile/" + name)}});
      });
}

}  // namespace devserver
