#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/HttpClient.h"
#include "platform/task/Scheduler.h"

namespace pv {

// One scripted answer.
struct ScriptedReply {
  int status = 200;
  std::string body;
  std::string transportError;  // non-empty: the transport fails with this description
  double delay = 0;            // virtual seconds until the answer arrives
  bool never = false;          // the answer never arrives
};

struct RecordedRequest {
  Request request;
  double sentAt = 0;
  bool blocking = false;
};

// The server of the headless host: answers requests from a script per path, on the virtual clock,
// and records every request sent. A route matches a request whose address ends with it; the
// longest matching route answers. Its replies are used in order, the last one repeating.
class ScriptedServer : public HttpClient, public BlockingHttpClient {
 public:
  class Route {
   public:
    Route& reply(int status, std::string body);
    Route& reply(std::string body) { return reply(200, std::move(body)); }
    Route& fail(std::string description);
    // Delay of the reply added last.
    Route& delay(double seconds);
    Route& never();

   private:
    friend class ScriptedServer;
    std::vector<ScriptedReply> replies_;
    std::size_t used_ = 0;
  };

  explicit ScriptedServer(Scheduler& scheduler) : scheduler_(scheduler) {}

  Route& on(std::string pathOrUrl);
  void clear(std::string_view pathOrUrl);

  // HttpClient
  RequestId begin(Request request, Completion done) override;
  void cancel(RequestId id) override;
  void pump() override;
  std::size_t inFlight() const override { return pending_.size(); }

  // BlockingHttpClient: answers at once; a scripted delay above the limit is a time-out.
  Outcome perform(const Request& request, double timeoutSeconds) override;

  const std::vector<RecordedRequest>& requests() const { return requests_; }
  // The requests whose address ends with the path, in the order sent.
  std::vector<const RecordedRequest*> requestsTo(std::string_view path) const;
  std::size_t countTo(std::string_view path) const { return requestsTo(path).size(); }
  // Requests recorded since the previous call, for the automation host's `requests` command.
  std::vector<RecordedRequest> takeNew();
  void forgetRequests() {
    requests_.clear();
    taken_ = 0;
  }

 private:
  struct Pending {
    Completion done;
    Outcome outcome;
    double due;
    bool never;
  };
  ScriptedReply answerFor(const Request& request);
  static Outcome outcomeOf(const Request& request, const ScriptedReply& reply);

  Scheduler& scheduler_;
  std::map<std::string, Route, std::less<>> routes_;
  std::map<RequestId, Pending> pending_;
  RequestId nextId_ = 1;
  std::vector<RecordedRequest> requests_;
  std::size_t taken_ = 0;
};

}  // namespace pv
