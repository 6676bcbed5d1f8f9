/*
 * Holds a colour as four floats, opaque white by default, with exact equality and a few ready-made
 * constants.
 */
#pragma once

namespace pv {

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(const Color&, const Color&) = default;
};

namespace colors {
inline constexpr Color white{1, 1, 1, 1};
inline constexpr Color black{0, 0, 0, 1};
inline constexpr Color green{0, 1, 0, 1};
inline constexpr Color red{1, 0, 0, 1};
inline constexpr Color clear{0, 0, 0, 0};
}  // namespace colors

}  // namespace pv
