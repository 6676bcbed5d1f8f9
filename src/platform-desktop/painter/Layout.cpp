/*
 * Turns a widget tree into layers of placed boxes, measured in points, for drawing and for finding
 * what lies under a pointer. build makes a Node tree from the active widgets and their parsed
 * styles. The measuring methods then settle widths before heights, because wrapped text is as tall
 * as its width makes it, and arrange walks down handing out boxes, clips and text lines. Measured
 * sizes are cached in the nodes, so a tree must be built anew when its widgets change. Widgets
 * styled as windows or screens leave their parent's flow and become layers above the base.
 */
#include "platform-desktop/painter/Layout.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace pv::desktop {

// Rectangles that do not meet give a size of 0, never a negative one: spans 0 to 10 and 20 to 30
// give x 20 and width 0.
Rect Rect::intersect(const Rect& o) const {
  const float nx = std::max(x, o.x);
  const float ny = std::max(y, o.y);
  const float nr = std::min(right(), o.right());
  const float nb = std::min(bottom(), o.bottom());
  return {nx, ny, std::max(0.0f, nr - nx), std::max(0.0f, nb - ny)};
}

// The origin moves by the full left and top insets even when the size runs out: a box 10 wide with
// 14 on both sides becomes 0 wide, starting 14 to the right.
Rect Rect::inset(const Insets& i) const {
  return {x + i.left, y + i.top, std::max(0.0f, w - i.horizontal()), std::max(0.0f, h - i.vertical())};
}

std::string_view labelOf(const Widget& widget) {
  switch (widget.kind()) {
    case WidgetKind::Text:
      return static_cast<const Text&>(widget).text();
    case WidgetKind::Button: {
      // A button with a text child gives no label of its own, or the two would be laid over each
      // other. Direct children alone are checked, and an inactive text child counts too.
      for (const auto& child : widget.children())
        if (child->kind() == WidgetKind::Text) return {};
      return static_cast<const Button&>(widget).text();
    }
    case WidgetKind::Toggle:
      return static_cast<const Toggle&>(widget).text();
    case WidgetKind::Input: {
      const auto& input = static_cast<const InputField&>(widget);
      // An empty input measures and wraps its placeholder instead, so the label alone does not
      // tell which of the two it is.
      return input.text().empty() ? std::string_view(input.placeholder()) : std::string_view(input.text());
    }
    default:
      return {};
  }
}

namespace {

// A toggle outside any group. It gets room for a check box and a label at the start, while a
// grouped toggle is padded and centred like a button.
bool isLone(const Widget& w) {
  return w.kind() == WidgetKind::Toggle && static_cast<const Toggle&>(w).group() == nullptr;
}

// Padding where the layout gives none: controls keep their label off their edges, as far as a
// narrow box lets them.
Insets paddingOf(const Node& n, float outerWidth = -1) {
  if (n.style.padding) return *n.style.padding;
  switch (n.widget->kind()) {
    case WidgetKind::Button: {
      // The side padding is half of what the label leaves free, held between a small lower bound
      // and the usual padding. A label 46 wide in a box of 50 leaves 2 a side, which is raised to
      // 4; in a box of 12 the lower bound itself drops to 3. Without an outer width, as when the
      // natural width is measured, the usual padding stands. std::clamp needs
      // metrics::buttonPadding to be no less than the lower bound.
      float side = metrics::buttonPadding;
      if (outerWidth >= 0 && n.labelWidth >= 0)
        side = std::clamp((outerWidth - n.labelWidth) / 2, std::min(4.0f, outerWidth / 4),
                          metrics::buttonPadding);
      return {0, side, 0, side};
    }
    case WidgetKind::Input:
      return {0, metrics::inputPadding, 0, metrics::inputPadding};
    case WidgetKind::Toggle:
      return isLone(*n.widget) ? Insets{} : Insets{0, 14, 0, 14};
    default:
      return {};
  }
}

// A floor that heightAt puts under measured heights. A fixed height returns from heightAt earlier
// and so may be smaller.
float minHeightOf(const Node& n) {
  switch (n.widget->kind()) {
    case WidgetKind::Button:
      return metrics::buttonMinHeight;
    case WidgetKind::Toggle:
      return metrics::toggleMinHeight;
    case WidgetKind::Input:
      return metrics::inputHeight;
    default:
      return 0;
  }
}

// Buttons and toggles centre what they hold along their stack too, like a label on a key.
bool centresContent(const Node& n) {
  return n.widget->kind() == WidgetKind::Button || n.widget->kind() == WidgetKind::Toggle;
}

// The room a lone toggle's check box takes before its label and children.
float checkRoom(const Node& n) {
  return isLone(*n.widget) ? metrics::checkBox + metrics::checkGap : 0;
}

// A filling child takes part with a share of at least 1, so it grows even when its style gives no
// grow value; a larger grow value is kept. A child that does not fill uses its grow value as it
// stands.
float effectiveGrow(const Node& child, bool fillOnAxis) {
  if (fillOnAxis) return std::max(child.style.grow, 1.0f);
  return child.style.grow;
}

// Along its scrolling axis the content may be longer than the box, so a row there keeps its
// natural widths instead of shrinking.
bool scrollsAlong(const Node& n, Arrange axis) {
  return n.widget->kind() == WidgetKind::Scroll && n.style.layout == axis;
}

// A grid's columns: the shares the layout gives, or as many equal ones as its cells use.
std::vector<float> gridShares(const Node& n) {
  if (!n.style.columns.empty()) return n.style.columns;
  int count = 1;
  // A child in column 1 with a span of 2 makes three columns. Starting from 1 keeps the count
  // above zero, which gridSpan needs when it subtracts 1.
  for (const auto& c : n.children) count = std::max(count, c.style.cellColumn + c.style.span);
  return std::vector<float>(static_cast<std::size_t>(count), 1.0f);
}

// The columns a child of a grid covers, kept inside the grid: [first, last).
std::pair<std::size_t, std::size_t> gridSpan(const Node& child, std::size_t columns) {
  // A cell beyond the last column moves into it, and a span that runs over is cut: with 3 columns,
  // column 5 with span 2 becomes [2, 3). Callers count on a span of at least 1, since gridWidth
  // divides by the shares in the range and gridCell reads its last column.
  const std::size_t first = std::min(static_cast<std::size_t>(child.style.cellColumn), columns - 1);
  const std::size_t last = std::min(first + static_cast<std::size_t>(child.style.span), columns);
  return {first, last};
}

std::size_t gridRowCount(const Node& n) {
  // Rows run up to the highest one used, so children in rows 0 and 3 give four rows, the two
  // between them staying at height 0.
  int rows = 0;
  for (const auto& c : n.children) rows = std::max(rows, c.style.cellRow + 1);
  return static_cast<std::size_t>(rows);
}

// Where each column starts and how wide it is, inside a grid's inner width.
std::vector<Rect> gridColumns(const Node& n, float innerX, float innerWidth) {
  const auto shares = gridShares(n);
  const float total = std::accumulate(shares.begin(), shares.end(), 0.0f);
  // Spacing comes off first and the shares divide the rest. An inner width of 100 with spacing 10
  // and shares 1 and 2 leaves 90, so the columns run from 0 to 30 and from 40 to 100.
  const float room = std::max(0.0f, innerWidth - n.style.spacing * static_cast<float>(shares.size() - 1));
  // These rectangles carry just x and width; the rows are worked out apart, in gridRowHeights.
  std::vector<Rect> columns;
  float x = innerX;
  for (float share : shares) {
    const float w = room * share / total;
    columns.push_back({x, 0, w, 0});
    x += w + n.style.spacing;
  }
  return columns;
}

// The box of a child's cell across: from its first column to the end of its last.
Rect gridCell(const Node& child, const std::vector<Rect>& columns) {
  const auto [first, last] = gridSpan(child, columns.size());
  // Measuring to the right edge of the last column takes in the spacing between the spanned
  // columns as well.
  return {columns[first].x, 0, columns[last - 1].right() - columns[first].x, 0};
}

}  // namespace

