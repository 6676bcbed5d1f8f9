// Stand-in for the one-time-password service: the client calls it with its client credentials,
// it "sends" a code (writes it to the log) and later says whether a typed code matches.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "devserver/clock.h"
#include "devserver/log.h"

namespace devserver {

class OtpService {
 public:
  OtpService(const Clock& clock, Log& log, std::string clientId, std::string clientSecret,
             std::optional<std::string> fixedCode);

  bool authorised(const std::string& clientId, const std::string& clientSecret) const;
  // Returns the request identifier; the code goes to the log.
  std::string initiate(const std::string& phoneNumber, int64_t expirySeconds, int length);
  // A code is good once, before it expires, within a few attempts.
  bool verify(const std::string& requestId, const std::string& code);

  static constexpr int kMaxAttempts = 5;

 private:
  struct Pending {
    std::string phone;
    std::string code;
    int64_t expiresAt;
    int attempts = 0;
  };

  const Clock& clock_;
  Log& log_;
  std::string clientId_;
  std::string clientSecret_;
  std::optional<std::string> fixedCode_;
  std::mutex mutex_;
  std::map<std::string, Pending> pending_;
};

}  // namespace devserver
