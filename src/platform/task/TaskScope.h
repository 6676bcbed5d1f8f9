#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/task/Scheduler.h"
#include "platform/task/Task.h"

namespace pv {

class Log;

// The tasks of one owner (a controller). Destroying the scope destroys every task still suspended,
// so nothing ever resumes into a dead owner. A task that throws ends alone; the error is logged.
class TaskScope {
 public:
  TaskScope(Scheduler& scheduler, Log& log) : scheduler_(scheduler), log_(log) {}
  TaskScope(const TaskScope&) = delete;
  TaskScope& operator=(const TaskScope&) = delete;
  ~TaskScope();

  // Runs the task at once up to its first suspension.
  void start(Task<> task);
  // Starts the task in a named slot, ending the slot's previous task if it is still running: the
  // latest load of a list wins.
  void restart(std::string_view slot, Task<> task);
  // Runs `call` once, `seconds` from now, as a task of this scope.
  void after(double seconds, std::function<void()> call);

  void cancel(std::string_view slot);
  void cancelAll();
  bool running(std::string_view slot) const;
  std::size_t size() const { return tasks_.size(); }

  Scheduler& scheduler() { return scheduler_; }

 private:
  friend struct detail::PromiseBase;
  void finished(std::uint64_t id) noexcept;
  std::uint64_t launch(Task<> task);
  void end(std::uint64_t id);
  void buryPending();

  Scheduler& scheduler_;
  Log& log_;
  std::uint64_t nextId_ = 1;
  bool destroying_ = false;
  std::unordered_map<std::uint64_t, Task<>> tasks_;
  std::unordered_map<std::string, std::uint64_t> slots_;
  // Tasks ended while they were running: destroyed once they have suspended.
  std::vector<Task<>> graveyard_;
  Scheduler::Subscription graveyardSweep_;
};

}  // namespace pv