// Builds the node for a widget and, recursively, for what it shows. Inactive children are left
// out, so they take neither room nor spacing. The widget itself is not tested, so that is up to
// the caller. Window and screen children are not built here but added to `lifted`, which the
// caller has to work through.
Node LayoutEngine::build(Widget& widget, std::vector<Widget*>& lifted) {
  Node n;
  n.widget = &widget;
  std::vector<std::string> problems;
  n.style = readStyle(widget.style(), onStyleProblem ? &problems : nullptr);
  // Once per widget name: rows made again on every refresh would repeat it without end.
  for (const auto& p : problems)
    if (reported_.insert(widget.name() + "\n" + p).second) onStyleProblem(widget, p);
  n.label = labelOf(widget);
  // Kept for paddingOf, which needs the label's width to decide how far a narrow button may give
  // up its side padding. The -1 sets no width limit, so this is the widest line as the text itself
  // breaks it.
  if (widget.kind() == WidgetKind::Button && !n.label.empty()) {
    n.labelWidth = 0;
    for (const auto& line : measurer_.wrap(n.label, n.style.fontSize, n.style.bold, -1))
      n.labelWidth = std::max(n.labelWidth, line.width);
  }

  if (widget.kind() == WidgetKind::Paged) {
    auto& paged = static_cast<PagedView&>(widget);
    n.pageCount = widget.childCount();
    // With no pages, or a current page past the end, the node simply gets no children.
    if (paged.page() < n.pageCount) {
      const float offset = pageOffset ? pageOffset(paged) : 0.0f;
      std::vector<std::size_t> visible{paged.page()};
      // A positive offset moves the pages to the right and uncovers the previous one, a negative
      // offset uncovers the next. Other pages are not built, which saves measuring what cannot be
      // seen.
      if (offset > 0 && paged.page() > 0) visible.push_back(paged.page() - 1);
      if (offset < 0 && paged.page() + 1 < n.pageCount) visible.push_back(paged.page() + 1);
      for (std::size_t index : visible) {
        Widget* page = widget.child(index);
        if (!page->active()) continue;
        Node child = build(*page, lifted);
        // The position in `children` is not the page number, since at most two pages are there and
        // the current one comes first. arrangeChildren needs the real number to place them.
        child.page = index;
        n.children.push_back(std::move(child));
      }
    }
    return n;
  }

  for (const auto& child : widget.children()) {
    if (!child->active()) continue;
    // Read without a problem list because build reads the same style again, with reporting, for
    // kept and lifted children alike.
    const WidgetStyle childStyle = readStyle(child->style());
    if (childStyle.window || childStyle.screen) {
      lifted.push_back(child.get());
      continue;
    }
    n.children.push_back(build(*child, lifted));
  }
  return n;
}

