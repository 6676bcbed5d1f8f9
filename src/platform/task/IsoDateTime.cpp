/*
 * Parses a date and an optional time from the front of a text, using up characters through
 * readDigits and take. Both shorten the caller's view only on success, so what remains at the end
 * is the unread rest, such as "Z" or "+02:00".
 */
#include "platform/task/IsoDateTime.h"

namespace pv {

namespace {

bool readDigits(std::string_view& text, int count, int& out) {
  if (text.size() < static_cast<std::size_t>(count)) return false;
  out = 0;
  for (int i = 0; i < count; ++i) {
    const char c = text[static_cast<std::size_t>(i)];
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  text.remove_prefix(static_cast<std::size_t>(count));
  return true;
}

bool take(std::string_view& text, char c) {
  if (text.empty() || text.front() != c) return false;
  text.remove_prefix(1);
  return true;
}

}  // namespace

std::optional<IsoDateTime> scanIsoDateTime(std::string_view text) {
  using namespace std::chrono;
  int y = 0, mo = 0, d = 0;
  if (!readDigits(text, 4, y) || !take(text, '-') || !readDigits(text, 2, mo) || !take(text, '-') ||
      !readDigits(text, 2, d))
    return std::nullopt;
  const year_month_day date{year(y), month(static_cast<unsigned>(mo)), day(static_cast<unsigned>(d))};
  // Refuses days the calendar lacks, such as 2023-02-29.
  if (!date.ok()) return std::nullopt;

  int h = 0, mi = 0, s = 0, millis = 0;
  if (take(text, 'T') || take(text, 't') || take(text, ' ')) {
    // Once a separator is taken, hours and minutes are mandatory.
    if (!readDigits(text, 2, h) || !take(text, ':') || !readDigits(text, 2, mi)) return std::nullopt;
    if (take(text, ':')) {
      if (!readDigits(text, 2, s)) return std::nullopt;
      if (take(text, '.') || take(text, ',')) {
        // ".25" gives 2 * 100 + 5 * 10 = 250. After three digits place is 0, so further ones are
        // consumed but add nothing.
        int place = 100;
        bool any = false;
        while (!text.empty() && text.front() >= '0' && text.front() <= '9') {
          millis += (text.front() - '0') * place;
          place /= 10;
          text.remove_prefix(1);
          any = true;
        }
        if (!any) return std::nullopt;
      }
    }
    // 24:00 and a leap second's 60 are refused.
    if (h > 23 || mi > 59 || s > 59) return std::nullopt;
  }
  const auto at = sys_days(date) + hours(h) + minutes(mi) + seconds(s) + milliseconds(millis);
  return IsoDateTime{time_point_cast<milliseconds>(at), text};
}

}  // namespace pv
