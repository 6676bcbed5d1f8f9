#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>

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
  // Idle connections kept for reuse, across the few hosts the client talks to.
  static constexpr long kKeptConnections = 32;

  CurlHttpClient();
  ~CurlHttpClient() override;
  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;

  RequestId begin(Request request, Completion done) override;
  void cancel(RequestId id) override;
  void pump() override;
  std::size_t inFlight() const override { return running_.size() + arrived_.size(); }

  // Transfers begun and without a reply yet, on the wire or waiting for a connection to their host.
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
    std::string host;
    bool onTheWire = false;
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
  // Hands waiting transfers to libcurl while their host has a free connection.
  void startWaiting();

  void* multi_ = nullptr;  // the CURLM handle
  RequestId nextId_ = 1;
  std::uint64_t nextOrder_ = 1;
  std::map<RequestId, Running> running_;
  // Transfers beyond a host's connection limit, in the order begun. libcurl would hold them too,
  // but it may leave one waiting long after a connection became free.
  std::deque<RequestId> waiting_;
  std::map<std::string, long, std::less<>> onTheWireByHost_;
  std::deque<Arrived> arrived_;
};

}  // namespace pv
