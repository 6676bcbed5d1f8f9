#pragma once

#include <curl/curl.h>

#include <string>

#include "platform/net/Outcome.h"
#include "platform/net/Request.h"

namespace pv::curl {

// libcurl's process-wide set-up, done once before the first handle is made.
void ensureGlobalInit();

// One request on one easy handle. Everything libcurl reads from (the body, the header list, the
// multipart form) and writes into (the reply body, the status line) lives here for as long as the
// transfer runs, so the object must outlive the handle's use.
class Transfer {
 public:
  explicit Transfer(Request request);
  ~Transfer();
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;

  const Request& request() const { return request_; }

  // Sets the easy handle up for this request: method and body, headers, and the transport rules
  // every request shares (TLS verification, http and https only, also when redirected).
  void prepare(CURL* easy);
  // The outcome once libcurl reports the transfer done with `result`.
  Outcome finish(CURL* easy, CURLcode result);

 private:
  static size_t onBody(char* data, size_t size, size_t count, void* self);
  static size_t onHeader(char* data, size_t size, size_t count, void* self);

  Request request_;
  std::string postFields_;
  curl_slist* headers_ = nullptr;
  curl_mime* mime_ = nullptr;
  std::string body_;
  std::string statusLine_;
  char errorBuffer_[CURL_ERROR_SIZE] = {};
};

// The outcome of a request that must not reach libcurl at all (an address that is not http or
// https), with the description libcurl would give.
Outcome refusedScheme();
// The outcome of a request given up after the waiting limit.
Outcome timedOut();

}  // namespace pv::curl
