#include "platform-curl/CurlHttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>

#include "platform-curl/Transfer.h"

namespace pv {

namespace {
CURLM* multiOf(void* handle) {
  return static_cast<CURLM*>(handle);
}
}  // namespace

CurlHttpClient::CurlHttpClient() {
  curl::ensureGlobalInit();
  multi_ = curl_multi_init();
  curl_multi_setopt(multiOf(multi_), CURLMOPT_MAX_HOST_CONNECTIONS, kMaxConnectionsPerHost);
}

CurlHttpClient::~CurlHttpClient() {
  for (auto& [id, running] : running_) release(running);
  running_.clear();
  curl_multi_cleanup(multiOf(multi_));
}

HttpClient::RequestId CurlHttpClient::begin(Request request, Completion done) {
  const RequestId id = nextId_++;
  // Never answered inside `begin`: the caller is still setting up its wait.
  if (!isWebAddress(request.url)) {
    arrive(id, std::move(done), curl::refusedScheme());
    return id;
  }
  Running running;
  running.transfer = std::make_unique<curl::Transfer>(std::move(request));
  CURL* easy = curl_easy_init();
  if (!easy) {
    arrive(id, std::move(done), Outcome::transportFailure("Out of memory"));
    return id;
  }
  running.transfer->prepare(easy);
  curl_easy_setopt(easy, CURLOPT_PRIVATE, reinterpret_cast<void*>(static_cast<std::uintptr_t>(id)));
  if (CURLMcode added = curl_multi_add_handle(multiOf(multi_), easy); added != CURLM_OK) {
    curl_easy_cleanup(easy);
    arrive(id, std::move(done), Outcome::transportFailure(curl_multi_strerror(added)));
    return id;
  }
  running.easy = easy;
  running.done = std::move(done);
  running_.emplace(id, std::move(running));
  return id;
}

void CurlHttpClient::cancel(RequestId id) {
  if (auto it = running_.find(id); it != running_.end()) {
    release(it->second);
    running_.erase(it);
    return;
  }
  std::erase_if(arrived_, [id](const Arrived& a) { return a.id == id; });
}

void CurlHttpClient::release(Running& running) {
  if (!running.easy) return;
  curl_multi_remove_handle(multiOf(multi_), static_cast<CURL*>(running.easy));
  curl_easy_cleanup(static_cast<CURL*>(running.easy));
  running.easy = nullptr;
}

void CurlHttpClient::arrive(RequestId id, Completion done, Outcome outcome) {
  arrived_.push_back(Arrived{id, nextOrder_++, std::move(done), std::move(outcome)});
}

void CurlHttpClient::perform() {
  if (running_.empty()) return;
  int stillRunning = 0;
  curl_multi_perform(multiOf(multi_), &stillRunning);
  collectFinished();
}

void CurlHttpClient::collectFinished() {
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(multiOf(multi_), &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    CURL* easy = message->easy_handle;
    const CURLcode result = message->data.result;
    void* tag = nullptr;
    curl_easy_getinfo(easy, CURLINFO_PRIVATE, &tag);
    const auto id = static_cast<RequestId>(reinterpret_cast<std::uintptr_t>(tag));
    auto it = running_.find(id);
    if (it == running_.end()) continue;
    Outcome outcome = it->second.transfer->finish(easy, result);
    Completion done = std::move(it->second.done);
    release(it->second);
    running_.erase(it);
    arrive(id, std::move(done), std::move(outcome));
  }
}

void CurlHttpClient::pump() {
  perform();
  // Only what has arrived by now is delivered in this pass: a completion may start new requests
  // or cancel others, and those take effect from the next pass on.
  const std::uint64_t lastOrder = nextOrder_;
  while (!arrived_.empty() && arrived_.front().order < lastOrder) {
    Arrived next = std::move(arrived_.front());
    arrived_.pop_front();
    next.done(std::move(next.outcome));
  }
}

bool CurlHttpClient::finishRunning(double maxSeconds) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double>(std::max(0.0, maxSeconds)));
  perform();
  while (!running_.empty()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) break;
    curl_multi_poll(multiOf(multi_), nullptr, 0, static_cast<int>(std::min<long long>(left.count(), 100)),
                    nullptr);
    perform();
  }
  if (running_.empty()) return true;
  for (auto& [id, running] : running_) {
    release(running);
    arrive(id, std::move(running.done), curl::timedOut());
  }
  running_.clear();
  return false;
}

}  // namespace pv
