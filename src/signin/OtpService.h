#pragma once

#include <string>
#include <string_view>

#include "core/StaticStrings.h"
#include "platform/net/HttpClient.h"

namespace pv {

// The one-time-password service, called directly with the client's credentials. Both calls
// block the calling thread; each waits at most `kTimeLimit` seconds, and running out of time is
// a transport failure like any other.
class OtpService {
 public:
  static constexpr double kTimeLimit = 15.0;

  OtpService(BlockingHttpClient& http, const StaticStrings& strings) : http_(http), strings_(strings) {}

  // Asks for a code to be sent by SMS to the number, which goes out with the country prefix.
  Outcome initiate(std::string_view contactNo);
  Outcome verify(std::string_view requestId, std::string_view otp);

  // The bodies as they go on the wire, members in the order the service documents.
  static std::string initiateBody(std::string_view contactNo);
  static std::string verifyBody(std::string_view requestId, std::string_view otp);

  // Readings of a successful reply. A reply that is not JSON throws, which ends the step that
  // asked without touching the screen any further.
  static std::string requestIdOf(std::string_view replyText);
  // Only a JSON true of the service's confirmation member counts as verified.
  static bool confirmsVerified(std::string_view replyText);

 private:
  Outcome post(std::string_view path, std::string body);

  BlockingHttpClient& http_;
  const StaticStrings& strings_;
};

}  // namespace pv
