// The devserver: game server, one-time-password stand-in and payment pages on one HTTP server.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "devserver/clock.h"
#include "devserver/log.h"

namespace devserver {

struct Options {
  std::string host = "127.0.0.1";
  int port = 8080;
  std::filesystem::path dataDir = "pitchvale-devserver-data";
  std::optional<std::string> fixedOtp;
  // The development deployment's client credentials; the options replace them.
  std::string otpClientId = "PVDEV7Q2M9K4X8R1T6W3Z5B0N2C4D6F8";
  std::string otpClientSecret = "pvdev3k9m2q7x4r8t1w6z5b0n2c4d6f8";
  // Address that picture and page links in replies start with; by default the bound address.
  std::string publicUrl;
  bool logRequests = false;
  int workers = 64;
};

class DevServer {
 public:
  DevServer(Options options, Log& log, std::shared_ptr<const Clock> clock = std::make_shared<SystemClock>());
  ~DevServer();
  DevServer(const DevServer&) = delete;
  DevServer& operator=(const DevServer&) = delete;

  // Seeds the data folder if needed and binds; returns the bound port. Throws when it cannot.
  int bind();
  // Serves until stop(); bind() first.
  void run();
  // bind() and run() on a thread of its own, returning once requests are answered.
  int start();
  void stop();

  int port() const;
  // Ends in "/".
  std::string baseUrl() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace devserver
