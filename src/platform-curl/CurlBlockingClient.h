#pragma once

#include "platform/net/HttpClient.h"

namespace pv {

// The blocking client over one libcurl easy handle, kept between calls so its connection is
// reused. The time limit covers the whole call; running out of it is a transport failure.
class CurlBlockingClient : public BlockingHttpClient {
 public:
  CurlBlockingClient();
  ~CurlBlockingClient() override;
  CurlBlockingClient(const CurlBlockingClient&) = delete;
  CurlBlockingClient& operator=(const CurlBlockingClient&) = delete;

  Outcome perform(const Request& request, double timeoutSeconds) override;

 private:
  void* easy_ = nullptr;
};

}  // namespace pv
