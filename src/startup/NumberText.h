#pragma once

#include <string>

#include "platform/device/Location.h"

namespace pv {

// The shortest text that reads back as the same number, with "." as the decimal point whatever
// the process locale says.
std::string shortestText(float value);
std::string shortestText(double value);

// The stored position: "Location: " + latitude + ", " + longitude.
std::string locationText(const GeoPosition& position);

}  // namespace pv
