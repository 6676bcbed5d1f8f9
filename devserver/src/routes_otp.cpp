// The one-time-password service stand-in: "/auth/v1/initiate/otp" and "/auth/v1/verify/otp".
#include <regex>

#include "context.h"

namespace devserver {

namespace {

// On failure this sends the 401 reply itself, so the caller must return at once without writing to
// res again.
bool authorised(Context& ctx, const httplib::Request& req, httplib::Response& res) {
  if (ctx.otp.authorised(req.get_header_value("clientId"), req.get_header_value("clientSecret"))) return true;
  sendJson(res, Json{{"message", "Unauthorized"}, {"description", "Invalid client credentials"}}, 401);
  return false;
}

// Parsing runs with exceptions off. Malformed text and valid JSON that is not an object, such as
// an array, both come back as null, on which contains() is false.
Json body(const httplib::Request& req) {
  Json parsed = Json::parse(req.body, nullptr, false);
  return parsed.is_object() ? parsed : Json();
}

// Accepts a number in either form: 60 and "60" both give 60, while 60.5, true or "abc" give the
// fallback. The contains() test must come first, because reading a missing key from a const object
// is undefined.
int64_t number(const Json& body, const char* key, int64_t fallback) {
  if (!body.contains(key)) return fallback;
  const Json& v = body[key];
  if (v.is_number_integer()) return v.get<int64_t>();
  if (v.is_string()) return parseWhole(v.get<std::string>()).value_or(fallback);
  return fallback;
}

}  // namespace

void addOtpRoutes(httplib::Server& server, Context& ctx) {
  server.Post("/auth/v1/initiate/otp", [&ctx](const httplib::Request& req, httplib::Response& res) {
    if (!authorised(ctx, req, res)) return;
    Json b = body(req);
    // The value is first fetched as plain JSON to test its type, since asking directly for a
    // string would throw if the client sent a number.
    std::string phone =
        b.value("phoneNumber", Json("")).is_string() ? b.value("phoneNumber", std::string()) : "";
    // A plus sign, a first digit other than 0, then 7 to 14 more, so 8 to 15 digits in all.
    static const std::regex phoneForm("\\+[1-9][0-9]{7,14}");
    if (!std::regex_match(phone, phoneForm))
      return sendJson(
          res, Json{{"message", "Invalid phoneNumber"}, {"description", "Use +<country><number>"}}, 400);
    // Out-of-range values are pulled to the nearest limit, not refused: 5 becomes 10, 900 becomes
    // 600, and a missing value becomes 30.
    int64_t expiry = std::clamp<int64_t>(number(b, "expiry", 30), 10, 600);
    int length = static_cast<int>(std::clamp<int64_t>(number(b, "otpLength", 4), 4, 8));
    std::string requestId = ctx.otp.initiate(phone, expiry, length);
    sendJson(res, Json{{"requestId", requestId}});
  });

  server.Post("/auth/v1/verify/otp", [&ctx](const httplib::Request& req, httplib::Response& res) {
    if (!authorised(ctx, req, res)) return;
    Json b = body(req);
    if (!b.contains("requestId") || !b["requestId"].is_string())
      return sendJson(res, Json{{"message", "requestId is required"}}, 400);
    // A missing or non-string code becomes an empty one and still goes to verify, so the client
    // gets an "isOTPVerified" answer, not an error.
    std::string otp = b.contains("otp") && b["otp"].is_string() ? b["otp"].get<std::string>() : "";
    sendJson(res, Json{{"isOTPVerified", ctx.otp.verify(b["requestId"].get<std::string>(), otp)}});
  });
}

}  // namespace devserver
