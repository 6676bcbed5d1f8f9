#pragma once

#include <optional>
#include <string_view>

#include "platform/task/Scheduler.h"

namespace pv {

// The calendar part of an ISO 8601 text: "YYYY-MM-DD", optionally followed by a time of day
// "HH:MM[:SS[.fff]]" after a "T", "t" or a blank (a comma may stand for the decimal point).
struct IsoDateTime {
  UtcTime asWritten;      // the date and time as written, read as if it were UTC
  std::string_view rest;  // what follows: a zone designator, or whatever else stood there
};

// Nothing when the text does not begin with a valid date (and time, if a separator is there).
std::optional<IsoDateTime> scanIsoDateTime(std::string_view text);

}  // namespace pv
