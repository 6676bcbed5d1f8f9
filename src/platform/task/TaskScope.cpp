#include "platform/task/TaskScope.h"

#include <exception>

#include "platform/log/Log.h"

namespace pv {

void detail::PromiseBase::finishRoot(PromiseBase& promise) noexcept {
  promise.scope->finished(promise.rootId);
}

TaskScope::~TaskScope() {
  destroying_ = true;
  graveyardSweep_.reset();
  // Destroying a frame runs its awaiters' destructors, which unregister them from the clock.
  auto tasks = std::move(tasks_);
  tasks.clear();
  graveyard_.clear();
}

std::uint64_t TaskScope::launch(Task<> task) {
  if (!task.valid() || destroying_) return 0;
  const std::uint64_t id = nextId_++;
  auto handle = task.handle();
  auto& promise = handle.promise();
  promise.scope = this;
  promise.rootId = id;
  promise.context = TaskContext{&scheduler_, &promise};
  tasks_.emplace(id, std::move(task));
  scheduler_.resume(handle, &promise);  // may finish (and be reaped) before returning
  return id;
}

void TaskScope::start(Task<> task) {
  launch(std::move(task));
}

void TaskScope::restart(std::string_view slot, Task<> task) {
  cancel(slot);
  // Claim the slot before the first resumption, so a task finishing at once clears it again.
  const std::uint64_t id = nextId_;
  slots_[std::string(slot)] = id;
  if (launch(std::move(task)) == 0) slots_.erase(std::string(slot));
}

void TaskScope::after(double seconds, std::function<void()> call) {
  start([](double delay, std::function<void()> action) -> Task<> {
    co_await wait(delay);
    action();
  }(seconds, std::move(call)));
}

bool TaskScope::running(std::string_view slot) const {
  auto it = slots_.find(std::string(slot));
  return it != slots_.end() && tasks_.count(it->second) != 0;
}

void TaskScope::cancel(std::string_view slot) {
  auto it = slots_.find(std::string(slot));
  if (it == slots_.end()) return;
  const std::uint64_t id = it->second;
  slots_.erase(it);
  end(id);
}

void TaskScope::cancelAll() {
  slots_.clear();
  std::vector<std::uint64_t> ids;
  for (const auto& entry : tasks_) ids.push_back(entry.first);
  for (auto id : ids) end(id);
}

void TaskScope::end(std::uint64_t id) {
  auto it = tasks_.find(id);
  if (it == tasks_.end()) return;
  auto& promise = it->second.handle().promise();
  if (scheduler_.currentRoot() == &promise) {
    // The task is ending itself (its own step started a new load of its slot). It keeps running
    // to its next suspension, registers nothing more, and is destroyed in the next frame.
    promise.cancelled = true;
    promise.scope = nullptr;
    graveyard_.push_back(std::move(it->second));
    tasks_.erase(it);
    buryPending();
    return;
  }
  Task<> doomed = std::move(it->second);
  tasks_.erase(it);
  // `doomed` is destroyed here, taking its awaiters' registrations with it.
}

void TaskScope::buryPending() {
  graveyardSweep_ = scheduler_.everyFrame([this](double) {
    std::vector<Task<>> dead = std::move(graveyard_);
    graveyard_.clear();
    graveyardSweep_.reset();
    dead.clear();
  });
}

void TaskScope::finished(std::uint64_t id) noexcept {
  auto it = tasks_.find(id);
  if (it == tasks_.end()) return;
  auto& promise = it->second.handle().promise();
  if (promise.exception) {
    try {
      std::rethrow_exception(promise.exception);
    } catch (const std::exception& error) {
      log_.error(std::string("Task ended by an error: ") + error.what());
    } catch (...) {
      log_.error("Task ended by an unknown error");
    }
  }
  for (auto slot = slots_.begin(); slot != slots_.end(); ++slot) {
    if (slot->second == id) {
      slots_.erase(slot);
      break;
    }
  }
  Task<> done = std::move(it->second);
  tasks_.erase(it);
  // Destroying the finished frame from its final suspension point is allowed.
}

}  // namespace pv