// The width the node takes when nothing limits it: unwrapped label, children at their natural
// widths, check box and padding. A negative cache value means not measured yet. Once measured, the
// value stays for the life of the node, so label, style and children must be final by then.
float LayoutEngine::naturalWidth(Node& n) {
  if (n.style.width.fixed()) return n.style.width.points;
  if (n.naturalWidthCache >= 0) return n.naturalWidthCache;
  const Insets pad = paddingOf(n);
  float content = 0;
  switch (n.widget->kind()) {
    case WidgetKind::Input:
      content = metrics::inputWidth;
      break;
    case WidgetKind::Progress:
      content = metrics::progressWidth;
      break;
    case WidgetKind::Image: {
      const auto& picture = static_cast<const Image&>(*n.widget).picture();
      if (picture && !picture->empty()) {
        // With a fixed height the width follows the picture's proportions: a 200 by 100 picture at
        // height 50 without padding is 100 wide. Otherwise the picture's own width in pixels is
        // used as points.
        const float aspect = static_cast<float>(picture->width) / static_cast<float>(picture->height);
        content = n.style.height.fixed() ? (n.style.height.points - pad.vertical()) * aspect
                                         : static_cast<float>(picture->width);
      }
      break;
    }
    default:
      break;
  }
  // An input is left out so that the field does not change width while the user types.
  if (!n.label.empty() && n.widget->kind() != WidgetKind::Input) {
    float widest = 0;
    for (const auto& line : measurer_.wrap(n.label, n.style.fontSize, n.style.bold, -1))
      widest = std::max(widest, line.width);
    content = std::max(content, widest);
  }
  float stack = 0;
  if (!n.children.empty()) {
    if (n.style.layout == Arrange::Grid) {
      stack = gridWidth(n, false);
    } else if (n.style.layout == Arrange::Horizontal) {
      for (auto& c : n.children) stack += naturalWidth(c);
      stack += n.style.spacing * static_cast<float>(n.children.size() - 1);
    } else {
      for (auto& c : n.children) stack = std::max(stack, naturalWidth(c));
    }
  }
  // A toggle or text shows its label and children side by side, so their widths add up: a label of
  // 60, children of 20 and spacing 4 need 84. Elsewhere the two share the same room and the wider
  // one counts.
  if ((n.widget->kind() == WidgetKind::Toggle || n.widget->kind() == WidgetKind::Text) && !n.label.empty() &&
      !n.children.empty())
    content += stack + n.style.spacing;
  else
    content = std::max(content, stack);
  n.naturalWidthCache = content + checkRoom(n) + pad.horizontal();
  return n.naturalWidthCache;
}

// The width below which a label would break inside a word. rowWidths compares it with the natural
// width to see how much a child can give up.
float LayoutEngine::minimumWidth(Node& n) {
  if (n.style.width.fixed()) return n.style.width.points;
  if (n.minimumWidthCache >= 0) return n.minimumWidthCache;
  // A labelled button may be squeezed to 4 a side, the same lower bound paddingOf reaches for
  // boxes 16 wide or more. Using the full padding here would make rows break words while buttons
  // still had room to give.
  const Insets pad = n.style.padding.value_or(
      n.widget->kind() == WidgetKind::Button && !n.label.empty() ? Insets{0, 4, 0, 4} : paddingOf(n));
  float content = 0;
  if (n.widget->kind() == WidgetKind::Input) content = metrics::inputWidth / 3;
  if (!n.label.empty() && n.widget->kind() != WidgetKind::Input) {
    // The longest word: a label is not broken inside a word while the row can shrink elsewhere.
    std::size_t start = 0;
    // Splits at spaces and line breaks. After the last word find_first_of returns npos, which is
    // cut to the label's size so that the word is measured and the loop ends. Two separators in a
    // row give an empty word, which is skipped.
    while (start < n.label.size()) {
      const std::size_t end = std::min(n.label.find_first_of(" \n", start), n.label.size());
      if (end > start) {
        const auto word =
            measurer_.wrap(n.label.substr(start, end - start), n.style.fontSize, n.style.bold, -1);
        if (!word.empty()) content = std::max(content, word.front().width);
      }
      start = end + 1;
    }
  }
  float stack = 0;
  // Scroll views and paged views do not count their children here, so a crowded row can narrow
  // them before it has to break words.
  if (!n.children.empty() && n.widget->kind() != WidgetKind::Scroll &&
      n.widget->kind() != WidgetKind::Paged) {
    if (n.style.layout == Arrange::Grid) {
      stack = gridWidth(n, true);
    } else if (n.style.layout == Arrange::Horizontal) {
      for (auto& c : n.children) stack += minimumWidth(c);
      stack += n.style.spacing * static_cast<float>(n.children.size() - 1);
    } else {
      for (auto& c : n.children) stack = std::max(stack, minimumWidth(c));
    }
  }
  n.minimumWidthCache = std::max(content, stack) + checkRoom(n) + pad.horizontal();
  return n.minimumWidthCache;
}

