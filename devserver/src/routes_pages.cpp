// Web pages: the payment stand-in and its result addresses, the informational pages, and the
// pictures (generated assets and uploaded profile pictures).
#include <fstream>
#include <regex>
#include <sstream>

#include "context.h"
#include "devserver/ops.h"
#include "devserver/wallet.h"

namespace devserver {

namespace {

namespace fs = std::filesystem;

// Loads the whole file into memory. If it cannot be opened, out is left as it was and the result
// is false. Binary mode matters because text mode would alter picture bytes on some platforms.
bool readFile(const fs::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  out = buffer.str();
  return true;
}

void sendPicture(httplib::Response& res, const fs::path& path) {
  std::string bytes;
  if (!readFile(path, bytes)) {
    res.status = 404;
    res.set_content("not found", "text/plain");
    return;
  }
  // The type is read from the content, not the file name: a PNG file carries the letters "PNG" in
  // bytes 1 to 3, after one leading byte. Anything else goes out as JPEG. This must be settled
  // before bytes is moved into the response.
  bool png = bytes.size() > 4 && bytes.compare(1, 3, "PNG") == 0;
  // "no-cache" lets a browser keep a copy but makes it ask again before using it, so a picture
  // replaced under the same name shows up.
  res.set_header("Cache-Control", "no-cache");
  res.set_content(std::move(bytes), png ? "image/png" : "image/jpeg");
}

// The members point at string literals, which live as long as the program, so copying a page is
// cheap and leaves no dangling pointers.
struct InfoPage {
  const char* path;
  const char* title;
  const char* body;
};

// Titles and bodies are written as HTML, entities included, so a bare ampersand or angle bracket
// must be encoded here. A new entry gets its route from the loop in addPageRoutes.
const InfoPage kInfoPages[] = {
    {"/terms-condition", "Terms &amp; Conditions",
     "<p>Pitchvale is a game of skill. Players must be 18 or older and resident in a state where paid "
     "fantasy "
     "games are permitted.</p><p>Entry fees are charged when a team joins a contest and are not refunded "
     "once the "
     "match has started. Winnings are credited after the match is settled and can be withdrawn once the "
     "identity "
     "check (PAN and Aadhaar) is approved.</p><p>One account per person and device. Accounts found breaking "
     "these "
     "terms are banned and their winnings withheld.</p>"},
    {"/privacy-policy", "Privacy Policy",
     "<p>We keep your mobile number, name, e-mail address, the device identifier, the IP address and "
     "position your "
     "device reports, your identity documents and your bank or UPI details, only to run your account, pay "
     "your "
     "winnings and meet our legal duties.</p><p>Identity documents are never shown to other players.</p>"},
    {"/about-us", "About Pitchvale",
     "<p>Pitchvale is fantasy cricket and hand cricket in one app: build teams for real fixtures, join "
     "contests and "
     "leagues, and climb the leaderboard.</p><p>Refer a friend with your code and get a &#8377;50 bonus when "
     "they "
     "join.</p>"},
    {"/download", "Download Pitchvale",
     "<p>This development server does not ship an installable app. Build the client from its sources and "
     "point it "
     "at this server.</p>"},
    {"/support-chat", "Support Chat", "<p>Our support team answers chats from 9:00 to 21:00 IST.</p>"},
    {"/contact-us", "Contact Us",
     "<p>Write to support@pitchvale.test or use the support chat in the app.</p>"},
    {"/links/whatsapp", "Pitchvale on WhatsApp",
     "<p>Join the Pitchvale WhatsApp community for match alerts.</p>"},
    {"/links/telegram", "Pitchvale on Telegram", "<p>Join the Pitchvale Telegram channel for team tips.</p>"},
    {"/links/youtube", "Pitchvale on YouTube", "<p>Watch how-to videos and league highlights.</p>"},
};

// Serves both result addresses for both methods. Only a POST with a transaction id settles a
// payment; a GET, or a POST without an id, shows a fixed text chosen by the address and never
// reaches the database.
void paymentResult(Context& ctx, const httplib::Request& req, httplib::Response& res, bool success) {
  std::string txn = trim(field(req, "txn"));
  if (req.method == "GET" || txn.empty()) {
    return sendHtml(res, success ? "Payment Successful" : "Payment Failed",
                    success ? "<p>The payment went through.</p>" : "<p>The payment did not go through.</p>");
  }
  Lease conn = ctx.db.lease();
  // Declared outside the inner block because the page is built after the transaction has ended.
  std::optional<PaymentOutcome> outcome;
  int64_t total = 0;
  {
    Transaction tx(ctx.db, *conn);
    outcome = completePayment(*conn, txn, success, ctx.now());
    // Read inside the same transaction as the settlement, so the balance shown belongs to the
    // state being committed. Without an outcome, total stays 0 and is not shown, since the 404
    // page goes out first.
    if (outcome) total = balancesOf(*conn, outcome->playerId).total();
    tx.commit();
  }
  if (!outcome) return sendHtml(res, "Payment Not Found", "<p>No such payment.</p>", 404);
  // The page follows the status that completePayment returned, not the success flag from the
  // address. If the two differ, the returned status wins.
  if (outcome->status == "Success") {
    ctx.log.line("payment " + txn + ": " + std::to_string(outcome->amount) + " credited to player " +
                 std::to_string(outcome->playerId));
    return sendHtml(res, "Payment Successful",
                    "<p class=big>&#8377;" + std::to_string(outcome->amount) +
                        " added to your wallet.</p><p>Balance: &#8377;" + std::to_string(total) +
                        "</p><p>Transaction " + htmlEscape(txn) + "</p>");
  }
  sendHtml(res, "Payment Failed",
           "<p>&#8377;" + std::to_string(outcome->amount) + " was not charged.</p><p>Transaction " +
               htmlEscape(txn) + "</p>");
}

}  // namespace

void addPageRoutes(httplib::Server& server, Context& ctx) {
  // Routes are regular expressions, so the dot is escaped to match only a real dot.
  server.Get("/payments/index\\.php", [&ctx](const httplib::Request& req, httplib::Response& res) {
    Lease conn = ctx.db.lease();
    auto player = activePlayer(*conn, req.get_param_value("Player_ID"));
    if (!player) return sendHtml(res, "Payment", "<p>Unknown player. Sign in again and retry.</p>", 400);
    auto amount = parseWhole(req.get_param_value("amount"));
    // Both limits are allowed: 10 and 100000 pass, 9 and 100001 do not. The limits are repeated in
    // the message below, so change them together.
    if (!amount || *amount < 10 || *amount > 100000)
      return sendHtml(res, "Payment", "<p>Enter an amount from &#8377;10 to &#8377;100000.</p>", 400);
    std::string name = req.get_param_value("name");
    // The name is only a label on the page: the request's own text comes first, then the stored
    // username. The payment is opened with the player id.
    if (name.empty()) name = conn->text("SELECT username FROM players WHERE id = ?", *player).value_or("");
    std::string txn;
    {
      Transaction tx(ctx.db, *conn);
      // The payment is opened and committed before the page is sent, so the id in the forms
      // already exists when a button posts it back.
      txn = openPayment(*conn, *player, *amount, ctx.now());
      tx.commit();
    }
    // Both forms carry the same id and differ only in their address, which becomes the success
    // flag in paymentResult. Escaping keeps the value inside its quoted attribute.
    std::string hidden = "<input type=hidden name=txn value=\"" + htmlEscape(txn) + "\">";
    sendHtml(res, "Add Money",
             "<p class=big>&#8377;" + std::to_string(*amount) + "</p><p>" + htmlEscape(name) + " (player " +
                 std::to_string(*player) + ")</p>" +
                 (req.get_param_value("email").empty()
                      ? ""
                      : "<p>" + htmlEscape(req.get_param_value("email")) + "</p>") +
                 "<p class=note>Development payment page: no money moves.</p>"
                 "<form method=post action=\"/payment/success\">" +
                 hidden + "<button class=pay type=submit>Pay &#8377;" + std::to_string(*amount) +
                 "</button></form><form method=post action=\"/payment/failed\">" + hidden +
                 "<button class=cancel type=submit>Cancel payment</button></form>");
  });
  // The two POST routes are the ones the forms above use, and they can change a payment. The GET
  // routes below share the function but only show a text.
  server.Post("/payment/success", [&ctx](const httplib::Request& req, httplib::Response& res) {
    paymentResult(ctx, req, res, true);
  });
  server.Post("/payment/failed", [&ctx](const httplib::Request& req, httplib::Response& res) {
    paymentResult(ctx, req, res, false);
  });
  server.Get("/payment/success", [&ctx](const httplib::Request& req, httplib::Response& res) {
    paymentResult(ctx, req, res, true);
  });
  server.Get("/payment/failed", [&ctx](const httplib::Request& req, httplib::Response& res) {
    paymentResult(ctx, req, res, false);
  });

  for (const InfoPage& page : kInfoPages) {
    // The entry is captured by value, so the handler does not depend on the loop variable.
    server.Get(page.path, [page](const httplib::Request&, httplib::Response& res) {
      sendHtml(res, page.title, page.body);
    });
  }
  server.Get("/", [](const httplib::Request&, httplib::Response& res) {
    sendHtml(res, "Pitchvale development server",
             "<p>For development only: players are identified by the identifier each request sends.</p>");
  });

  // The pattern is also the name check: four folders, then lower-case letters, digits and
  // underscores before ".png". Neither group can hold a slash or "..", so the path built from them
  // stays within those folders. A new folder or an upper-case file name needs a change here.
  server.Get("/assets/(teams|players|banners|avatars)/([a-z0-9_]+\\.png)",
             [&ctx](const httplib::Request& req, httplib::Response& res) {
               sendPicture(res, ctx.options.dataDir / "assets" / req.matches[1].str() / req.matches[2].str());
             });

  // The client names a stored picture in two ways: the store's own address, and that address
  // followed by "/Profile/" again. Only the last part of the path, checked, picks the file.
  server.Get("/storage/Profile/(.+)", [&ctx](const httplib::Request& req, httplib::Response& res) {
    std::string rest = req.matches[1].str();
    // Keeps what follows the last slash, or the whole text when there is none. "pp12.jpg" stays as
    // it is, and "Profile/pp12.jpg" has its last slash at 7, so the cut starts at 8 and gives
    // "pp12.jpg" too.
    std::string name =
        rest.substr(rest.find_last_of('/') == std::string::npos ? 0 : rest.find_last_of('/') + 1);
    // "pp", 1 to 12 digits and ".jpg". Any other name gets the same 404 as a missing picture,
    // without a look at the disk.
    static const std::regex stored("pp[0-9]{1,12}\\.jpg");
    if (!std::regex_match(name, stored)) {
      res.status = 404;
      res.set_content("not found", "text/plain");
      return;
    }
    sendPicture(res, ctx.options.dataDir / "storage" / "Profile" / name);
  });
}

}  // namespace devserver
