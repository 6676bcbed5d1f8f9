/*
 * Issues one-time codes and checks them, keeping pending requests in a map keyed by a random
 * request id. initiate stores a code and hands back the id, which verify then needs together with
 * the code. Both hold mutex_ while they use the map, whereas authorised compares client
 * credentials without touching it.
 */
#include "devserver/otp.h"

#include "devserver/util.h"

namespace devserver {

namespace {

// Compares without stopping at the first difference, so the time taken tells nothing.
bool sameSecret(const std::string& a, const std::string& b) {
  unsigned char diff = a.size() == b.size() ? 0 : 1;
  for (std::size_t i = 0; i < a.size(); ++i)
    diff |= static_cast<unsigned char>(a[i] ^ b[i % (b.empty() ? 1 : b.size())]);
  // An empty configured value matches nothing, not even an empty input.
  return diff == 0 && !b.empty();
}

}  // namespace

OtpService::OtpService(const Clock& clock, Log& log, std::string clientId, std::string clientSecret,
                       std::optional<std::string> fixedCode)
    : clock_(clock),
      log_(log),
      clientId_(std::move(clientId)),
      clientSecret_(std::move(clientSecret)),
      fixedCode_(std::move(fixedCode)) {}

bool OtpService::authorised(const std::string& clientId, const std::string& clientSecret) const {
  // Both comparisons run before the results are combined, so a wrong id does not skip the secret
  // check.
  bool idOk = sameSecret(clientId, clientId_);
  bool secretOk = sameSecret(clientSecret, clientSecret_);
  return idOk && secretOk;
}

std::string OtpService::initiate(const std::string& phoneNumber, int64_t expirySeconds, int length) {
  std::string code;
  if (fixedCode_) {
    code = *fixedCode_;
  } else {
    for (int i = 0; i < length; ++i) code += static_cast<char>('0' + randomBetween(0, 9));
  }
  std::string requestId = randomHex(32);
  int64_t now = clock_.now();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Expired requests are swept out whenever a new one is made, so codes that nobody verified do
    // not pile up.
    for (auto it = pending_.begin(); it != pending_.end();)
      it = it->second.expiresAt <= now ? pending_.erase(it) : std::next(it);
    pending_[requestId] = Pending{phoneNumber, code, now + expirySeconds};
  }
  log_.line("otp: code " + code + " for " + phoneNumber + " (request " + requestId + ", expires in " +
            std::to_string(expirySeconds) + " s)");
  return requestId;
}

bool OtpService::verify(const std::string& requestId, const std::string& code) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = pending_.find(requestId);
  if (it == pending_.end()) return false;
  Pending& p = it->second;
  if (p.expiresAt <= clock_.now()) {
    pending_.erase(it);
    return false;
  }
  if (code != p.code) {
    // A wrong code counts against its request, and reaching kMaxAttempts erases it, after which
    // even the right code fails.
    if (++p.attempts >= kMaxAttempts) pending_.erase(it);
    return false;
  }
  log_.line("otp: " + p.phone + " verified");
  pending_.erase(it);
  return true;
}

}  // namespace devserver
