// Wins reported by the games, coupons, withdrawals, bank details, identity documents, histories.
#include <regex>

#include "context.h"
#include "devserver/ops.h"
#include "devserver/wallet.h"

namespace devserver {

namespace {

// Both documents in: the check waits for the operator (state "3" until the admin command decides).
void markDocument(Context& ctx, Connection& conn, int64_t player, const char* column,
                  const std::string& panNumber) {
  // The upload flag, the number and the status change share one transaction, so a reader never
  // sees a flag without the status that follows from it.
  Transaction tx(ctx.db, conn);
  // The column name is one of two fixed names chosen by the caller.
  conn.run(std::string("UPDATE players SET ") + column + " = 1 WHERE id = ?", player);
  // An empty number means the caller has none to give, as with the Aadhaar upload, and the stored
  // one is kept.
  if (!panNumber.empty()) conn.run("UPDATE players SET pan_number = ? WHERE id = ?", panNumber, player);
  // Must run after the flag is set above, because it tests both flags. With state "0", a first PAN
  // upload leaves aadhaar_uploaded at 0 and matches no row; the Aadhaar upload then makes both 1
  // and the state becomes "3". Any state other than "0" or "2" is left alone, so a repeated upload
  // does not reopen it.
  conn.run(
      "UPDATE players SET kyc_status = '3' WHERE id = ? AND pan_uploaded = 1 AND aadhaar_uploaded = 1 "
      "AND kyc_status IN ('0', '2')",
      player);
  tx.commit();
}

// Shared by the three history lists. The SQL must have exactly one placeholder, for the player id,
// and the row callback reads columns by their position in that SELECT. The callback must not step
// the statement, since the loop does that. No rows gives an empty array.
Json history(Connection& conn, const char* sql, int64_t player, const std::function<Json(const Stmt&)>& row) {
  Json rows = Json::array();
  Stmt s = conn.query(sql, player);
  while (s.step()) rows.push_back(row(s));
  return rows;
}

}  // namespace

void addWalletRoutes(httplib::Server& server, Context& ctx) {
  server.Post("/api/gameplay/status", [&ctx](const httplib::Request& req, httplib::Response& res) {
    Lease conn = ctx.db.lease();
    auto player = activePlayer(*conn, field(req, "playerid"));
    if (!player) return sendJson(res, Json{{"notice", "User Not Exist !"}});
    auto amount = parseWhole(field(req, "winamount"));
    // Only a win this server recorded itself is credited, whatever amount the request names.
    Transaction tx(ctx.db, *conn);
    // The tests run from left to right, so creditPendingWin is reached only for a "win" with a
    // positive whole amount. Every other case returns before the commit and reports the balance as
    // it stands.
    if (field(req, "status") != "win" || !amount || *amount <= 0 ||
        !creditPendingWin(*conn, *player, *amount, ctx.now()))
      return sendJson(
          res, Json{{"notice", "No Win To Update"}, {"totalcoin", balancesOf(*conn, *player).total()}});
    // Read after the credit and before the commit, so the total includes the win just added.
    int64_t total = balancesOf(*conn, *player).total();
    tx.commit();
    sendJson(res, Json{{"notice", "User Win Status Update"}, {"totalcoin", total}});
  });

  server.Post("/api/checkcoupon", [&ctx](const httplib::Request& req, httplib::Response& res) {
    Lease conn = ctx.db.lease();
    auto player = activePlayer(*conn, field(req, "playerid"));
    if (!player) return sendJson(res, Json{{"message", "User Not Exist !"}});
    try {
      Transaction tx(ctx.db, *conn);
      // A coupon that cannot be used arrives as a Refused exception, which skips the commit and
      // becomes the message. On success the bonus is sent twice, inside the text and as a number.
      int64_t bonus = redeemCoupon(*conn, *player, field(req, "code"), ctx.now());
      tx.commit();
      sendJson(res,
               Json{{"message", "Coupon Applied Successfully! ₹" + std::to_string(bonus) + " bonus added"},
                    {"bonus", bonus}});
    } catch (const Refused& refusal) {
      sendJson(res, Json{{"message", refusal.what()}});
    }
  });

  server.Post("/api/amount/withdraw", [&ctx](const httplib::Request& req, httplib::Response& res) {
    Lease conn = ctx.db.lease();
    auto player = activePlayer(*conn, field(req, "playerid"));
    if (!player) return sendJson(res, Json{{"notice", "User Not Exist !"}});
    WithdrawalRequest request;
    // Trimmed before the comparison below, so " upi " still selects the UPI field.
    request.method = trim(field(req, "withdrawmethod"));
    // The amount is passed on as raw text. This handler does not parse it, so any check on it
    // belongs to requestWithdrawal.
    request.amount = field(req, "requestAmount");
    // One member carries either kind of destination: the UPI id for method "upi", the bank account
    // number for any other method.
    request.accountNumber = request.method == "upi" ? field(req, "upi_id") : field(req, "account_number");
    request.ifsc = field(req, "ifsc");
    request.bankName = field(req, "bank_name");
    try {
      Transaction tx(ctx.db, *conn);
      std::string txn = requestWithdrawal(*conn, *player, request, ctx.now());
      tx.commit();
      // Logged only after the commit, so the log does not name a withdrawal whose commit failed. A
      // refusal skips this line as well.
      ctx.log.line("withdrawal " + txn + " booked for player " + std::to_string(*player));
      sendJson(res, Json{{"notice", "Final Amount Update"}, {"transaction_id", txn}});
    } catch (const Refused& refusal) {
      sendJson(res, Json{{"notice", refusal.what()}});
    }
  });

  server.Post("/api/player/updatebank", [&ctx](const httplib::Request& req, httplib::Response& res) {
    Lease conn = ctx.db.lease();
    auto player = activePlayer(*conn, field(req, "playerid"));
    if (!player) return sendJson(res, Json{{"message", "User Not Exist !"}});
    std::string bank = trim(field(req, "bankname")), account = trim(field(req, "ac_no"));
    std::string ifsc = trim(field(req, "ifsc")), holder = trim(field(req, "holder"));
    // Upper-cased before the check, so "abcd0ef1234" is accepted and stored as "ABCD0EF1234". The
    // cast to unsigned char is needed because toupper is undefined for negative char values, which
    // bytes outside ASCII can be.
    for (char& c : ifsc) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // 9 to 18 digits and nothing else, so a number typed with spaces or dashes inside is refused.
    static const std::regex accountForm("[0-9]{9,18}");
    // Four letters, a fixed 0, then six letters or digits, 11 characters in all.
    static const std::regex ifscForm("[A-Z]{4}0[A-Z0-9]{6}");
    // Comes before the format checks so that a blank field gets this message and not "Invalid
    // Account Number".
    if (bank.empty() || account.empty() || ifsc.empty() || holder.empty())
      return sendJson(res, Json{{"message", "Please fill all details"}});
    if (!std::regex_match(account, accountForm))
      return sendJson(res, Json{{"message", "Invalid Account Number"}});
    if (!std::regex_match(ifsc, ifscForm)) return sendJson(res, Json{{"message", "Invalid IFSC Code"}});
    // size() counts bytes, so a name in a non-Latin script reaches 80 with fewer than 80
    // characters.
    if (bank.size() > 80 || holder.size() > 80) return sendJson(res, Json{{"message", "Something is wrong"}});
    {
      Transaction tx(ctx.db, *conn);
      // Keeps one row per player: the first call inserts it and later calls overwrite every
      // detail, so earlier ones are not kept. "excluded" names the values this call tried to
      // insert. The conflict clause needs a unique constraint on player_id.
      conn->run(
          "INSERT INTO bank_accounts (player_id, bank_name, account_number, ifsc, holder, updated_at) "
          "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT(player_id) DO UPDATE SET bank_name = excluded.bank_name, "
          "account_number = excluded.account_number, ifsc = excluded.ifsc, holder = excluded.holder, "
          "updated_at = excluded.updated_at",
          *player, bank, account, ifsc, holder, ctx.now());
      tx.commit();
    }
    sendJson(res, Json{{"message", "Bank details updated"}});
  });

  server.Post("/api/player/profile/pan/update", [&ctx](const httplib::Request& req, httplib::Response& res) {
    Lease conn = ctx.db.lease();
    auto player = activePlayer(*conn, field(req, "playerid"));
    if (!player) return sendJson(res, Json{{"notice", "User Not Exist !"}});
    std::string pan = trim(field(req, "pan_number"));
    for (char& c : pan) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Five letters, four digits and a letter. Since the text was upper-cased above, "abcde1234f"
    // passes as "ABCDE1234F".
    static const std::regex panForm("[A-Z]{5}[0-9]{4}[A-Z]");
    if (!std::regex_match(pan, panForm)) return sendJson(res, Json{{"notice", "Invalid PAN"}});
    std::string bytes;
    // The result is the text of the problem, and an empty one means the upload was accepted and
    // bytes holds the picture. The number is checked before this, so a bad PAN is reported first.
    std::string problem = checkUpload(req, "pan_image", bytes);
    if (!problem.empty()) return sendJson(res, Json{{"notice", problem}});
    // Identity documents stay out of the public picture store.
    storeFile(ctx.options.dataDir / "storage" / "kyc" / ("PAN_" + std::to_string(*player) + ".jpg"), bytes);
    // Called after the file is written, so the row is not marked ahead of the document. The file
    // name depends only on the player id, so a new upload goes to the same path as the last one.
    markDocument(ctx, *conn, *player, "pan_uploaded", pan);
    sendJson(res, Json{{"notice", "Image Updated"}});
  });

  server.Post(
      "/api/player/profile/aadhaar/update", [&ctx](const httplib::Request& req, httplib::Response& res) {
        Lease conn = ctx.db.lease();
        auto player = activePlayer(*conn, field(req, "playerid"));
        if (!player) return sendJson(res, Json{{"notice", "User Not Exist !"}});
        std::string bytes;
        std::string problem = checkUpload(req, "aadhaar_image", bytes);
        if (!problem.empty()) return sendJson(res, Json{{"notice", problem}});
        storeFile(ctx.options.dataDir / "storage" / "kyc" / ("AADHAAR_" + std::to_string(*player) + ".jpg"),
                  bytes);
        // The same steps as for the PAN, but no document number is read from the request. The
        // empty text tells markDocument to leave pan_number alone. Whichever document comes second
        // moves the state on, so the order of the two uploads does not matter.
        markDocument(ctx, *conn, *player, "aadhaar_uploaded", "");
        sendJson(res, Json{{"notice", "Image Updated"}});
      });

  server.Post("/api/player/gamehistory", [&ctx](const httplib::Request& req, httplib::Response& res) {
    Lease conn = ctx.db.lease();
    // The three histories look the player up with knownPlayer, while the handlers above that
    // change data use activePlayer.
    auto player = knownPlayer(*conn, field(req, "playerid"));
    // Even this reply carries an empty "gamedata", so a client can read the list without first
    // checking the message. The other two histories do the same, under the same key.
    if (!player) return sendJson(res, Json{{"message", "User Not Exist !"}, {"gamedata", Json::array()}});
    // Newest first. The id settles the order of games with the same played_at, so the list does
    // not shuffle between calls.
    Json rows = history(*conn,
                        "SELECT played_at, bid_amount, win_amount, status, seat_limit, game_name, oppo1, "
                        "oppo2 FROM game_history "
                        "WHERE player_id = ? ORDER BY played_at DESC, id DESC",
                        *player, [](const Stmt& s) {
                          // Positions match the SELECT list above, so change both together.
                          // Amounts and the seat limit go out as strings, and the keys keep their
                          // mixed spelling, such as "Win_amount".
                          return Json{{"playtime", formatDisplayUtc(s.integer(0))},
                                      {"bid_amount", std::to_string(s.integer(1))},
                                      {"Win_amount", std::to_string(s.integer(2))},
                                      {"status", s.text(3)},
                                      {"seat_limit", std::to_string(s.integer(4))},
                                      {"game_name", s.text(5)},
                                      {"oppo1", s.text(6)},
                                      {"oppo2", s.text(7)}};
                        });
    sendJson(res, Json{{"message", "Game History Fetched Successfully"}, {"gamedata", rows}});
  });

  server.Post("/api/player/trxhistory", [&ctx](const httplib::Request& req, httplib::Response& res) {
    Lease conn = ctx.db.lease();
    auto player = knownPlayer(*conn, field(req, "playerid"));
    if (!player) return sendJson(res, Json{{"message", "User Not Exist !"}, {"gamedata", Json::array()}});
    // Lists rows of the payments table only; withdrawals have their own list below. Rows are not
    // filtered by status, so the client has to use the "status" value to tell them apart.
    Json rows = history(*conn,
                        "SELECT created_at, amount, txn_id, status FROM payments WHERE player_id = ? "
                        "ORDER BY created_at DESC, id DESC",
                        *player, [](const Stmt& s) {
                          return Json{{"trans_date", formatDisplayUtc(s.integer(0))},
                                      {"amount", std::to_string(s.integer(1))},
                                      {"txn_id", s.text(2)},
                                      {"status", s.text(3)}};
                        });
    sendJson(res, Json{{"message", "Transaction History Fetched Successfully"}, {"gamedata", rows}});
  });

  server.Post("/api/player/wthhistory", [&ctx](const httplib::Request& req, httplib::Response& res) {
    Lease conn = ctx.db.lease();
    auto player = knownPlayer(*conn, field(req, "playerid"));
    if (!player) return sendJson(res, Json{{"message", "User Not Exist !"}, {"gamedata", Json::array()}});
    Json rows =
        history(*conn,
                "SELECT created_at, amount, transaction_id, status, method, account_number FROM withdrawals "
                "WHERE player_id = ? ORDER BY created_at DESC, id DESC",
                *player, [](const Stmt& s) {
                  // The reply renames one column: method goes out as "payment_method". The rest
                  // keep their column names, and the positions again follow the SELECT list.
                  return Json{{"created_at", formatDisplayUtc(s.integer(0))},
                              {"amount", std::to_string(s.integer(1))},
                              {"transaction_id", s.text(2)},
                              {"status", s.text(3)},
                              {"payment_method", s.text(4)},
                              {"account_number", s.text(5)}};
                });
    sendJson(res, Json{{"message", "Withdraw History Fetched Successfully"}, {"gamedata", rows}});
  });
}

}  // namespace devserver
