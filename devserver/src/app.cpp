/*
 * Turns the options into a running HTTP server and holds the reply helpers that the route handlers
 * share. The constructor installs the error handling and the routes on a server that is not yet
 * listening; bind() then prepares the data, takes the port and fixes the public address, and run()
 * serves until stop(). start() does the same on a thread of its own and returns once requests can
 * be taken. Handlers reach the database, log, clock and settings through one Context, held by
 * reference for the life of the server.
 */
#include "devserver/app.h"

#include <atomic>
#include <chrono>

#include "context.h"
#include "devserver/seed.h"
#include "devserver/tuned_server.h"

namespace devserver {

// A parameter wins over a multipart part of the same name. A part that carries a file name is an
// upload and reads as absent here, so file bytes never pass as a text field.
std::string field(const httplib::Request& req, const std::string& name) {
  if (req.has_param(name.c_str())) return req.get_param_value(name.c_str());
  auto part = req.files.find(name);
  if (part != req.files.end() && part->second.filename.empty()) return part->second.content;
  return "";
}

void sendJson(httplib::Response& res, const Json& body, int status) {
  res.status = status;
  // With the replace handler, invalid UTF-8 in stored or submitted text becomes replacement
  // characters; the library's default would throw while the reply is being built.
  res.set_content(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                  "application/json; charset=utf-8");
}

// Title and body are inserted unescaped, so callers must pass outside text through htmlEscape
// first.
void sendHtml(httplib::Response& res, const std::string& title, const std::string& bodyHtml, int status) {
  res.status = status;
  res.set_content(
      "<!DOCTYPE html><html lang=en><head><meta charset=utf-8>"
      "<meta name=viewport content=\"width=device-width, initial-scale=1\"><title>" +
          title +
          "</title><style>body{font-family:sans-serif;margin:0;background:#f4f6fb;color:#1c2033}"
          "header{background:#20006a;color:#fff;padding:16px 20px;font-size:20px}main{padding:20px}"
          ".big{font-size:40px;font-weight:bold;margin:8px 0}.note{color:#777;font-size:13px}"
          "button{width:100%;padding:14px;margin:8px 0;border:0;border-radius:8px;font-size:18px}"
          ".pay{background:#1a9c4a;color:#fff}.cancel{background:#ddd;color:#333}</style></"
          "head><body><header>" +
          title + "</header><main>" + bodyHtml + "</main></body></html>",
      "text/html; charset=utf-8");
}

std::string configValue(Connection& conn, const std::string& key, const std::string& fallback) {
  return conn.text("SELECT value FROM config WHERE key = ?", key).value_or(fallback);
}

Json gameConfig(Connection& conn, const Context& ctx) {
  // One pass over the settings: the player details ask for them on every refresh.
  std::string version = "1.0", website = "download", notification, minimum = "100";
  Stmt s = conn.query(
      "SELECT key, value FROM config WHERE key IN ('app_version', 'website_url', 'notification', "
      "'min_withdraw')");
  while (s.step()) {
    std::string key = s.text(0);
    (key == "app_version"    ? version
     : key == "website_url"  ? website
     : key == "notification" ? notification
                             : minimum) = s.text(1);
  }
  return Json{{"app_version", version},
              {"website_url", ctx.url(website)},
              {"notification", notification},
              {"min_withdraw", parseWhole(minimum).value_or(100)}};
}

// Member order matters: ctx is built first because the server reads its worker count from it, and
// is destroyed last because the handlers refer to it.
struct DevServer::Impl {
  Impl(Options options, Log& log, std::shared_ptr<const Clock> clock)
      : ctx(std::move(options), log, std::move(clock)), server(ctx.options.workers) {}
  Context ctx;
  TunedServer server;
  std::thread thread;
  std::atomic<bool> ended{false};
  int port = 0;
};

DevServer::DevServer(Options options, Log& log, std::shared_ptr<const Clock> clock)
    : impl_(std::make_unique<Impl>(std::move(options), log, std::move(clock))) {
  Context& ctx = impl_->ctx;
  TunedServer& server = impl_->server;
  server.set_exception_handler(
      [&ctx](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
        std::string what = "unknown error";
        try {
          if (ep) std::rethrow_exception(ep);
        } catch (const std::exception& e) {
          what = e.what();
        } catch (...) {
        }
        // The exception text goes to the log only; the client gets a fixed message.
        ctx.log.line("error: " + req.method + " " + req.path + ": " + what);
        sendJson(res, Json{{"message", "Something is wrong"}}, 500);
      });
  server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    // A handler that set an error status with its own body keeps that body.
    if (res.body.empty())
      sendJson(res, Json{{"message", res.status == 404 ? "Not Found" : "Request Failed"}}, res.status);
  });
  if (ctx.options.logRequests)
    server.set_logger([&ctx](const httplib::Request& req, const httplib::Response& res) {
      ctx.log.line(req.method + " " + req.path + " " + std::to_string(res.status));
    });
  addAccountRoutes(server, ctx);
  addFantasyRoutes(server, ctx);
  addLeagueRoutes(server, ctx);
  addWalletRoutes(server, ctx);
  addPageRoutes(server, ctx);
  addOtpRoutes(server, ctx);
}

