/*
 * Serialises a JSON tree recursively into one growing string and turns floating-point values into
 * JSON numbers that print short. Objects and arrays are laid out here with a space after each
 * comma and colon, while scalars and keys go through the library's dump.
 */
#include "automation/JsonLine.h"

#include <charconv>
#include <cmath>

namespace pv::automation {

namespace {

void write(const OrderedJson& value, std::string& out) {
  if (value.is_object()) {
    out += '{';
    bool first = true;
    for (const auto& [key, member] : value.items()) {
      if (!first) out += ", ";
      first = false;
      // The key is wrapped as a JSON value so that dump quotes and escapes it, with the same
      // replacement of broken UTF-8 as for values.
      out += OrderedJson(key).dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
      out += ": ";
      write(member, out);
    }
    out += '}';
  } else if (value.is_array()) {
    out += '[';
    bool first = true;
    for (const auto& element : value) {
      if (!first) out += ", ";
      first = false;
      write(element, out);
    }
    out += ']';
  } else {
    out += value.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
  }
}

}  // namespace

std::string jsonLine(const OrderedJson& value) {
  std::string out;
  write(value, out);
  return out;
}

OrderedJson shortNumber(float value) {
  if (!std::isfinite(value)) return nullptr;
  char buffer[32];
  // to_chars gives the shortest text that reads back as the same float, so 0.2f becomes "0.2";
  // reading that as a double keeps later printing short.
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (error != std::errc()) return static_cast<double>(value);
  double shortest = 0;
  std::from_chars(buffer, end, shortest);
  // Whole values become integers, so 3.0f prints as 3; the 1e15 bound keeps the cast well inside
  // long long.
  if (shortest == std::floor(shortest) && std::abs(shortest) < 1e15) return static_cast<long long>(shortest);
  return shortest;
}

OrderedJson seconds(double value) {
  // 3.5000000000000013 scales to about 3500000.0000000013, rounds to 3500000 and comes back as
  // 3.5.
  const double rounded = std::round(value * 1e6) / 1e6;
  if (rounded == std::floor(rounded) && std::abs(rounded) < 1e15) return static_cast<long long>(rounded);
  return rounded;
}

}  // namespace pv::automation
