#include "automation/UtcInstant.h"

#include <cctype>
#include <cstdio>
#include <string>

namespace pv::automation {

namespace {

// Reads exactly `digits` decimal digits.
bool number(std::string_view& text, int digits, int& out) {
  if (text.size() < static_cast<std::size_t>(digits)) return false;
  out = 0;
  for (int i = 0; i < digits; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    out = out * 10 + (text[i] - '0');
  }
  text.remove_prefix(digits);
  return true;
}

bool take(std::string_view& text, char c) {
  if (text.empty() || text.front() != c) return false;
  text.remove_prefix(1);
  return true;
}

}  // namespace

std::optional<UtcTime> parseUtcInstant(std::string_view text) {
  using namespace std::chrono;
  int y = 0, mo = 0, d = 0;
  if (!number(text, 4, y) || !take(text, '-') || !number(text, 2, mo) || !take(text, '-') ||
      !number(text, 2, d))
    return std::nullopt;
  const year_month_day date{year(y), month(static_cast<unsigned>(mo)), day(static_cast<unsigned>(d))};
  if (!date.ok()) return std::nullopt;

  int h = 0, mi = 0, s = 0, millis = 0;
  if (!text.empty()) {
    if (!take(text, 'T') && !take(text, 't') && !take(text, ' ')) return std::nullopt;
    if (!number(text, 2, h) || !take(text, ':') || !number(text, 2, mi)) return std::nullopt;
    if (take(text, ':')) {
      if (!number(text, 2, s)) return std::nullopt;
      if (take(text, '.') || take(text, ',')) {
        int place = 100;
        bool any = false;
        while (!text.empty() && std::isdigit(static_cast<unsigned char>(text.front()))) {
          millis += (text.front() - '0') * place;
          place /= 10;
          text.remove_prefix(1);
          any = true;
        }
        if (!any) return std::nullopt;
      }
    }
    if (h > 23 || mi > 59 || s > 60) return std::nullopt;
  }

  int offsetMinutes = 0;
  if (take(text, 'Z') || take(text, 'z')) {
  } else if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    const int sign = text.front() == '-' ? -1 : 1;
    text.remove_prefix(1);
    int oh = 0, om = 0;
    if (!number(text, 2, oh)) return std::nullopt;
    take(text, ':');
    if (!text.empty() && !number(text, 2, om)) return std::nullopt;
    if (oh > 23 || om > 59) return std::nullopt;
    offsetMinutes = sign * (oh * 60 + om);
  }
  if (!text.empty()) return std::nullopt;

  const auto local = sys_days(date) + hours(h) + minutes(mi) + seconds(s) + milliseconds(millis);
  return time_point_cast<milliseconds>(local - minutes(offsetMinutes));
}

std::string formatUtcInstant(UtcTime instant) {
  using namespace std::chrono;
  const auto dayStart = floor<days>(instant);
  const year_month_day date{dayStart};
  const hh_mm_ss<milliseconds> time{instant - dayStart};
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()), static_cast<int>(time.subseconds().count()));
  return buffer;
}

}  // namespace pv::automation
