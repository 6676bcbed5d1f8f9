#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/net/Outcome.h"
#include "platform/net/Request.h"
#include "platform/task/Scheduler.h"

namespace pv {

// The asynchronous HTTP client. Completions are delivered on the user-interface thread, between
// frames, by the host's pump. A cancelled request never calls back.
class HttpClient {
 public:
  using RequestId = std::uint64_t;
  using Completion = std::function<void(Outcome)>;

  virtual ~HttpClient() = default;
  virtual RequestId begin(Request request, Completion done) = 0;
  virtual void cancel(RequestId id) = 0;
  // Delivers the completions that are ready; the host calls it once per frame.
  virtual void pump() {}
  // Requests sent and not yet completed.
  virtual std::size_t inFlight() const = 0;

  // co_await http.send(request): suspends the task until the outcome arrives. Destroying the
  // suspended task cancels the request.
  struct SendAwaitable;
  SendAwaitable send(Request request);
};

struct HttpClient::SendAwaitable {
  HttpClient* client;
  Request request;

  struct Awaiter {
    HttpClient* client;
    Request request;
    Scheduler* scheduler;
    detail::PromiseBase* root;
    std::optional<RequestId> pending;
    Outcome outcome;

    Awaiter(HttpClient* c, Request r, Scheduler* s, detail::PromiseBase* rt)
        : client(c), request(std::move(r)), scheduler(s), root(rt) {}
    Awaiter(const Awaiter&) = delete;
    Awaiter& operator=(const Awaiter&) = delete;
    ~Awaiter() {
      if (pending) client->cancel(*pending);
    }
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) {
      if (root && root->cancelled) return;
      pending = client->begin(std::move(request), [this, handle](Outcome result) {
        pending.reset();
        outcome = std::move(result);
        scheduler->resume(handle, root);
      });
    }
    Outcome await_resume() { return std::move(outcome); }
  };
  Awaiter bind(TaskContext context) && {
    return Awaiter(client, std::move(request), context.scheduler, context.root);
  }
};

inline HttpClient::SendAwaitable HttpClient::send(Request request) {
  return SendAwaitable{this, std::move(request)};
}

// The blocking client of the two one-time-password calls: holds the calling thread until the
// reply arrives or the time limit runs out (a transport failure).
class BlockingHttpClient {
 public:
  virtual ~BlockingHttpClient() = default;
  virtual Outcome perform(const Request& request, double timeoutSeconds) = 0;
};

}  // namespace pv