// The width a grid needs so that every child gets its natural (or least) width in its cells.
float LayoutEngine::gridWidth(Node& n, bool minimum) {
  // Turns the needs of single cells into one width for the whole grid: a child's need divided by
  // its part of the shares is the room the columns must have together, and the largest wins. With
  // shares 1 and 2 and spacing 10, a need of 30 in the first column asks for 90 and a need of 40
  // in the second for 60, so the grid takes 90 + 10 = 100.
  const auto shares = gridShares(n);
  const float total = std::accumulate(shares.begin(), shares.end(), 0.0f);
  float share = 0;
  for (auto& c : n.children) {
    const auto [first, last] = gridSpan(c, shares.size());
    const float part = std::accumulate(shares.begin() + static_cast<long>(first),
                                       shares.begin() + static_cast<long>(last), 0.0f) /
                       total;
    // A spanning child also gets the spacing between its columns, so that part need not come from
    // the shares.
    const float inner = n.style.spacing * static_cast<float>(last - first - 1);
    const float need = std::max(0.0f, (minimum ? minimumWidth(c) : naturalWidth(c)) - inner);
    share = std::max(share, need / part);
  }
  return share + n.style.spacing * static_cast<float>(shares.size() - 1);
}

// Each row is as tall as its tallest child; a row with nothing to show takes no room and no spacing.
std::vector<float> LayoutEngine::gridRowHeights(Node& n, float innerWidth) {
  std::vector<float> heights(gridRowCount(n), 0);
  const auto columns = gridColumns(n, 0, innerWidth);
  for (auto& c : n.children) {
    const float w = c.style.width.fixed() ? c.style.width.points : gridCell(c, columns).w;
    const float h = c.style.height.fixed() ? c.style.height.points : heightAt(c, w);
    // The row index fits because gridRowCount took its count from these same children.
    auto& row = heights[static_cast<std::size_t>(c.style.cellRow)];
    row = std::max(row, h);
  }
  return heights;
}

// A text that holds children (a captain's picture before the name) shows them first and its label
// after them, instead of drawing the two over each other: the room the children take before the label.
float LayoutEngine::leadOf(Node& n) {
  // heightAt and arrangeLabel both take this off the wrapping width. If they differed, the
  // measured height would not match the lines that are placed.
  if (n.widget->kind() != WidgetKind::Text || n.label.empty() || n.children.empty()) return 0;
  float stack = 0;
  if (n.style.layout == Arrange::Horizontal) {
    for (auto& c : n.children) stack += naturalWidth(c);
    stack += n.style.spacing * static_cast<float>(n.children.size() - 1);
  } else {
    for (auto& c : n.children) stack = std::max(stack, naturalWidth(c));
  }
  return stack + n.style.spacing;
}

// A child without a fixed width gets the full inner width, even when its width mode is content. In
// columns and overlays, sideways alignment therefore shows on fixed-width children alone.
float LayoutEngine::childWidthIn(Node& child, float innerWidth) {
  if (child.style.width.fixed()) return child.style.width.points;
  return innerWidth;
}

// Fixed children start at their width, content children at their natural width and filling ones at
// 0; then spare room is shared out or a shortage is taken back. Without allowShrink the row may
// come out wider than innerWidth, as a scrolling row must.
std::vector<float> LayoutEngine::rowWidths(Node& n, float innerWidth, bool allowShrink) {
  std::vector<float> widths(n.children.size(), 0);
  float used = n.children.empty() ? 0 : n.style.spacing * static_cast<float>(n.children.size() - 1);
  float totalGrow = 0;
  for (std::size_t i = 0; i < n.children.size(); ++i) {
    Node& c = n.children[i];
    if (c.style.width.fixed())
      widths[i] = c.style.width.points;
    else if (!c.style.width.fill())
      widths[i] = naturalWidth(c);
    used += widths[i];
    totalGrow += effectiveGrow(c, c.style.width.fill());
  }
  float free = innerWidth - used;
  if (free < 0 && free > -0.05f) free = 0;  // rounding, not a row too wide
  if (free < 0 && allowShrink) {
    // What does not fit gives way in proportion to the room it has above its longest word; only
    // when that is not enough do words break.
    std::vector<float> room(n.children.size(), 0), minimum(n.children.size(), 0);
    float totalRoom = 0, totalMinimum = 0;
    for (std::size_t i = 0; i < n.children.size(); ++i) {
      Node& c = n.children[i];
      if (c.style.width.fixed() || c.style.width.fill()) continue;
      // The minimum is capped at the natural width so that the room to give is never negative.
      minimum[i] = std::min(widths[i], minimumWidth(c));
      room[i] = widths[i] - minimum[i];
      totalRoom += room[i];
      totalMinimum += minimum[i];
    }
    // A shortage of 30 against rooms of 40 and 20 takes 20 from the first child and 10 from the
    // second. Fixed children have no room entered here and keep their width.
    const float deficit = -free;
    if (deficit <= totalRoom) {
      for (std::size_t i = 0; i < widths.size(); ++i)
        if (room[i] > 0) widths[i] -= deficit * room[i] / totalRoom;
    } else if (totalMinimum > 0) {
      // All room above the minimums is gone, and the rest is cut in proportion to them: 20 still
      // missing from minimums of 60 and 40 leaves 48 and 32. The cap stops the widths at 0, so a
      // row with wide fixed children can still overflow.
      const float cut = std::min(deficit - totalRoom, totalMinimum);
      for (std::size_t i = 0; i < widths.size(); ++i)
        if (minimum[i] > 0 || room[i] > 0)
          widths[i] = std::max(0.0f, minimum[i] - cut * minimum[i] / totalMinimum);
    }
  } else if (free > 0 && totalGrow > 0) {
    // Spare room of 60 with grow values 1 and 2 adds 20 and 40. A fixed-width child that has a
    // grow value widens too. When no child grows, the room stays empty.
    for (std::size_t i = 0; i < n.children.size(); ++i) {
      const Node& c = n.children[i];
      widths[i] += free * effectiveGrow(c, c.style.width.fill()) / totalGrow;
    }
  }
  return widths;
}

