#pragma once

#include <chrono>
#include <coroutine>
#include <cstdint>
#include <functional>
#include <map>
#include <utility>

#include "platform/task/Task.h"

namespace pv {

using UtcTime = std::chrono::sys_time<std::chrono::milliseconds>;

// The frame clock. Everything time-based in the client (waits, delayed calls, per-frame work)
// reads this clock, so the headless host can drive it virtually and a test never sleeps.
class Scheduler {
 public:
  using Key = std::pair<double, std::uint64_t>;

  Scheduler() = default;
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Seconds since the host started, as of the current frame.
  double now() const { return now_; }
  // Duration of the current frame in seconds.
  double frameDuration() const { return frameDuration_; }
  std::uint64_t frameIndex() const { return frameIndex_; }

  // The time of day: the UTC instant the host started at plus the frame clock.
  void setUtcStart(UtcTime start) { utcStart_ = start; }
  UtcTime utcStart() const { return utcStart_; }
  UtcTime utcNow() const;

  // Advances the clock by one frame of dt seconds and resumes what came due: first the waits
  // and delayed calls whose time has come, then the tasks waiting for this frame, then the
  // per-frame callbacks. Work added during the frame runs from the next frame on.
  void runFrame(double dt) {
    beginFrame(dt);
    dispatch();
  }
  // The two halves of a frame, for a host that delivers network completions in between: the
  // clock moves first, so a reply due at this frame's time is delivered in it.
  void beginFrame(double dt);
  void dispatch();

  // Resumes `handle` in the first frame whose time is at or after `due`.
  Key addTimer(double due, std::coroutine_handle<> handle, detail::PromiseBase* root);
  void cancelTimer(const Key& key) { timers_.erase(key); }

  std::uint64_t addNextFrame(std::coroutine_handle<> handle, detail::PromiseBase* root);
  void cancelNextFrame(std::uint64_t id) { nextFrame_.erase(id); }

  // Runs `callback(dt)` once per frame until the returned subscription is destroyed.
  class Subscription {
   public:
    Subscription() = default;
    Subscription(Scheduler* owner, std::uint64_t id) : owner_(owner), id_(id) {}
    Subscription(Subscription&& other) noexcept
        : owner_(std::exchange(other.owner_, nullptr)), id_(other.id_) {}
    Subscription& operator=(Subscription&& other) noexcept;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { reset(); }
    void reset();

   private:
    Scheduler* owner_ = nullptr;
    std::uint64_t id_ = 0;
  };
  [[nodiscard]] Subscription everyFrame(std::function<void(double dt)> callback);

  // The root task being resumed right now, if any; a scope never destroys that one in place.
  detail::PromiseBase* currentRoot() const { return currentRoot_; }
  void setCurrentRoot(detail::PromiseBase* root) { currentRoot_ = root; }

  // Resumes a suspended task with `root` marked as the running one.
  void resume(std::coroutine_handle<> handle, detail::PromiseBase* root);

  std::size_t pendingTimers() const { return timers_.size(); }

  // Asked for by a screen that must keep working while the application is in the background (the
  // home screen's refresh). A host whose platform would pause the frame loop when the application
  // leaves the foreground keeps it running instead; hosts that never pause it have nothing to do.
  void setRunInBackground(bool run) { runInBackground_ = run; }
  bool runInBackground() const { return runInBackground_; }

 private:
  struct Waiting {
    std::coroutine_handle<> handle;
    detail::PromiseBase* root;
  };

  double now_ = 0;
  double frameDuration_ = 0;
  std::uint64_t frameIndex_ = 0;
  std::uint64_t nextSeq_ = 1;
  std::uint64_t frameStartSeq_ = 1;
  UtcTime utcStart_{};
  detail::PromiseBase* currentRoot_ = nullptr;
  bool runInBackground_ = false;
  std::map<Key, Waiting> timers_;
  std::map<std::uint64_t, Waiting> nextFrame_;
  std::map<std::uint64_t, std::function<void(double)>> perFrame_;
};

// co_await wait(seconds): resumes in the first frame at least `seconds` later (a wait of 0 or less
// resumes in the next frame).
struct WaitFor {
  double seconds;

  struct Awaiter {
    Scheduler* scheduler;
    detail::PromiseBase* root;
    double seconds;
    bool registered = false;
    Scheduler::Key key{};

    Awaiter(Scheduler* s, detail::PromiseBase* r, double secs) : scheduler(s), root(r), seconds(secs) {}
    Awaiter(const Awaiter&) = delete;
    Awaiter& operator=(const Awaiter&) = delete;
    ~Awaiter() {
      if (registered) scheduler->cancelTimer(key);
    }
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) {
      if (root && root->cancelled) return;
      key = scheduler->addTimer(scheduler->now() + seconds, handle, root);
      registered = true;
    }
    void await_resume() noexcept { registered = false; }
  };
  Awaiter bind(TaskContext context) const { return Awaiter(context.scheduler, context.root, seconds); }
};
inline WaitFor wait(double seconds) {
  return WaitFor{seconds};
}

// co_await nextFrame(): resumes in the next frame.
struct NextFrame {
  struct Awaiter {
    Scheduler* scheduler;
    detail::PromiseBase* root;
    bool registered = false;
    std::uint64_t id = 0;

    Awaiter(Scheduler* s, detail::PromiseBase* r) : scheduler(s), root(r) {}
    Awaiter(const Awaiter&) = delete;
    Awaiter& operator=(const Awaiter&) = delete;
    ~Awaiter() {
      if (registered) scheduler->cancelNextFrame(id);
    }
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) {
      if (root && root->cancelled) return;
      id = scheduler->addNextFrame(handle, root);
      registered = true;
    }
    void await_resume() noexcept { registered = false; }
  };
  Awaiter bind(TaskContext context) const { return Awaiter(context.scheduler, context.root); }
};
inline NextFrame nextFrame() {
  return {};
}

}  // namespace pv
