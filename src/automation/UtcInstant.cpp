/*
 * Converts between ISO 8601 text and UTC time points. Parsing leaves the date and time to
 * scanIsoDateTime, reads whatever text remains as a zone offset, and subtracts that offset to
 * reach UTC. Any failure along the way gives an empty optional instead of an exception.
 */
#include "automation/UtcInstant.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "platform/task/IsoDateTime.h"

namespace pv::automation {

namespace {

// Takes exactly count digits off the front of the view. The view advances only on success, but out
// may already hold a partial number when this returns false.
bool readDigits(std::string_view& text, int count, int& out) {
  if (text.size() < static_cast<std::size_t>(count)) return false;
  out = 0;
  for (int i = 0; i < count; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[static_cast<std::size_t>(i)]))) return false;
    out = out * 10 + (text[static_cast<std::size_t>(i)] - '0');
  }
  text.remove_prefix(static_cast<std::size_t>(count));
  return true;
}

// "Z", "+05:30", "-0530", or nothing (UTC), as minutes east of UTC.
std::optional<int> zoneOffsetMinutes(std::string_view zone) {
  if (zone.empty() || zone == "Z" || zone == "z") return 0;
  if (zone.front() != '+' && zone.front() != '-') return std::nullopt;
  const int sign = zone.front() == '-' ? -1 : 1;
  zone.remove_prefix(1);
  int oh = 0, om = 0;
  if (!readDigits(zone, 2, oh)) return std::nullopt;
  // The colon is optional and so are the minutes: "+05:30", "+0530" and "+05" are all accepted.
  if (!zone.empty() && zone.front() == ':') zone.remove_prefix(1);
  if (!zone.empty() && !readDigits(zone, 2, om)) return std::nullopt;
  if (!zone.empty() || oh > 23 || om > 59) return std::nullopt;
  // The sign covers hours and minutes together, so "-0530" is -(5 * 60 + 30) = -330.
  return sign * (oh * 60 + om);
}

}  // namespace

std::optional<UtcTime> parseUtcInstant(std::string_view text) {
  const auto scanned = scanIsoDateTime(text);
  if (!scanned) return std::nullopt;
  const auto offset = zoneOffsetMinutes(scanned->rest);
  if (!offset) return std::nullopt;
  // A zone east of UTC is ahead of it, hence the subtraction: 18:30 at +05:30 is 330 minutes
  // earlier, 13:00 UTC.
  return scanned->asWritten - std::chrono::minutes(*offset);
}

std::string formatUtcInstant(UtcTime instant) {
  using namespace std::chrono;
  // floor rounds toward the past, so an instant before 1970 still gets the right day and a time of
  // day that is not negative.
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
