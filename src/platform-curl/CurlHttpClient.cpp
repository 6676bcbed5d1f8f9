/*
 * Drives many HTTP transfers from one thread and hands back their outcomes in arrival order. A
 * request enters running_ and waiting_, startWaiting gives it to libcurl when its host has a free
 * slot, collectFinished moves it to arrived_, and pump calls its completion. An id therefore sits
 * in running_ until its outcome exists and in arrived_ afterwards. The counts in onTheWireByHost_
 * have to match the handles held by the multi handle, so adding happens in startWaiting and
 * removal in release.
 */
#include "platform-curl/CurlHttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>

#include "platform-curl/Transfer.h"

namespace pv {

namespace {
CURLM* multiOf(void* handle) {
  return static_cast<CURLM*>(handle);
}

// Scheme, host and port of an address, as a connection is shared by them.
std::string hostOf(std::string_view url) {
  const auto schemeEnd = url.find("://");
  const auto start = schemeEnd == std::string_view::npos ? 0 : schemeEnd + 3;
  auto end = url.find_first_of("/?#", start);
  if (end == std::string_view::npos) end = url.size();
  std::string_view authority = url.substr(start, end - start);
  if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  std::string host(url.substr(0, start));
  host += authority;
  for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return host;
}
}  // namespace

CurlHttpClient::CurlHttpClient() {
  curl::ensureGlobalInit();
  multi_ = curl_multi_init();
  curl_multi_setopt(multiOf(multi_), CURLMOPT_MAX_HOST_CONNECTIONS, kMaxConnectionsPerHost);
  curl_multi_setopt(multiOf(multi_), CURLMOPT_MAXCONNECTS, kKeptConnections);
}

// Unfinished transfers end without their completions being called. libcurl wants the easy handles
// removed before the multi handle is cleaned up, hence the loop first.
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
  running.host = hostOf(request.url);
  running.transfer = std::make_unique<curl::Transfer>(std::move(request));
  CURL* easy = curl_easy_init();
  if (!easy) {
    arrive(id, std::move(done), Outcome::transportFailure("Out of memory"));
    return id;
  }
  running.transfer->prepare(easy);
  // The id rides on the handle as a pointer-sized tag, which lets collectFinished find the map
  // entry from libcurl's message.
  curl_easy_setopt(easy, CURLOPT_PRIVATE, reinterpret_cast<void*>(static_cast<std::uintptr_t>(id)));
  running.easy = easy;
  running.done = std::move(done);
  running_.emplace(id, std::move(running));
  waiting_.push_back(id);
  startWaiting();
  return id;
}

void CurlHttpClient::startWaiting() {
  for (auto it = waiting_.begin(); it != waiting_.end();) {
    auto found = running_.find(*it);
    // A transfer cancelled while waiting is already gone from running_; its leftover id is dropped
    // here.
    if (found == running_.end()) {
      it = waiting_.erase(it);
      continue;
    }
    Running& running = found->second;
    long& busy = onTheWireByHost_[running.host];
    // A full host does not end the scan. With eight transfers busy on one host, the ninth stays
    // queued while a later request to another host still starts.
    if (busy >= kMaxConnectionsPerHost) {
      ++it;
      continue;
    }
    CURL* easy = static_cast<CURL*>(running.easy);
    if (CURLMcode added = curl_multi_add_handle(multiOf(multi_), easy); added != CURLM_OK) {
      // The completion and the id are taken out before the erase destroys the entry that holds
      // them.
      Completion done = std::move(running.done);
      curl_easy_cleanup(easy);
      const RequestId id = found->first;
      running_.erase(found);
      it = waiting_.erase(it);
      arrive(id, std::move(done), Outcome::transportFailure(curl_multi_strerror(added)));
      continue;
    }
    running.onTheWire = true;
    ++busy;
    it = waiting_.erase(it);
  }
}

// An id is either still running or already arrived, so both places are searched; one that was
// delivered or is unknown changes nothing. Ending a running transfer may free a slot, so the
// waiting ones get their chance at once.
void CurlHttpClient::cancel(RequestId id) {
  if (auto it = running_.find(id); it != running_.end()) {
    release(it->second);
    running_.erase(it);
    if (!waiting_.empty()) startWaiting();
    return;
  }
  std::erase_if(arrived_, [id](const Arrived& a) { return a.id == id; });
}

// The easy handle goes before its Transfer is destroyed, since it points into that object's
// buffers. A transfer still waiting was never added to the multi handle or counted, so only the
// cleanup applies to it.
void CurlHttpClient::release(Running& running) {
  if (!running.easy) return;
  if (running.onTheWire) {
    curl_multi_remove_handle(multiOf(multi_), static_cast<CURL*>(running.easy));
    if (auto it = onTheWireByHost_.find(running.host); it != onTheWireByHost_.end() && --it->second <= 0)
      onTheWireByHost_.erase(it);
    running.onTheWire = false;
  }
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
  // Transfers that just finished may have freed slots; the second round sets the newly added ones
  // going now instead of a frame later.
  if (!waiting_.empty()) {
    startWaiting();
    curl_multi_perform(multiOf(multi_), &stillRunning);
    collectFinished();
  }
}

void CurlHttpClient::collectFinished() {
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(multiOf(multi_), &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    CURL* easy = message->easy_handle;
    // The message does not outlive the removal of its handle, so the result is copied out before
    // release.
    const CURLcode result = message->data.result;
    void* tag = nullptr;
    curl_easy_getinfo(easy, CURLINFO_PRIVATE, &tag);
    const auto id = static_cast<RequestId>(reinterpret_cast<std::uintptr_t>(tag));
    auto it = running_.find(id);
    if (it == running_.end()) continue;
    // The status is read from the easy handle, so finish has to run before release frees it.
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
  // With orders 5 and 6 queued, lastOrder is 7. A completion that begins a refused address queues
  // it as order 7, which stays for the next pass.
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
    // Each wait is capped at 100 ms: with 2500 ms left it polls for up to 100, with 40 left for up
    // to 40.
    curl_multi_poll(multiOf(multi_), nullptr, 0, static_cast<int>(std::min<long long>(left.count(), 100)),
                    nullptr);
    perform();
  }
  if (running_.empty()) return true;
  // This also gives up transfers that never left waiting_, which is why that queue is emptied
  // along with the map.
  for (auto& [id, running] : running_) {
    release(running);
    arrive(id, std::move(running.done), curl::timedOut());
  }
  running_.clear();
  waiting_.clear();
  return false;
}

}  // namespace pv
