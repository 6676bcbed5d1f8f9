#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/ui/Color.h"

namespace pv::desktop {

enum class Arrange { Vertical, Horizontal, Overlay, Grid };
enum class Align { Start, Center, End };

// Where a thing of some size starts inside a room with `free` space left over, by its alignment.
inline float alignOffset(Align align, float free) {
  switch (align) {
    case Align::Start:
      return 0;
    case Align::Center:
      return free / 2;
    case Align::End:
      return free;
  }
  return 0;
}

// How a box is sized along one axis: its content, a fixed number of points, or the space its parent
// offers.
struct Extent {
  enum class Mode { Content, Fixed, Fill } mode = Mode::Content;
  float points = 0;
  bool fixed() const { return mode == Mode::Fixed; }
  bool fill() const { return mode == Mode::Fill; }
};

struct Insets {
  float top = 0, right = 0, bottom = 0, left = 0;
  float horizontal() const { return left + right; }
  float vertical() const { return top + bottom; }
  friend bool operator==(const Insets&, const Insets&) = default;
};

// The look and arrangement a layout gives a widget (its `style` member), read once per frame.
// Sizes are points of a 540 x 960 phone screen.
struct WidgetStyle {
  Arrange layout = Arrange::Vertical;
  Extent width, height;
  float grow = 0;
  std::optional<Insets> padding;  // absent: the kind's default
  float spacing = 0;
  std::optional<Align> align;  // absent: the kind's default
  std::optional<Color> background;
  std::optional<Color> border;
  float radius = 0;
  float fontSize = 18;
  bool bold = false;
  bool window = false;
  bool screen = false;
  // A grid's columns, as shares of its width; empty: as many equal columns as its cells use.
  std::vector<float> columns;
  // Where a child of a grid sits: its row and first column, and how many columns it spans.
  int cellRow = 0, cellColumn = 0, span = 1;
};

// Reads a style object. Members of the wrong type keep their default and are reported in `problems`
// (member name and what was wrong), so a host can log a layout mistake once instead of failing.
WidgetStyle readStyle(const nlohmann::json& style, std::vector<std::string>* problems = nullptr);

// "#RRGGBB", "#RRGGBBAA" or [r, g, b] / [r, g, b, a] from 0 to 1.
std::optional<Color> readColor(const nlohmann::json& value);

}  // namespace pv::desktop
