/*
 * Formats floats and doubles through one template over std::to_chars and builds the position text
 * from the same pieces.
 */
#include "startup/NumberText.h"

#include <array>
#include <charconv>

namespace pv {

namespace {
template <typename T>
std::string shortest(T value) {
  std::array<char, 64> buffer{};
  auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  if (error != std::errc()) return {};
  return std::string(buffer.data(), end);
}
}  // namespace

// Kept apart from the double overload: widened to double, 0.1f would print as 0.10000000149011612
// instead of 0.1.
std::string shortestText(float value) {
  return shortest(value);
}

std::string shortestText(double value) {
  return shortest(value);
}

std::string locationText(const GeoPosition& position) {
  return "Location: " + shortestText(position.latitude) + ", " + shortestText(position.longitude);
}

}  // namespace pv
