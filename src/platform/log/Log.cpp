/*
 * Passes each log line to the sinks in the order they were added, before write returns.
 * MemoryLogSink registers a callback that holds its own address, so once attached it must stay in
 * place for as long as the log is written to.
 */
#include "platform/log/Log.h"

namespace pv {

std::string_view levelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "info";
}

void Log::write(LogLevel level, std::string text) {
  LogLine line{level, std::move(text)};
  for (auto& sink : sinks_) sink(line);
}

void MemoryLogSink::attach(Log& log) {
  log.addSink([this](const LogLine& line) { lines_.push_back(line); });
}

bool MemoryLogSink::contains(std::string_view text) const {
  for (const auto& line : lines_)
    if (line.text.find(text) != std::string::npos) return true;
  return false;
}

bool MemoryLogSink::contains(LogLevel level, std::string_view text) const {
  for (const auto& line : lines_)
    if (line.level == level && line.text.find(text) != std::string::npos) return true;
  return false;
}

// taken_ counts the lines already handed out: with 5 lines and taken_ at 3, this returns the last
// 2. The lines stay stored, so contains and joined still see them.
std::vector<LogLine> MemoryLogSink::takeNew() {
  std::vector<LogLine> fresh(lines_.begin() + static_cast<std::ptrdiff_t>(taken_), lines_.end());
  taken_ = lines_.size();
  return fresh;
}

std::string MemoryLogSink::joined() const {
  std::string all;
  for (const auto& line : lines_) {
    all += line.text;
    all += '\n';
  }
  return all;
}

}  // namespace pv
