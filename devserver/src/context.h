// What every request handler of the devserver shares.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <httplib.h>

#include "devserver/app.h"
#include "devserver/clock.h"
#include "devserver/db.h"
#include "devserver/log.h"
#include "devserver/otp.h"
#include "devserver/util.h"

namespace devserver {

struct Context {
  Context(Options o, Log& l, std::shared_ptr<const Clock> c)
      : options(std::move(o)),
        db(options.dataDir / "pitchvale.db"),
        log(l),
        clock(std::move(c)),
        otp(*clock, log, options.otpClientId, options.otpClientSecret, options.fixedOtp) {}

  Options options;
  Database db;
  Log& log;
  std::shared_ptr<const Clock> clock;
  OtpService otp;
  std::string base;  // the public address, ending in "/"; set once bound

  int64_t now() const { return clock->now(); }
  // Stored addresses are relative to the public address, so a data folder works on any port.
  std::string url(std::string_view stored) const {
    if (stored.empty()) return "";
    if (stored.rfind("http://", 0) == 0 || stored.rfind("https://", 0) == 0) return std::string(stored);
    return base + std::string(stored);
  }
};

// A form field, from a URL-encoded body or a text part of a multipart body; empty when absent.
std::string field(const httplib::Request& req, const std::string& name);
void sendJson(httplib::Response& res, const Json& body, int status = 200);
void sendHtml(httplib::Response& res, const std::string& title, const std::string& bodyHtml,
              int status = 200);
// The configuration block that several replies carry.
Json gameConfig(Connection& conn, const Context& ctx);
std::string configValue(Connection& conn, const std::string& key, const std::string& fallback = "");

void addAccountRoutes(httplib::Server& server, Context& ctx);
void addFantasyRoutes(httplib::Server& server, Context& ctx);
void addLeagueRoutes(httplib::Server& server, Context& ctx);
void addWalletRoutes(httplib::Server& server, Context& ctx);
void addPageRoutes(httplib::Server& server, Context& ctx);
void addOtpRoutes(httplib::Server& server, Context& ctx);

// The checks every stored picture passes; empty when it passes, else the notice to answer.
std::string checkUpload(const httplib::Request& req, const std::string& fieldName, std::string& bytes);
void storeFile(const std::filesystem::path& path, const std::string& bytes);

}  // namespace devserver
