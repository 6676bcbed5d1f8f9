#pragma once

#include <optional>
#include <string_view>

#include "platform/task/Scheduler.h"

namespace pv::automation {

// An ISO 8601 instant: "2026-12-23", "2026-12-23T18:30:00Z", "2026-12-23T18:30:00.250+05:30",
// "2026-12-23 18:30". Without an offset the time is UTC. Nothing when the text is not one.
std::optional<UtcTime> parseUtcInstant(std::string_view text);

// The instant in the same notation, UTC, to the millisecond: "2026-12-23T18:30:00.000Z".
std::string formatUtcInstant(UtcTime instant);

}  // namespace pv::automation
