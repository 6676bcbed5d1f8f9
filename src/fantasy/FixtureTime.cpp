#include "fantasy/FixtureTime.h"

#include <charconv>
#include <stdexcept>

namespace pv::fantasy {

namespace {

int digits(std::string_view text, std::size_t& at, std::size_t count, std::string_view whole) {
  if (at + count > text.size()) throw std::invalid_argument("not a date and time: " + std::string(whole));
  int value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const char c = text[at + i];
    if (c < '0' || c > '9') throw std::invalid_argument("not a date and time: " + std::string(whole));
    value = value * 10 + (c - '0');
  }
  at += count;
  return value;
}

void expect(std::string_view text, std::size_t& at, char c, std::string_view whole) {
  if (at >= text.size() || text[at] != c)
    throw std::invalid_argument("not a date and time: " + std::string(whole));
  ++at;
}

void appendNumber(std::string& out, long long value) {
  char buffer[24];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  (void)error;
  out.append(buffer, end);
}

}  // namespace

UtcTime parseFixtureStart(std::string_view text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && text[begin] == ' ') ++begin;
  while (end > begin && text[end - 1] == ' ') --end;
  const std::string_view t = text.substr(begin, end - begin);

  std::size_t at = 0;
  const int year = digits(t, at, 4, text);
  expect(t, at, '-', text);
  const int month = digits(t, at, 2, text);
  expect(t, at, '-', text);
  const int day = digits(t, at, 2, text);
  int hour = 0, minute = 0, second = 0, millis = 0;
  if (at < t.size() && (t[at] == 'T' || t[at] == ' ')) {
    ++at;
    hour = digits(t, at, 2, text);
    expect(t, at, ':', text);
    minute = digits(t, at, 2, text);
    if (at < t.size() && t[at] == ':') {
      ++at;
      second = digits(t, at, 2, text);
      if (at < t.size() && t[at] == '.') {
        ++at;
        int scale = 100;
        while (at < t.size() && t[at] >= '0' && t[at] <= '9') {
          millis += (t[at] - '0') * scale;
          scale /= 10;
          ++at;
        }
      }
    }
  }
  // What may follow is a zone designator, which the start time disregards.
  if (at < t.size()) {
    const std::string_view rest = t.substr(at);
    const bool zone = rest == "Z" || rest == " Z" || rest == "UTC" || rest == " UTC" || rest == " GMT" ||
                      rest.front() == '+' || rest.front() == '-';
    if (!zone) throw std::invalid_argument("not a date and time: " + std::string(text));
  }

  using namespace std::chrono;
  const year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                            std::chrono::day(static_cast<unsigned>(day))};
  if (!date.ok() || hour > 23 || minute > 59 || second > 59)
    throw std::invalid_argument("not a date and time: " + std::string(text));
  return time_point_cast<milliseconds>(sys_days(date)) + hours(hour) + minutes(minute) + seconds(second) +
         milliseconds(millis);
}

void writeCountdown(std::chrono::milliseconds remaining, std::string& out) {
  const long long total = remaining.count() / 1000;
  out.clear();
  appendNumber(out, total / 86400);
  out += " days ";
  appendNumber(out, total / 3600 % 24);
  out += " hours ";
  appendNumber(out, total / 60 % 60);
  out += " mins ";
  appendNumber(out, total % 60);
  out += " secs";
}

std::string countdownText(std::chrono::milliseconds remaining) {
  std::string text;
  writeCountdown(remaining, text);
  return text;
}

}  // namespace pv::fantasy
