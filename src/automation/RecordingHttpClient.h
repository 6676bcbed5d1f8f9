#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/net/HttpClient.h"

namespace pv::automation {

// A request as a tester sees it. Credentials never stay in it: the values of the "clientId" and
// "clientSecret" headers are kept as "***".
struct SentRequest {
  struct File {
    std::string field;
    std::string name;
    std::string type;
    std::size_t size = 0;
  };
  std::string method;
  std::string url;
  RequestKind kind = RequestKind::Get;
  std::vector<NameValue> fields;
  std::vector<NameValue> headers;
  std::optional<std::string> body;  // a raw or URL-encoded body as it goes out
  std::optional<File> file;
  bool blocking = false;
};

SentRequest describe(const Request& request, bool blocking);
// Whether a header carries a credential that must not be shown.
bool isCredentialHeader(std::string_view name);

// Puts itself between the client and the real transports and notes every request sent, so a
// tester can see what went out; everything else passes straight through.
class RecordingHttpClient : public HttpClient, public BlockingHttpClient {
 public:
  RecordingHttpClient(HttpClient& http, BlockingHttpClient& blocking) : http_(http), blocking_(blocking) {}

  RequestId begin(Request request, Completion done) override;
  void cancel(RequestId id) override { http_.cancel(id); }
  void pump() override { http_.pump(); }
  std::size_t inFlight() const override { return http_.inFlight(); }
  Outcome perform(const Request& request, double timeoutSeconds) override;

  // The requests sent since the previous call; a long run keeps only those not yet taken.
  std::vector<SentRequest> takeNew();

 private:
  HttpClient& http_;
  BlockingHttpClient& blocking_;
  std::vector<SentRequest> sent_;
};

}  // namespace pv::automation
