#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>

#include "platform/net/HttpClient.h"

namespace pv {

namespace curl {
class Transfer;
}

// The asynchronous HTTP client over libcurl's multi interface. Transfers advance only inside
// `pump` (once per frame) and `finishRunning`; completions are delivered by `pump`, on the calling
// thread, in the order the replies arrived. Connections are kept and reused, at most eight to one
// host at a time.
class CurlHttpClient : public HttpClient {
 public:
  static constexpr long kMaxConnectionsPerHost = 8;

  CurlHttpClient();
  ~CurlHttpClient() override;
  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;

  RequestId begin(Request request, Completion done) override;
  void cancel(RequestId id) override;
  void pump() override;
  std::size_t inFlight() const override { return running_.size() + arrived_.size(); }

  // Transfers still on the wire (begun, no reply yet).
  std::size_t running() const { return running_.size(); }
  // Holds the calling thread until every running transfer has its reply, for at most
  // `maxSeconds` of real time; the ones still running then are given up as transport failures.
  // The outcomes wait for the next `pump`. False when any transfer had to be given up.
  bool finishRunning(double maxSeconds);

 private:
  struct Running {
    std::unique_ptr<curl::Transfer> transfer;
    void* easy = nullptr;
    Completion done;
  };
  struct Arrived {
    RequestId id;
    std::uint64_t order;
    Completion done;
    Outcome outcome;
  };

  // Moves the transfers libcurl reports done into the arrival queue.
  void perform();
  void collectFinished();
  void arrive(RequestId id, Completion done, Outcome outcome);
  void release(Running& running);

  void* multi_ = nullptr;  // the CURLM handle
  RequestId nextId_ = 1;
  std::uint64_t nextOrder_ = 1;
  std::map<RequestId, Running> running_;
  std::deque<Arrived> arrived_;
};

}  // namespace pv
