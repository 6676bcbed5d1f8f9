#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "platform/task/Scheduler.h"

namespace pv::fantasy {

// A fixture's "dateTimeGMT": a calendar date with an optional time of day ("2026-12-24T14:30:00",
// "2026-12-24 14:30", fractions of a second allowed), always taken as UTC: a zone the text names
// ("Z", "+05:30") is ignored. Throws std::invalid_argument for anything else.
UtcTime parseFixtureStart(std::string_view text);

// "{0} days {1} hours {2} mins {3} secs" for a positive remaining time, whole units, no padding.
std::string countdownText(std::chrono::milliseconds remaining);
// The same text written into `out`, reusing its storage: the countdowns rewrite a thousand lines
// every second.
void writeCountdown(std::chrono::milliseconds remaining, std::string& out);

}  // namespace pv::fantasy