// Fits a column into a known height, for columns that do not scroll. stackHeight answers the other
// question, how tall the column would like to be, and counts filling children and scroll views at
// their content height, while here they start from 0.
std::vector<float> LayoutEngine::columnHeights(Node& n, float innerWidth, float innerHeight) {
  std::vector<float> heights(n.children.size(), 0);
  float used = n.children.empty() ? 0 : n.style.spacing * static_cast<float>(n.children.size() - 1);
  float totalGrow = 0;
  std::vector<float> grows(n.children.size(), 0);
  for (std::size_t i = 0; i < n.children.size(); ++i) {
    Node& c = n.children[i];
    // A scroll view with no height of its own takes the room that is left: that is what it is for.
    const bool fills = c.style.height.fill() || (c.style.height.mode == Extent::Mode::Content &&
                                                 c.widget->kind() == WidgetKind::Scroll);
    if (c.style.height.fixed())
      heights[i] = c.style.height.points;
    else if (!fills)
      heights[i] = heightAt(c, childWidthIn(c, innerWidth));
    grows[i] = effectiveGrow(c, fills);
    totalGrow += grows[i];
    used += heights[i];
  }
  const float free = innerHeight - used;
  if (free > 0 && totalGrow > 0) {
    // Spare room of 100 with grow values 1 and 3 adds 25 and 75.
    for (std::size_t i = 0; i < n.children.size(); ++i) heights[i] += free * grows[i] / totalGrow;
  } else if (free < 0) {
    // A column taller than its box: the flexible children give way (a list inside one then
    // scrolls), the others keep their height.
    float flexible = 0;
    for (std::size_t i = 0; i < heights.size(); ++i)
      if (grows[i] > 0) flexible += heights[i];
    if (flexible > 0) {
      // Filling children are still at 0 here, so the cut falls on children that have both a grow
      // value and a height. A shortage of 30 against heights of 60 and 40 takes 18 and 12. If they
      // cannot cover it, the column overflows and the clip cuts it off.
      const float cut = std::min(-free, flexible);
      for (std::size_t i = 0; i < heights.size(); ++i)
        if (grows[i] > 0) heights[i] -= cut * heights[i] / flexible;
    }
  }
  return heights;
}

float LayoutEngine::stackHeight(Node& n, float innerWidth) {
  if (n.children.empty()) return 0;
  switch (n.style.layout) {
    case Arrange::Vertical: {
      float total = n.style.spacing * static_cast<float>(n.children.size() - 1);
      for (auto& c : n.children)
        total += c.style.height.fixed() ? c.style.height.points : heightAt(c, childWidthIn(c, innerWidth));
      return total;
    }
    case Arrange::Horizontal: {
      // The shrink choice has to match the one in arrangeChildren, or heights would be measured at
      // widths the children do not get.
      const auto widths = rowWidths(n, innerWidth, !scrollsAlong(n, Arrange::Horizontal));
      float tallest = 0;
      for (std::size_t i = 0; i < n.children.size(); ++i) {
        Node& c = n.children[i];
        tallest = std::max(tallest, c.style.height.fixed() ? c.style.height.points : heightAt(c, widths[i]));
      }
      return tallest;
    }
    case Arrange::Grid: {
      float total = 0;
      bool first = true;
      for (float row : gridRowHeights(n, innerWidth)) {
        // Rows of 20, 0 and 30 with spacing 5 come to 55, with one gap instead of two.
        if (row <= 0) continue;
        total += row + (first ? 0 : n.style.spacing);
        first = false;
      }
      return total;
    }
    case Arrange::Overlay: {
      float tallest = 0;
      for (auto& c : n.children)
        tallest = std::max(tallest, c.style.height.fixed() ? c.style.height.points
                                                           : heightAt(c, childWidthIn(c, innerWidth)));
      return tallest;
    }
  }
  return 0;
}

