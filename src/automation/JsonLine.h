#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace pv::automation {

using OrderedJson = nlohmann::ordered_json;

// One JSON value on one line, members in the order they were added, written the way a person
// reads it: `{"name": "Home", "position": 2}`. Texts that are not valid UTF-8 keep their valid
// parts; the broken bytes become U+FFFD instead of ending the run.
std::string jsonLine(const OrderedJson& value);

// A float as the short decimal it was written as (0.2, not 0.20000000298023224).
OrderedJson shortNumber(float value);
// Seconds of virtual time, to the microsecond: sums of 1/60 s print as 3.5, not 3.5000000000000013.
OrderedJson seconds(double value);

}  // namespace pv::automation
