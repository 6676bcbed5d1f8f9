#pragma once

// A small HTTP server on 127.0.0.1 for the transport tests: it answers from handlers a test sets
// and notes what arrived, including which connection each request came on.
#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT
#endif
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace pv::testing {

struct ArrivedRequest {
  std::string method;
  std::string path;
  std::string contentType;
  std::string body;
  httplib::Headers headers;
  httplib::MultipartFormDataMap files;
  int remotePort = 0;
};

class LoopbackServer {
 public:
  // A plain server, or with a certificate and key a TLS one.
  LoopbackServer() : server_(std::make_unique<httplib::Server>()) { setUp(); }
  LoopbackServer(X509* certificate, EVP_PKEY* key)
      : server_(std::make_unique<httplib::SSLServer>(certificate, key)) {
    setUp();
  }
  ~LoopbackServer() {
    release();
    server_->stop();
    if (thread_.joinable()) thread_.join();
  }

  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;
  // Routes whose requests are noted before the handler answers.
  void get(const std::string& pattern, Handler handler) { server_->Get(pattern, noted(std::move(handler))); }
  void post(const std::string& pattern, Handler handler) {
    server_->Post(pattern, noted(std::move(handler)));
  }
  // Starts answering, once the routes are set; connections made before simply wait.
  void start() {
    thread_ = std::thread([this] { server_->listen_after_bind(); });
  }
  int port() const { return port_; }
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

  std::vector<ArrivedRequest> arrived() {
    std::lock_guard lock(mutex_);
    return arrived_;
  }
  // Connections that carried a request: one client port per connection.
  std::size_t connectionsUsed() {
    std::lock_guard lock(mutex_);
    std::set<int> ports;
    for (const auto& r : arrived_) ports.insert(r.remotePort);
    return ports.size();
  }

  // A handler that holds its reply until `release` (or five seconds, so a broken test ends).
  Handler held() {
    return [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock lock(mutex_);
      releasedCv_.wait_for(lock, std::chrono::seconds(5), [this] { return released_; });
      res.set_content("late", "text/plain");
    };
  }
  void release() {
    {
      std::lock_guard lock(mutex_);
      released_ = true;
    }
    releasedCv_.notify_all();
  }

 private:
  Handler noted(Handler handler) {
    return [this, handler = std::move(handler)](const httplib::Request& req, httplib::Response& res) {
      {
        std::lock_guard lock(mutex_);
        arrived_.push_back(ArrivedRequest{req.method, req.path, req.get_header_value("Content-Type"),
                                          req.body, req.headers, req.files, req.remote_port});
      }
      handler(req, res);
    };
  }

  void setUp() {
    server_->set_keep_alive_max_count(1000);
    port_ = server_->bind_to_any_port("127.0.0.1");
  }

  std::unique_ptr<httplib::Server> server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable releasedCv_;
  bool released_ = false;
  std::vector<ArrivedRequest> arrived_;
};

}  // namespace pv::testing
