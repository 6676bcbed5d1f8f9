#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace pv {

// A list of handlers for one event of one widget. Emitting works over a snapshot, so a handler
// may connect, remove or destroy anything, including the widget that owns the signal: once the
// owner is gone, the remaining handlers of that emission are skipped.
template <typename... Args>
class Signal {
 public:
  using Handler = std::function<void(Args...)>;
  using Id = std::uint64_t;

  Signal() = default;
  // A copied widget copies its handlers (a row made from a template keeps the template's bindings).
  Signal(const Signal& other) : handlers_(other.handlers_), nextId_(other.nextId_) {}
  Signal& operator=(const Signal& other) {
    handlers_ = other.handlers_;
    nextId_ = other.nextId_;
    return *this;
  }
  ~Signal() { *alive_ = false; }

  Id connect(Handler handler) {
    const Id id = nextId_++;
    handlers_.emplace_back(id, std::move(handler));
    return id;
  }
  void disconnect(Id id) {
    std::erase_if(handlers_, [id](const auto& entry) { return entry.first == id; });
  }
  void removeAll() { handlers_.clear(); }
  bool empty() const { return handlers_.empty(); }
  std::size_t size() const { return handlers_.size(); }

  void emit(Args... args) {
    auto alive = alive_;
    auto snapshot = handlers_;
    for (auto& entry : snapshot) {
      if (!*alive) return;
      entry.second(args...);
    }
  }

 private:
  std::vector<std::pair<Id, Handler>> handlers_;
  Id nextId_ = 1;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace pv
