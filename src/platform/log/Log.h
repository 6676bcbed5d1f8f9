#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pv {

enum class LogLevel { Info, Warning, Error };

std::string_view levelName(LogLevel level);

struct LogLine {
  LogLevel level;
  std::string text;
};

// The device log: free text at three levels. Sinks see every line; the headless host keeps them
// for tests and the automation host prints them.
class Log {
 public:
  using Sink = std::function<void(const LogLine&)>;

  void info(std::string text) { write(LogLevel::Info, std::move(text)); }
  void warning(std::string text) { write(LogLevel::Warning, std::move(text)); }
  void error(std::string text) { write(LogLevel::Error, std::move(text)); }
  void write(LogLevel level, std::string text);

  void addSink(Sink sink) { sinks_.push_back(std::move(sink)); }

 private:
  std::vector<Sink> sinks_;
};

// Keeps every line in memory; what tests and the automation host read.
class MemoryLogSink {
 public:
  void attach(Log& log);
  const std::vector<LogLine>& lines() const { return lines_; }
  bool contains(std::string_view text) const;
  bool contains(LogLevel level, std::string_view text) const;
  // Lines written since the previous call; the automation host's `log` command.
  std::vector<LogLine> takeNew();
  std::string joined() const;

 private:
  std::vector<LogLine> lines_;
  size_t taken_ = 0;
};

}  // namespace pv
