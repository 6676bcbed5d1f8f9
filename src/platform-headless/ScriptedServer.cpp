/*
 * Plays the server for both the queued and the blocking client interface, with replies taken from
 * per-path routes. `begin` records a request, fixes its outcome and parks it; `pump` completes it
 * once the virtual clock reaches its due time. `perform` uses the same routes but returns its
 * outcome directly, without moving the clock. Both paths add to one request record, which tests
 * query afterwards.
 */
#include "platform-headless/ScriptedServer.h"

namespace pv {

namespace {
bool endsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}
// Request addresses are compared without a query string.
std::string_view withoutQuery(std::string_view url) {
  // Without a '?', find gives npos and substr keeps the whole address.
  return url.substr(0, url.find('?'));
}
}  // namespace

ScriptedServer::Route& ScriptedServer::Route::reply(int status, std::string body) {
  ScriptedReply r;
  r.status = status;
  r.body = std::move(body);
  replies_.push_back(std::move(r));
  return *this;
}

ScriptedServer::Route& ScriptedServer::Route::fail(std::string description) {
  ScriptedReply r;
  // The status keeps its default of 200, but outcomeOf looks at the error text first.
  r.transportError = std::move(description);
  replies_.push_back(std::move(r));
  return *this;
}

ScriptedServer::Route& ScriptedServer::Route::delay(double seconds) {
  // With no reply to delay yet, an empty 200 is added to carry the delay.
  if (replies_.empty()) reply(200, "");
  replies_.back().delay = seconds;
  return *this;
}

ScriptedServer::Route& ScriptedServer::Route::never() {
  if (replies_.empty()) reply(200, "");
  replies_.back().never = true;
  return *this;
}

ScriptedServer::Route& ScriptedServer::on(std::string pathOrUrl) {
  Route& route = routes_[std::move(pathOrUrl)];
  // Scripting a path again drops its old replies and starts from the first new one. Requests
  // already in flight keep their outcomes.
  route = Route();
  return route;
}

void ScriptedServer::clear(std::string_view pathOrUrl) {
  if (auto it = routes_.find(pathOrUrl); it != routes_.end()) routes_.erase(it);
}

ScriptedReply ScriptedServer::answerFor(const Request& request) {
  const std::string_view url = withoutQuery(request.url);
  Route* best = nullptr;
  std::size_t bestLength = 0;
  for (auto& [path, route] : routes_) {
    // For an address ending in "/user/login", the route "/user/login" wins over "/login". A route
    // without replies is passed over, so a shorter one can still answer.
    if (endsWith(url, path) && path.size() >= bestLength && !route.replies_.empty()) {
      best = &route;
      bestLength = path.size();
    }
  }
  if (!best) {
    ScriptedReply missing;
    missing.status = 404;
    missing.body = "no scripted reply for " + request.url;
    return missing;
  }
  // With two replies, successive requests get indexes 0, 1, 1 and so on.
  const std::size_t index = std::min(best->used_, best->replies_.size() - 1);
  ++best->used_;
  return best->replies_[index];
}

Outcome ScriptedServer::outcomeOf(const Request& request, const ScriptedReply& reply) {
  if (!isWebAddress(request.url)) return Outcome::transportFailure("Unsupported protocol");
  if (!reply.transportError.empty()) return Outcome::transportFailure(reply.transportError);
  Outcome outcome = Outcome::reply(reply.status, reply.body);
  if (reply.status >= 400) outcome.statusLine = "HTTP/1.1 " + std::to_string(reply.status);
  if (request.kind == RequestKind::Picture && !outcome.failed()) {
    // A body that does not decode leaves the picture unset, while the outcome remains a reply.
    if (auto picture = decodePicture(outcome.body)) {
      picture->source = request.url;
      outcome.picture = std::move(picture);
    }
  }
  return outcome;
}

HttpClient::RequestId ScriptedServer::begin(Request request, Completion done) {
  requests_.push_back({request, scheduler_.now(), false});
  ScriptedReply reply = answerFor(request);
  const RequestId id = nextId_++;
  pending_.emplace(
      id, Pending{std::move(done), outcomeOf(request, reply), scheduler_.now() + reply.delay, reply.never});
  return id;
}

void ScriptedServer::cancel(RequestId id) {
  pending_.erase(id);
}

void ScriptedServer::pump() {
  // A reply sent during this frame arrives in a later one at the earliest, in the order sent.
  std::vector<RequestId> due;
  // The map is sorted by id and ids count up, which gives the sending order. Collecting first
  // keeps requests begun by a completion out of this round, even with no delay.
  for (const auto& [id, pending] : pending_)
    if (!pending.never && pending.due <= scheduler_.now() + 1e-9) due.push_back(id);
  for (RequestId id : due) {
    auto it = pending_.find(id);
    if (it == pending_.end()) continue;  // cancelled by an earlier completion
    Pending pending = std::move(it->second);
    // Removed before the callback runs, since that may begin or cancel requests and change the
    // map.
    pending_.erase(it);
    pending.done(std::move(pending.outcome));
  }
}

Outcome ScriptedServer::perform(const Request& request, double timeoutSeconds) {
  requests_.push_back({request, scheduler_.now(), true});
  ScriptedReply reply = answerFor(request);
  // A delay equal to the limit still answers: 5 s passes with a limit of 5 s.
  if (reply.never || reply.delay > timeoutSeconds) return Outcome::transportFailure("Request timeout");
  return outcomeOf(request, reply);
}

std::vector<const RecordedRequest*> ScriptedServer::requestsTo(std::string_view path) const {
  std::vector<const RecordedRequest*> found;
  // The pointers refer into `requests_`, so recording or forgetting requests can invalidate them.
  for (const auto& r : requests_)
    if (endsWith(withoutQuery(r.request.url), path)) found.push_back(&r);
  return found;
}

std::vector<RecordedRequest> ScriptedServer::takeNew() {
  std::vector<RecordedRequest> fresh(requests_.begin() + static_cast<std::ptrdiff_t>(taken_),
                                     requests_.end());
  taken_ = requests_.size();
  return fresh;
}

}  // namespace pv