// The height the node wants at this outer width, padding included. The cache holds one width at a
// time, so asking for another width measures again and replaces it. The exact comparison does no
// harm: a width that differs by rounding just costs another measurement.
float LayoutEngine::heightAt(Node& n, float width) {
  if (n.style.height.fixed()) return n.style.height.points;
  if (n.heightCacheWidth == width) return n.heightCache;
  const Insets pad = paddingOf(n, width);
  const float inner = std::max(0.0f, width - pad.horizontal() - checkRoom(n));
  float content = 0;
  switch (n.widget->kind()) {
    case WidgetKind::Progress:
      content = metrics::progressHeight;
      break;
    case WidgetKind::Image: {
      const auto& picture = static_cast<const Image&>(*n.widget).picture();
      // The picture fills the inner width and keeps its proportions: 200 by 100 in an inner width
      // of 80 is 40 tall.
      if (picture && !picture->empty())
        content = inner * static_cast<float>(picture->height) / static_cast<float>(picture->width);
      break;
    }
    case WidgetKind::Paged:
      // As tall as the tallest page that was built, so during a slide the neighbouring page counts
      // as well.
      for (auto& page : n.children) content = std::max(content, heightAt(page, inner));
      break;
    default:
      break;
  }
  if (n.widget->kind() != WidgetKind::Paged) {
    float text = 0;
    if (!n.label.empty()) {
      const auto lines =
          measurer_.wrap(n.label, n.style.fontSize, n.style.bold,
                         n.widget->kind() == WidgetKind::Input ? -1 : std::max(0.0f, inner - leadOf(n)));
      // An input is one line tall whatever its text holds.
      text = static_cast<float>(n.widget->kind() == WidgetKind::Input ? 1 : lines.size()) *
             measurer_.lineHeight(n.style.fontSize, n.style.bold);
    }
    const float stack = stackHeight(n, inner);
    // Label and children lie beside or over each other, not one below the other, so the tallest
    // part decides.
    content = std::max({content, text, stack});
  }
  if (n.widget->kind() == WidgetKind::Toggle && isLone(*n.widget))
    content = std::max(content, metrics::checkBox);
  n.heightCacheWidth = width;
  n.heightCache = std::max(minHeightOf(n), content + pad.vertical());
  return n.heightCache;
}

// Settles alignment, text area and lines. The node's own alignment comes first, then the parent's,
// then the default for its kind.
void LayoutEngine::arrangeLabel(Node& n, Rect inner, std::optional<Align> inheritedAlign) {
  const WidgetKind kind = n.widget->kind();
  if (n.style.align)
    n.textAlign = *n.style.align;
  else if (inheritedAlign)
    n.textAlign = *inheritedAlign;
  else
    n.textAlign = (kind == WidgetKind::Button || (kind == WidgetKind::Toggle && !isLone(*n.widget)))
                      ? Align::Center
                      : Align::Start;
  // An input follows its own alignment alone, so a centred parent does not centre what is typed in
  // it.
  if (kind == WidgetKind::Input) n.textAlign = n.style.align.value_or(Align::Start);
  Rect area = inner;
  if (isLone(*n.widget)) {
    area.x += checkRoom(n);
    area.w = std::max(0.0f, area.w - checkRoom(n));
  }
  if (const float lead = leadOf(n); lead > 0) {
    area.x += lead;
    area.w = std::max(0.0f, area.w - lead);
  }
  // Set before the check for an empty label, so the node has a text area even when there are no
  // lines.
  n.textArea = area;
  if (n.label.empty()) return;
  n.lines = measurer_.wrap(n.label, n.style.fontSize, n.style.bold, kind == WidgetKind::Input ? -1 : area.w);
}

// Gives the node its box and then places its subtree. The clip is what is left of the box after
// the clips of its ancestors, so a part scrolled out of view can neither be hit nor pass a larger
// clip on to its children.
void LayoutEngine::arrange(Node& n, Rect box, Rect clip, std::optional<Align> inheritedAlign) {
  n.box = box;
  n.clip = clip.intersect(box);
  // The real width is passed, as in heightAt, so that a narrow button gets the same reduced
  // padding in both.
  const Insets pad = paddingOf(n, box.w);
  Rect inner = box.inset(pad);
  arrangeLabel(n, inner, inheritedAlign);
  if (n.widget->kind() == WidgetKind::Toggle && isLone(*n.widget)) {
    // arrangeLabel moved just its own text area past the check box; the children need the same
    // shift.
    inner.x += checkRoom(n);
    inner.w = std::max(0.0f, inner.w - checkRoom(n));
  }
  if (n.widget->kind() == WidgetKind::Toggle && !n.lines.empty() && !n.children.empty()) {
    // A label first, then what the toggle holds.
    float widest = 0;
    for (const auto& line : n.lines) widest = std::max(widest, line.width);
    // With an inner width of 100, a widest line of 60 and spacing 4, the children start 64 in and
    // have 36 left.
    inner.x += widest + n.style.spacing;
    inner.w = std::max(0.0f, inner.w - widest - n.style.spacing);
  }
  arrangeChildren(n, inner, n.clip);
}

