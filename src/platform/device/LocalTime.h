#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "platform/task/Scheduler.h"

namespace pv {

// A moment as the device's wall clock shows it, in the device's time zone (an IANA name, as
// DeviceInfo::timeZone gives it).
struct LocalTimeOfDay {
  int hour = 0;    // 0 to 23
  int minute = 0;  // 0 to 59
  int second = 0;  // 0 to 59
};

inline LocalTimeOfDay localTimeOfDay(UtcTime moment, std::string_view zone) {
  const std::time_t seconds =
      static_cast<std::time_t>(std::chrono::floor<std::chrono::seconds>(moment.time_since_epoch()).count());
  std::tm parts{};
  if (zone.empty() || zone == "UTC" || zone == "Etc/UTC") {
    ::gmtime_r(&seconds, &parts);
  } else {
    // The C library converts through the TZ variable only; everything runs on the interface
    // thread, so switching it for one conversion and back is safe here.
    const char* previous = std::getenv("TZ");
    const std::optional<std::string> saved = previous ? std::optional<std::string>(previous) : std::nullopt;
    ::setenv("TZ", std::string(zone).c_str(), 1);
    ::tzset();
    ::localtime_r(&seconds, &parts);
    if (saved)
      ::setenv("TZ", saved->c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }
  return {parts.tm_hour, parts.tm_min, parts.tm_sec};
}

// "hh:mm tt": a 12-hour clock with two-digit hours and the AM/PM designator.
inline std::string twelveHourClock(const LocalTimeOfDay& time) {
  const int hour12 = time.hour % 12 == 0 ? 12 : time.hour % 12;
  std::string text;
  text += static_cast<char>('0' + hour12 / 10);
  text += static_cast<char>('0' + hour12 % 10);
  text += ':';
  text += static_cast<char>('0' + time.minute / 10);
  text += static_cast<char>('0' + time.minute % 10);
  text += time.hour < 12 ? " AM" : " PM";
  return text;
}

}  // namespace pv
