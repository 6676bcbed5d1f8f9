#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <optional>
#include <utility>

namespace pv {

class Scheduler;
class TaskScope;
template <typename T = void>
class Task;

namespace detail {
struct PromiseBase;
}

// What an awaiter needs to know about the task that suspends on it: the clock to wait on and the
// root task, whose cancellation stops any further suspension from registering.
struct TaskContext {
  Scheduler* scheduler = nullptr;
  detail::PromiseBase* root = nullptr;
};

namespace detail {

struct PromiseBase {
  std::coroutine_handle<> continuation;  // the task awaiting this one, if any
  TaskContext context;
  // Set only on root tasks, which a scope owns and reaps when they finish.
  TaskScope* scope = nullptr;
  std::uint64_t rootId = 0;
  bool cancelled = false;
  std::exception_ptr exception;

  std::suspend_always initial_suspend() noexcept { return {}; }

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    template <typename P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> handle) noexcept {
      PromiseBase& promise = handle.promise();
      if (promise.continuation) return promise.continuation;
      if (promise.scope) finishRoot(promise);  // destroys the frame
      return std::noop_coroutine();
    }
    void await_resume() noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }
  void unhandled_exception() noexcept { exception = std::current_exception(); }

  // Awaitables that need the clock or the root (waits, frames, requests) expose bind(TaskContext)
  // and are turned into their awaiter here; everything else is awaited as it is.
  template <typename A>
  decltype(auto) await_transform(A&& awaitable) {
    if constexpr (requires { std::forward<A>(awaitable).bind(context); }) {
      return std::forward<A>(awaitable).bind(context);
    } else {
      return std::forward<A>(awaitable);
    }
  }

  static void finishRoot(PromiseBase& promise) noexcept;
};

template <typename T>
struct Promise : PromiseBase {
  std::optional<T> value;
  Task<T> get_return_object() noexcept;
  template <typename U>
  void return_value(U&& result) {
    value.emplace(std::forward<U>(result));
  }
};

template <>
struct Promise<void> : PromiseBase {
  Task<void> get_return_object() noexcept;
  void return_void() noexcept {}
};

}  // namespace detail

// A lazily started coroutine. A root task is handed to a TaskScope, which owns its frame; a child
// task is awaited by its parent and lives in the parent's frame, so destroying the root destroys
// the whole chain, each awaiter unregistering itself on the way.
template <typename T>
class [[nodiscard]] Task {
 public:
  using promise_type = detail::Promise<T>;
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  explicit Task(Handle handle) : handle_(handle) {}
  Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Task& operator=(Task&& other) noexcept {
    if (this != &other) {
      reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() { reset(); }

  bool valid() const { return static_cast<bool>(handle_); }
  bool done() const { return handle_ && handle_.done(); }
  Handle handle() const { return handle_; }
  Handle release() { return std::exchange(handle_, {}); }

  // Awaiting a child task inside another task.
  struct Awaiter {
    Handle child;
    TaskContext context;
    bool await_ready() const noexcept { return !child || child.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept {
      child.promise().continuation = parent;
      child.promise().context = context;
      return child;
    }
    T await_resume() {
      if (child.promise().exception) std::rethrow_exception(child.promise().exception);
      if constexpr (!std::is_void_v<T>) return std::move(*child.promise().value);
    }
  };
  Awaiter bind(TaskContext context) & { return Awaiter{handle_, context}; }
  Awaiter bind(TaskContext context) && { return Awaiter{handle_, context}; }

 private:
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

namespace detail {
template <typename T>
Task<T> Promise<T>::get_return_object() noexcept {
  return Task<T>(std::coroutine_handle<Promise<T>>::from_promise(*this));
}
inline Task<void> Promise<void>::get_return_object() noexcept {
  return Task<void>(std::coroutine_handle<Promise<void>>::from_promise(*this));
}
}  // namespace detail

}  // namespace pv