DevServer::~DevServer() {
  stop();
}

int DevServer::bind() {
  Context& ctx = impl_->ctx;
  // Runs before the port is taken, so no request can meet a missing table.
  prepareData(ctx.db, ctx.options.dataDir, ctx.now(), ctx.log);
  if (ctx.options.port == 0) {
    impl_->port = impl_->server.bind_to_any_port(ctx.options.host);
    if (impl_->port <= 0) throw std::runtime_error("cannot bind to " + ctx.options.host);
  } else {
    if (!impl_->server.bind_to_port(ctx.options.host, ctx.options.port))
      throw std::runtime_error("cannot bind to " + ctx.options.host + ":" + std::to_string(ctx.options.port));
    impl_->port = ctx.options.port;
  }
  impl_->server.widenBacklog();
  // A wildcard address is good for listening but not for connecting, so the public address uses
  // loopback instead.
  std::string host =
      ctx.options.host == "0.0.0.0" || ctx.options.host == "::" ? "127.0.0.1" : ctx.options.host;
  ctx.base = ctx.options.publicUrl.empty() ? "http://" + host + ":" + std::to_string(impl_->port) + "/"
                                           : ctx.options.publicUrl;
  if (ctx.base.back() != '/') ctx.base += '/';
  ctx.log.line(
      "pitchvale-devserver is for development only: it trusts the player identifier each request "
      "sends, so anyone who reaches it can act for any player.");
  if (host != "127.0.0.1" && host != "localhost" && host != "::1")
    ctx.log.line("warning: listening beyond loopback on " + ctx.options.host);
  ctx.log.line("data folder " + ctx.options.dataDir.string() + ", public address " + ctx.base);
  ctx.log.line("listening on " + ctx.options.host + ":" + std::to_string(impl_->port));
  return impl_->port;
}

void DevServer::run() {
  impl_->server.listen_after_bind();
}

int DevServer::start() {
  int port = bind();
  impl_->thread = std::thread([this] {
    run();
    impl_->ended = true;
  });
  // Waiting on ended as well keeps this loop from spinning forever when listening fails at once.
  while (!impl_->server.is_running() && !impl_->ended)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (impl_->ended) throw std::runtime_error("the server stopped as it started");
  return port;
}

void DevServer::stop() {
  // Stopping comes before the join, which would otherwise wait on a server still serving. Repeated
  // calls are harmless, since a joined thread is no longer joinable; after a direct run() there is
  // no thread to join.
  impl_->server.stop();
  if (impl_->thread.joinable()) impl_->thread.join();
}

int DevServer::port() const {
  return impl_->port;
}

std::string DevServer::baseUrl() const {
  return impl_->ctx.base;
}

}  // namespace devserver