void LayoutEngine::arrangeChildren(Node& n, Rect inner, Rect clip) {
  if (n.children.empty()) return;
  // Children line up at the start unless the layout says otherwise: a button holding a card of
  // rows is a card, not a label. A button's row of icon and label sits in its middle, though.
  const Align cross = n.style.align.value_or(
      centresContent(n) && n.style.layout == Arrange::Horizontal ? Align::Center : Align::Start);
  // Just the node's own alignment goes down, not one it was given, so an alignment reaches the
  // labels of direct children and stops there.
  const std::optional<Align> passed = n.style.align;

  if (n.widget->kind() == WidgetKind::Paged) {
    const auto& paged = static_cast<const PagedView&>(*n.widget);
    const float offset = pageOffset ? pageOffset(paged) : 0.0f;
    for (auto& page : n.children) {
      // The page numbers are made signed before subtracting, since the previous page has to give
      // -1. With page 2 current, offset 0.25 and an inner width of 400, page 2 starts at 100 and
      // page 1 at -300.
      const float shift = static_cast<float>(static_cast<long>(page.page) - static_cast<long>(paged.page()));
      Rect box{inner.x + (shift + offset) * inner.w, inner.y,
               page.style.width.fixed() ? page.style.width.points : inner.w,
               page.style.height.fixed() ? page.style.height.points : inner.h};
      arrange(page, box, clip, passed);
    }
    return;
  }

  const bool scrolls = n.widget->kind() == WidgetKind::Scroll;
  switch (n.style.layout) {
    case Arrange::Vertical: {
      std::vector<float> heights;
      float total = 0;
      if (scrolls) {
        // In a scroll view the children keep the full height they ask for; fitting them to the box
        // would leave nothing to scroll.
        heights.reserve(n.children.size());
        for (auto& c : n.children)
          heights.push_back(c.style.height.fixed() ? c.style.height.points
                                                   : heightAt(c, childWidthIn(c, inner.w)));
      } else {
        heights = columnHeights(n, inner.w, inner.h);
      }
      total = std::accumulate(heights.begin(), heights.end(), 0.0f) +
              n.style.spacing * static_cast<float>(n.children.size() - 1);
      float y = inner.y;
      if (scrolls) {
        // The position is a fraction of the hidden length: 500 of content in a box of 200 has a
        // range of 300, and position 0.5 moves the children up by 150. Content that fits has a
        // range of 0 and stays put.
        n.scrollRange = std::max(0.0f, total - inner.h);
        const float position = std::clamp(static_cast<const ScrollView&>(*n.widget).position(), 0.0f, 1.0f);
        n.scrollOffset = position * n.scrollRange;
        y -= n.scrollOffset;
      } else if (centresContent(n) && total < inner.h) {
        y += (inner.h - total) / 2;
      }
      for (std::size_t i = 0; i < n.children.size(); ++i) {
        Node& c = n.children[i];
        const float w = childWidthIn(c, inner.w);
        const float x = inner.x + alignOffset(cross, inner.w - w);
        arrange(c, {x, y, w, heights[i]}, clip, passed);
        y += heights[i] + n.style.spacing;
      }
      break;
    }
    case Arrange::Horizontal: {
      const auto widths = rowWidths(n, inner.w, !scrolls);
      const float total = std::accumulate(widths.begin(), widths.end(), 0.0f) +
                          n.style.spacing * static_cast<float>(n.children.size() - 1);
      float x = inner.x;
      if (scrolls) {
        // The same rule as for a column, with position 0 showing the left end of the row.
        n.scrollRange = std::max(0.0f, total - inner.w);
        const float position = std::clamp(static_cast<const ScrollView&>(*n.widget).position(), 0.0f, 1.0f);
        n.scrollOffset = position * n.scrollRange;
        x -= n.scrollOffset;
      } else if (centresContent(n) && total < inner.w) {
        x += (inner.w - total) / 2;
      }
      for (std::size_t i = 0; i < n.children.size(); ++i) {
        Node& c = n.children[i];
        // A filling child takes the whole height of the row; one sized by its content keeps its
        // own height and is aligned within the row.
        float h = inner.h;
        if (c.style.height.fixed())
          h = c.style.height.points;
        else if (!c.style.height.fill())
          h = heightAt(c, widths[i]);
        const float y = inner.y + alignOffset(cross, inner.h - h);
        arrange(c, {x, y, widths[i], h}, clip, passed);
        x += widths[i] + n.style.spacing;
      }
      break;
    }
    case Arrange::Grid: {
      // Children sit in their cells by the grid's alignment, across and down the row.
      const auto heights = gridRowHeights(n, inner.w);
      std::vector<float> tops(heights.size(), inner.y);
      float y = inner.y;
      for (std::size_t r = 0; r < heights.size(); ++r) {
        tops[r] = y;
        // An empty row does not move the next one down, matching the total in stackHeight. Rows of
        // 20, 0 and 30 with spacing 5 start at 0, 25 and 25.
        if (heights[r] > 0) y += heights[r] + n.style.spacing;
      }
      const auto columns = gridColumns(n, inner.x, inner.w);
      for (auto& c : n.children) {
        const auto row = static_cast<std::size_t>(c.style.cellRow);
        const Rect cell = gridCell(c, columns);
        const float w = c.style.width.fixed() ? c.style.width.points : cell.w;
        float h = heights[row];
        if (c.style.height.fixed())
          h = c.style.height.points;
        else if (!c.style.height.fill())
          h = heightAt(c, w);
        arrange(
            c,
            {cell.x + alignOffset(cross, cell.w - w), tops[row] + alignOffset(cross, heights[row] - h), w, h},
            clip, passed);
      }
      break;
    }
    case Arrange::Overlay: {
      // The children share one box and are placed independently. Where they overlap, hitInto finds
      // the later one first.
      for (auto& c : n.children) {
        const float w = childWidthIn(c, inner.w);
        float h = inner.h;
        if (c.style.height.fixed())
          h = c.style.height.points;
        else if (!c.style.height.fill())
          h = heightAt(c, w);
        arrange(c,
                {inner.x + alignOffset(cross, inner.w - w), inner.y + alignOffset(cross, inner.h - h), w, h},
                clip, passed);
      }
      break;
    }
  }
}

