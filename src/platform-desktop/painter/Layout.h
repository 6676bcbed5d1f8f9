#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform-desktop/painter/Style.h"
#include "platform/ui/Widget.h"

namespace pv::desktop {

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
  float right() const { return x + w; }
  float bottom() const { return y + h; }
  bool contains(float px, float py) const { return px >= x && py >= y && px < right() && py < bottom(); }
  bool empty() const { return w <= 0 || h <= 0; }
  Rect intersect(const Rect& o) const;
  Rect inset(const Insets& i) const;
  friend bool operator==(const Rect&, const Rect&) = default;
};

// Breaks text into lines and knows how tall a line is, in points.
class TextMeasurer {
 public:
  struct Line {
    std::string_view text;
    float width = 0;
  };
  virtual ~TextMeasurer() = default;
  // Lines of `text` no wider than `maxWidth` where words allow; a negative width never wraps. Explicit
  // line breaks always break.
  virtual std::vector<Line> wrap(std::string_view text, float fontSize, bool bold, float maxWidth) = 0;
  virtual float lineHeight(float fontSize, bool bold) = 0;
};

// Sizes the painter gives the kinds where a layout sets none, so an unstyled control is still large
// enough for a thumb.
namespace metrics {
inline constexpr float buttonMinHeight = 48;
inline constexpr float buttonPadding = 16;
inline constexpr float toggleMinHeight = 40;
inline constexpr float checkBox = 24;
inline constexpr float checkGap = 10;
inline constexpr float inputHeight = 48;
inline constexpr float inputPadding = 14;
inline constexpr float inputWidth = 160;
inline constexpr float progressHeight = 12;
inline constexpr float progressWidth = 120;
inline constexpr float windowMargin = 24;
inline constexpr float windowMaxWidth = 500;
inline constexpr float windowRadius = 16;
inline constexpr float pageDotsHeight = 20;
}  // namespace metrics

// One shown widget with its box for this frame. Boxes are absolute, in points.
struct Node {
  Widget* widget = nullptr;
  WidgetStyle style;
  Rect box;
  Rect clip;  // what of the box can be seen (scroll views and pages clip their content)
  std::vector<Node> children;

  // The text a text, button, toggle or input shows, broken into lines for its box.
  std::string_view label;
  float labelWidth = -1;  // a button's own label on one line
  std::vector<TextMeasurer::Line> lines;
  Align textAlign = Align::Start;
  Rect textArea;  // where the lines go, inside the padding (and beside a toggle's check box)

  // Scroll views: the length of the content along the scrolling axis and how far it can move.
  float scrollRange = 0;
  float scrollOffset = 0;
  // Paged views: which page each child is, and how many pages there are.
  std::size_t page = 0;
  std::size_t pageCount = 0;

  // Measurement caches for one frame.
  float naturalWidthCache = -1;
  float minimumWidthCache = -1;
  float heightCacheWidth = -1;
  float heightCache = 0;
};

// A tree drawn on its own above the ones before it: the screen itself, a full-screen page of the
// hub (`screen`), or a window centred above a dimmed screen (`window`). Every layer above the first
// covers the input of the ones below.
struct Layer {
  enum class Kind { Base, Screen, Window, Overlay } kind = Kind::Base;
  Node root;
  // A passive layer (a passing notice) is seen but takes no input.
  bool passive = false;
};

struct LaidOutFrame {
  Rect area;
  Color background;
  std::vector<Layer> layers;

  // The layer that takes input: the top one that is not passive.
  const Layer* inputLayer() const;
  // The deepest shown widget under a point of the input layer, and the nodes from the layer's root
  // down to it. Empty when the point is outside every box.
  std::vector<const Node*> hitPath(float x, float y) const;
};

// The screen base colour where the root sets no background, and the colour of an unstyled button.
namespace palette {
inline constexpr Color screenBackground{0.043f, 0.071f, 0.125f, 1};  // #0B1220
inline constexpr Color windowBackground{0.118f, 0.161f, 0.231f, 1};  // #1E293B
inline constexpr Color accent{0.086f, 0.639f, 0.290f, 1};            // #16A34A
inline constexpr Color dim{0, 0, 0, 0.62f};
}  // namespace palette

// Lays a widget tree out from the layouts' `style`: stacks, fixed and filling sizes, padding,
// spacing, alignment, and the layers of screens and windows.
class LayoutEngine {
 public:
  explicit LayoutEngine(TextMeasurer& measurer) : measurer_(measurer) {}

  // How far a paged view is dragged or sliding, in page widths (-1 to 1); the neighbouring page is
  // laid out beside the current one while it is not 0.
  std::function<float(const PagedView&)> pageOffset;
  // Style problems are reported once per widget name and problem.
  std::function<void(const Widget&, const std::string&)> onStyleProblem;

  LaidOutFrame layout(Widget& root, float width, float height);
  // A tree of the host's own (a browser panel, a notice) laid out over the whole frame, above the
  // screen's layers.
  void addOverlay(LaidOutFrame& frame, Widget& root, bool passive);

 private:
  Node build(Widget& widget, std::vector<Widget*>& lifted);
  float naturalWidth(Node& n);
  float minimumWidth(Node& n);
  float heightAt(Node& n, float width);
  float stackHeight(Node& n, float innerWidth);
  std::vector<float> rowWidths(Node& n, float innerWidth, bool allowShrink);
  std::vector<float> columnHeights(Node& n, float innerWidth, float innerHeight);
  float childWidthIn(Node& child, float innerWidth);
  float gridWidth(Node& n, bool minimum);
  float leadOf(Node& n);
  std::vector<float> gridRowHeights(Node& n, float innerWidth);
  void arrange(Node& n, Rect box, Rect clip, std::optional<Align> inheritedAlign);
  void arrangeChildren(Node& n, Rect inner, Rect clip);
  void arrangeLabel(Node& n, Rect inner, std::optional<Align> inheritedAlign);
  void layOutLifted(LaidOutFrame& frame, Widget& widget, std::vector<Widget*>& lifted);

  TextMeasurer& measurer_;
  std::set<std::string> reported_;
};

// The text of a widget that shows one (texts, buttons without children, toggles, inputs).
std::string_view labelOf(const Widget& widget);

}  // namespace pv::desktop
