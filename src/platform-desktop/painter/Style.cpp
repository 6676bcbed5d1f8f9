/*
 * Turns a widget's JSON style object into a WidgetStyle, one member at a time. readStyle starts
 * from the struct's defaults and overwrites a field only when its member holds a usable value, so
 * one mistake costs that field alone. The lookups go through a Reader, which returns quietly for
 * an absent member and adds a line to the caller's problem list for one that does not fit. Colours
 * pass through readColor, which can also be called by itself.
 */
#include "platform-desktop/painter/Style.h"

#include <algorithm>
#include <cctype>

namespace pv::desktop {

namespace {

using nlohmann::json;

// Gives 0 to 15 for a hex digit in either case and -1 for anything else. The cast to unsigned char
// matters: std::tolower is undefined for a negative char.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Reads a pair of digits per channel, skipping the '#'. "#FF8000" visits i = 0, 2, 4 and gives
// 255/255 = 1, 128/255 = about 0.5, and 0; alpha keeps its preset 1 unless a fourth pair is there.
std::optional<Color> hexColor(const std::string& text) {
  if (text.size() != 7 && text.size() != 9) return std::nullopt;
  if (text[0] != '#') return std::nullopt;
  std::array<float, 4> channels{0, 0, 0, 1};
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
    const int hi = hexDigit(text[i + 1]);
    const int lo = hexDigit(text[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    channels[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return Color{channels[0], channels[1], channels[2], channels[3]};
}

// A layout mistake must not make a grid of millions of empty rows or columns.
constexpr int kMaxGridColumns = 24;
// Applied to the row and the column index separately and exclusive, so 255 is the last value
// either may have.
constexpr int kMaxGridCells = 256;

float clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}

// Holds a reference to the style, so it must not outlive the JSON it reads. Its typed readers
// leave `out` untouched unless the value fits, which is how defaults survive.
class Reader {
 public:
  Reader(const json& style, std::vector<std::string>* problems) : style_(style), problems_(problems) {}

  // The pointer leads into the style itself. A member that is present but holds a JSON null is
  // still found, so the typed readers report it as a wrong type.
  const json* member(const char* name) const {
    if (!style_.is_object()) return nullptr;
    auto it = style_.find(name);
    return it == style_.end() ? nullptr : &*it;
  }

  void problem(const char* name, const std::string& what) const {
    if (problems_) problems_->push_back(std::string(name) + ": " + what);
  }

  void number(const char* name, float& out) const {
    if (const json* v = member(name)) {
      if (v->is_number())
        out = v->get<float>();
      else
        problem(name, "not a number");
    }
  }

  void flag(const char* name, bool& out) const {
    if (const json* v = member(name)) {
      if (v->is_boolean())
        out = v->get<bool>();
      else
        problem(name, "not true or false");
    }
  }

  // A negative number becomes a fixed size of 0 and is not reported; after any other misfit the
  // extent keeps the mode it had.
  void extent(const char* name, Extent& out) const {
    const json* v = member(name);
    if (!v) return;
    if (v->is_number()) {
      out = {Extent::Mode::Fixed, std::max(0.0f, v->get<float>())};
    } else if (v->is_string() && v->get<std::string>() == "fill") {
      out = {Extent::Mode::Fill, 0};
    } else {
      problem(name, "neither a number nor \"fill\"");
    }
  }

  void color(const char* name, std::optional<Color>& out) const {
    const json* v = member(name);
    if (!v) return;
    if (auto c = readColor(*v))
      out = c;
    else
      problem(name, "not a colour");
  }

  const json& style_;
  std::vector<std::string>* problems_;
};

}  // namespace

// Channels in an array are clamped, not refused: [2, 0.5, -1] reads as 1, 0.5, 0 with alpha 1. One
// element that is not a number rejects the whole colour.
std::optional<Color> readColor(const json& value) {
  if (value.is_string()) return hexColor(value.get<std::string>());
  if (value.is_array() && (value.size() == 3 || value.size() == 4)) {
    std::array<float, 4> c{0, 0, 0, 1};
    for (std::size_t i = 0; i < value.size(); ++i) {
      if (!value[i].is_number()) return std::nullopt;
      c[i] = clamp01(value[i].get<float>());
    }
    return Color{c[0], c[1], c[2], c[3]};
  }
  return std::nullopt;
}

WidgetStyle readStyle(const json& style, std::vector<std::string>* problems) {
  WidgetStyle s;
  // A null style means nothing was set and is no mistake, unlike a style of another type.
  if (style.is_null()) return s;
  if (!style.is_object()) {
    if (problems) problems->push_back("style: not an object");
    return s;
  }
  Reader r(style, problems);

  if (const json* v = r.member("layout")) {
    // Asking for a string from a value of another type would throw, so such a value takes the same
    // path to the problem report as an unknown word.
    const std::string text = v->is_string() ? v->get<std::string>() : std::string();
    if (text == "vertical")
      s.layout = Arrange::Vertical;
    else if (text == "horizontal")
      s.layout = Arrange::Horizontal;
    else if (text == "overlay")
      s.layout = Arrange::Overlay;
    else if (text == "grid")
      s.layout = Arrange::Grid;
    else
      r.problem("layout", "not vertical, horizontal, overlay or grid");
  }
  if (const json* v = r.member("columns")) {
    const auto positive = [](const json& e) { return e.is_number() && e.get<float>() > 0; };
    // A count becomes that many equal shares: 3 gives {1, 1, 1}. A list such as [2, 1] is kept as
    // it stands, the first column having twice the share of the second.
    if (v->is_number_integer() && v->get<int>() > 0 && v->get<int>() <= kMaxGridColumns) {
      s.columns.assign(static_cast<std::size_t>(v->get<int>()), 1.0f);
    } else if (v->is_array() && !v->empty() && v->size() <= static_cast<std::size_t>(kMaxGridColumns) &&
               std::all_of(v->begin(), v->end(), positive)) {
      for (const auto& e : *v) s.columns.push_back(e.get<float>());
    } else {
      r.problem("columns", "neither a count nor a list of positive shares");
    }
  }
  if (const json* v = r.member("cell")) {
    const auto index = [](const json& e) {
      return e.is_number_integer() && e.get<int>() >= 0 && e.get<int>() < kMaxGridCells;
    };
    // Row and column are taken together or not at all, so a bad column never leaves a new row with
    // the default column.
    if (v->is_array() && v->size() == 2 && index((*v)[0]) && index((*v)[1])) {
      s.cellRow = (*v)[0].get<int>();
      s.cellColumn = (*v)[1].get<int>();
    } else {
      r.problem("cell", "not [row, column]");
    }
  }
  if (const json* v = r.member("span")) {
    if (v->is_number_integer() && v->get<int>() >= 1 && v->get<int>() <= kMaxGridColumns)
      s.span = v->get<int>();
    else
      r.problem("span", "not a column count");
  }
  r.extent("width", s.width);
  r.extent("height", s.height);
  r.number("grow", s.grow);
  // A negative grow is raised to 0 without a report, as is a negative radius below.
  s.grow = std::max(0.0f, s.grow);

  if (const json* v = r.member("padding")) {
    if (v->is_number()) {
      const float p = v->get<float>();
      s.padding = Insets{p, p, p, p};
    } else if (v->is_array() && v->size() == 4 &&
               std::all_of(v->begin(), v->end(), [](const json& e) { return e.is_number(); })) {
      // The array's order is the order of the fields in Insets, which this initialisation relies
      // on.
      s.padding =
          Insets{(*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>(), (*v)[3].get<float>()};
    } else {
      r.problem("padding", "neither a number nor [top, right, bottom, left]");
    }
  }
  r.number("spacing", s.spacing);

  if (const json* v = r.member("align")) {
    const std::string text = v->is_string() ? v->get<std::string>() : std::string();
    if (text == "start")
      s.align = Align::Start;
    else if (text == "center")
      s.align = Align::Center;
    else if (text == "end")
      s.align = Align::End;
    else
      r.problem("align", "not start, center or end");
  }
  r.color("background", s.background);
  r.color("border", s.border);
  r.number("radius", s.radius);
  s.radius = std::max(0.0f, s.radius);
  r.number("fontSize", s.fontSize);
  // Zero or less cannot be drawn as text, so it falls back to the struct's default size.
  if (s.fontSize <= 0) s.fontSize = 18;
  r.flag("bold", s.bold);
  r.flag("window", s.window);
  r.flag("screen", s.screen);
  return s;
}

}  // namespace pv::desktop