// Lays out one lifted widget as a layer on top of those already in the frame. Window or screen
// children found inside it are added to `lifted` for the caller to handle. A widget styled as both
// is treated as a window.
void LayoutEngine::layOutLifted(LaidOutFrame& frame, Widget& widget, std::vector<Widget*>& lifted) {
  Layer layer;
  layer.root = build(widget, lifted);
  Node& n = layer.root;
  const Rect area = frame.area;
  if (n.style.window) {
    layer.kind = Layer::Kind::Window;
    if (!n.style.background) n.style.background = palette::windowBackground;
    // A radius of 0 may mean that none was given, so the raw style is asked; a window that sets 0
    // itself keeps its square corners.
    if (n.style.radius == 0 && !widget.style().contains("radius")) n.style.radius = metrics::windowRadius;
    const float maxW = std::max(0.0f, area.w - 2 * metrics::windowMargin);
    // A fixed width is used as given, even if it is wider than the area. A filling window takes
    // the room between the margins, and others stop at windowMaxWidth.
    const float w = n.style.width.fixed()
                        ? n.style.width.points
                        : (n.style.width.fill() ? maxW : std::min(maxW, metrics::windowMaxWidth));
    const float maxH = std::max(0.0f, area.h - 2 * metrics::windowMargin);
    // Needs the width first. Content taller than the room between the margins is held to it, and
    // arrange then makes the flexible children give way.
    const float h = n.style.height.fixed() ? n.style.height.points
                                           : (n.style.height.fill() ? maxH : std::min(maxH, heightAt(n, w)));
    arrange(n, {area.x + (area.w - w) / 2, area.y + (area.h - h) / 2, w, h}, area, std::nullopt);
  } else {
    layer.kind = Layer::Kind::Screen;
    // A page of the hub hides what is beneath it, so it needs a colour of its own.
    if (!n.style.background) n.style.background = frame.background;
    arrange(n, area, area, std::nullopt);
  }
  frame.layers.push_back(std::move(layer));
}

LaidOutFrame LayoutEngine::layout(Widget& root, float width, float height) {
  LaidOutFrame frame;
  frame.area = {0, 0, width, height};
  std::vector<Widget*> lifted;
  Layer base;
  base.root = build(root, lifted);
  // Read before the lifted widgets are laid out, since screens without a colour of their own fall
  // back to it.
  frame.background = base.root.style.background.value_or(palette::screenBackground);
  base.root.style.background.reset();  // painted as the frame's background
  arrange(base.root, frame.area, frame.area, std::nullopt);
  frame.layers.push_back(std::move(base));

  // Pages of the hub go above the screen, windows above everything; each may lift more of its own.
  std::vector<Widget*> windows;
  // Counted by index because layOutLifted can append to this same list, which would invalidate
  // iterators. Screens found inside screens are reached in this way too.
  for (std::size_t i = 0; i < lifted.size(); ++i) {
    Widget* w = lifted[i];
    if (readStyle(w->style()).window) {
      windows.push_back(w);
      continue;
    }
    layOutLifted(frame, *w, lifted);
  }
  for (std::size_t i = 0; i < windows.size(); ++i) {
    // What a window lifts, be it a window or a screen, joins the end of the queue and so lies
    // above the windows already waiting.
    std::vector<Widget*> nested;
    layOutLifted(frame, *windows[i], nested);
    for (Widget* w : nested) windows.push_back(w);
  }
  return frame;
}

// Puts another widget tree over the whole area of a frame that layout has already filled. An
// inactive root adds no layer. A passive overlay is skipped by inputLayer, so input goes to the
// layer beneath.
void LayoutEngine::addOverlay(LaidOutFrame& frame, Widget& root, bool passive) {
  if (!root.active()) return;
  std::vector<Widget*> lifted;  // an overlay keeps its windows inside itself
  Layer layer;
  layer.kind = Layer::Kind::Overlay;
  layer.passive = passive;
  layer.root = build(root, lifted);
  arrange(layer.root, frame.area, frame.area, std::nullopt);
  frame.layers.push_back(std::move(layer));
}

namespace {

// Collects the nodes under the point from the outermost to the innermost. Children are tried last
// to first, and the first one hit ends the search, so siblings that overlap it get nothing. A node
// counts as hit even when none of its children is.
bool hitInto(const Node& n, float x, float y, std::vector<const Node*>& path) {
  if (!n.clip.contains(x, y)) return false;
  path.push_back(&n);
  for (auto it = n.children.rbegin(); it != n.children.rend(); ++it)
    if (hitInto(*it, x, y, path)) return true;
  return true;
}

}  // namespace

// The topmost layer that is not passive takes the input alone. A point beside an open window thus
// gives an empty path instead of reaching the screen below. Null when there is no such layer.
const Layer* LaidOutFrame::inputLayer() const {
  for (auto it = layers.rbegin(); it != layers.rend(); ++it)
    if (!it->passive) return &*it;
  return nullptr;
}

// The pointers lead into this frame's own nodes, so they must not be used after the frame is
// changed or destroyed.
std::vector<const Node*> LaidOutFrame::hitPath(float x, float y) const {
  std::vector<const Node*> path;
  if (const Layer* layer = inputLayer()) hitInto(layer->root, x, y, path);
  return path;
}

}  // namespace pv::desktop
