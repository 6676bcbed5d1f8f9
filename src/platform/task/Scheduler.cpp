#include "platform/task/Scheduler.h"

#include <vector>

namespace pv {

namespace {
// Frames advance in steps like 1/60 s whose sum drifts in binary floating point; a wait that is
// due "at 2 s" must not slip to the next frame because 120 sixtieths added up to 1.9999999.
constexpr double kDueTolerance = 1e-9;
}  // namespace

UtcTime Scheduler::utcNow() const {
  return utcStart_ + std::chrono::milliseconds(static_cast<long long>(now_ * 1000.0 + 0.5));
}

Scheduler::Key Scheduler::addTimer(double due, std::coroutine_handle<> handle, detail::PromiseBase* root) {
  if (due <= now_ + kDueTolerance) due = now_ + 2 * kDueTolerance;
  Key key{due, nextSeq_++};
  timers_.emplace(key, Waiting{handle, root});
  return key;
}

std::uint64_t Scheduler::addNextFrame(std::coroutine_handle<> handle, detail::PromiseBase* root) {
  std::uint64_t id = nextSeq_++;
  nextFrame_.emplace(id, Waiting{handle, root});
  return id;
}

void Scheduler::resume(std::coroutine_handle<> handle, detail::PromiseBase* root) {
  detail::PromiseBase* outer = currentRoot_;
  currentRoot_ = root;
  handle.resume();
  currentRoot_ = outer;
}

void Scheduler::beginFrame(double dt) {
  ++frameIndex_;
  frameDuration_ = dt;
  now_ += dt;
  frameStartSeq_ = nextSeq_;
}

void Scheduler::dispatch() {
  const std::uint64_t frameStartSeq = frameStartSeq_;

  // Timers in due order. A wait of zero added during a frame is due only in the next one.
  while (!timers_.empty()) {
    auto it = timers_.begin();
    if (it->first.first > now_ + kDueTolerance) break;
    Waiting waiting = it->second;
    timers_.erase(it);
    resume(waiting.handle, waiting.root);
  }

  while (!nextFrame_.empty()) {
    auto it = nextFrame_.begin();
    if (it->first >= frameStartSeq) break;
    Waiting waiting = it->second;
    nextFrame_.erase(it);
    resume(waiting.handle, waiting.root);
  }

  std::vector<std::uint64_t> ids;
  ids.reserve(perFrame_.size());
  for (const auto& entry : perFrame_)
    if (entry.first < frameStartSeq) ids.push_back(entry.first);
  for (std::uint64_t id : ids) {
    auto it = perFrame_.find(id);
    if (it == perFrame_.end()) continue;  // removed by an earlier callback of this frame
    auto callback = it->second;           // the callback may remove itself
    callback(frameDuration_);
  }
}

Scheduler::Subscription Scheduler::everyFrame(std::function<void(double)> callback) {
  std::uint64_t id = nextSeq_++;
  perFrame_.emplace(id, std::move(callback));
  return Subscription(this, id);
}

Scheduler::Subscription& Scheduler::Subscription::operator=(Subscription&& other) noexcept {
  if (this != &other) {
    reset();
    owner_ = std::exchange(other.owner_, nullptr);
    id_ = other.id_;
  }
  return *this;
}

void Scheduler::Subscription::reset() {
  if (owner_) owner_->perFrame_.erase(id_);
  owner_ = nullptr;
}

}  // namespace pv
