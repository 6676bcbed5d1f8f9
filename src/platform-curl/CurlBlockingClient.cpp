#include "platform-curl/CurlBlockingClient.h"

#include <curl/curl.h>

#include <cmath>

#include "platform-curl/Transfer.h"

namespace pv {

CurlBlockingClient::CurlBlockingClient() {
  curl::ensureGlobalInit();
  easy_ = curl_easy_init();
}

CurlBlockingClient::~CurlBlockingClient() {
  if (easy_) curl_easy_cleanup(static_cast<CURL*>(easy_));
}

Outcome CurlBlockingClient::perform(const Request& request, double timeoutSeconds) {
  if (!isWebAddress(request.url)) return curl::refusedScheme();
  if (!easy_) return Outcome::transportFailure("Out of memory");
  CURL* easy = static_cast<CURL*>(easy_);
  // A reset clears the previous call's options but keeps its live connection for this one.
  curl_easy_reset(easy);
  curl::Transfer transfer(request);
  transfer.prepare(easy);
  if (timeoutSeconds > 0)
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(std::ceil(timeoutSeconds * 1000.0)));
  const CURLcode result = curl_easy_perform(easy);
  Outcome outcome = transfer.finish(easy, result);
  // The handle must not point at the transfer's buffers once they are gone.
  curl_easy_reset(easy);
  return outcome;
}

}  // namespace pv
