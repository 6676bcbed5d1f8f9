// Line log of the devserver: one line per event, flushed at once so a reader of the pipe sees it.
#pragma once

#include <mutex>
#include <ostream>
#include <string_view>

namespace devserver {

class Log {
 public:
  explicit Log(std::ostream& out) : out_(out) {}
  void line(std::string_view text) {
    std::lock_guard<std::mutex> lock(mutex_);
    out_ << text << '\n';
    out_.flush();
  }
  // Runs f while no line is being written, so a reader of the stream sees whole lines.
  template <class F>
  void whileQuiet(F f) {
    std::lock_guard<std::mutex> lock(mutex_);
    f();
  }

 private:
  std::mutex mutex_;
  std::ostream& out_;
};

}  // namespace devserver
