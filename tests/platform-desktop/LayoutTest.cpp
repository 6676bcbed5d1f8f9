/*
 * Checks how widget trees become boxes: text wrapping, style reading, then the layout engine's
 * stacks, grids, rows, overlays, scroll views, layers and pages. A test adds widgets with JSON
 * styles under the fixture's root, calls run() with a screen size, and looks up the resulting
 * nodes by widget name. The measurer gives fixed character widths, so the expected boxes can be
 * worked out by hand. A frame is a snapshot: later changes to the widgets show only after another
 * run().
 */
#include <gtest/gtest.h>

#include "platform-desktop/painter/Layout.h"
#include "platform-desktop/painter/TextWrap.h"

namespace pv::desktop {
namespace {

using nlohmann::json;

// Every character is half the font size wide; a line is 1.25 font sizes tall.
class FixedMeasurer : public TextMeasurer {
 public:
  std::vector<Line> wrap(std::string_view text, float fontSize, bool, float maxWidth) override {
    return wrapByAdvance(text, maxWidth, [fontSize](char32_t) { return fontSize / 2; });
  }
  float lineHeight(float fontSize, bool) override { return fontSize * 1.25f; }
};

// Creates a widget of type W under the parent and replaces its whole style. The parent owns it;
// the returned pointer is for further setup.
template <typename W = Panel>
W* add(Widget& parent, std::string name, json style = json::object()) {
  auto* w = static_cast<W*>(parent.addChild(std::make_unique<W>(std::move(name))));
  w->style() = std::move(style);
  return w;
}

// Searches depth first, a node before its children, so the first of several equal names wins. The
// pointer leads into the given tree and lives no longer than it does.
const Node* findNode(const Node& n, std::string_view name) {
  if (n.widget->name() == name) return &n;
  for (const auto& c : n.children)
    if (const Node* found = findNode(c, name)) return found;
  return nullptr;
}

// Throws when no layer holds the name, which also lets a test assert that a widget was not laid
// out. The reference points into the frame: keep the frame in a variable, and look nodes up again
// after assigning a new one.
const Node& nodeIn(const LaidOutFrame& frame, std::string_view name) {
  for (const auto& layer : frame.layers)
    if (const Node* n = findNode(layer.root, name)) return *n;
  throw std::runtime_error("no node " + std::string(name));
}

class LayoutTest : public ::testing::Test {
 protected:
  LaidOutFrame run(float w = 540, float h = 960) { return engine.layout(root, w, h); }

  FixedMeasurer measurer;
  // The engine is built from the measurer, which must therefore be declared above it.
  LayoutEngine engine{measurer};
  // Without a style of its own the root is a vertical stack with no padding, starting at 0, 0.
  Panel root{"Root"};
};

TEST(TextWrapTest, BreaksAtSpacesThenInsideWords) {
  const auto ten = [](char32_t) { return 10.0f; };
  struct Case {
    std::string text;
    float width;
    std::vector<std::string> lines;
  };
  // At 10 per character "hello world" needs 110, so it breaks at 100 and just fits at 110. A
  // negative width means no limit. Spaces at a break or at the end are dropped, an empty text
  // still gives one line, and ₹ counts as one character despite its three bytes.
  const std::vector<Case> cases{
      {"hello world", 100, {"hello", "world"}}, {"hello world", 110, {"hello world"}},
      {"hello world", -1, {"hello world"}},     {"a  b", 10, {"a", "b"}},
      {"abcdefgh", 30, {"abc", "def", "gh"}},   {"one\ntwo three", 60, {"one", "two", "three"}},
      {"trailing   ", 200, {"trailing"}},       {"", 50, {""}},
      {"₹500 won", 40, {"₹500", "won"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> got;
    for (const auto& line : wrapByAdvance(c.text, c.width, ten)) got.emplace_back(line.text);
    EXPECT_EQ(got, c.lines) << "\"" << c.text << "\" in " << c.width;
  }
  const auto lines = wrapByAdvance("ab cd", -1, ten);
  EXPECT_FLOAT_EQ(lines[0].width, 50);
}

TEST(TextWrapTest, BrokenUtf8StillMeasures) {
  std::size_t at = 0;
  const std::string broken = "\xE2\x82";
  // A sequence cut short yields the replacement character and moves on by a single byte, so a
  // reader looping over broken text still reaches its end.
  EXPECT_EQ(nextCodePoint(broken, at), U'\uFFFD');
  EXPECT_EQ(at, 1u);
  at = 0;
  EXPECT_EQ(nextCodePoint("\xE2\x82\xB9", at), U'\u20B9');
  EXPECT_EQ(at, 3u);
}

TEST(StyleTest, ReadsEveryMemberAndReportsBadOnes) {
  const json style = {
      {"layout", "horizontal"},  {"width", 120},   {"height", "fill"},  {"grow", 2},
      {"padding", {1, 2, 3, 4}}, {"spacing", 6},   {"align", "center"}, {"background", "#FF8000"},
      {"border", {0, 0, 1}},     {"radius", 12},   {"fontSize", 24},    {"bold", true},
      {"window", true},          {"screen", false}};
  std::vector<std::string> problems;
  const WidgetStyle s = readStyle(style, &problems);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(s.layout, Arrange::Horizontal);
  EXPECT_TRUE(s.width.fixed());
  EXPECT_FLOAT_EQ(s.width.points, 120);
  EXPECT_TRUE(s.height.fill());
  EXPECT_FLOAT_EQ(s.grow, 2);
  EXPECT_EQ(*s.padding, (Insets{1, 2, 3, 4}));
  EXPECT_EQ(s.align, Align::Center);
  // Hex pairs are divided by 255: 80 is 128, hence 128/255. With no fourth pair the colour is
  // opaque.
  EXPECT_EQ(*s.background, (Color{1, 128.0f / 255, 0, 1}));
  EXPECT_EQ(*s.border, (Color{0, 0, 1, 1}));
  EXPECT_FLOAT_EQ(s.radius, 12);
  EXPECT_FLOAT_EQ(s.fontSize, 24);
  EXPECT_TRUE(s.bold);
  EXPECT_TRUE(s.window);

  const WidgetStyle bad = readStyle(
      {{"width", "wide"}, {"padding", {1, 2}}, {"background", "#12"}, {"align", "middle"}}, &problems);
  // The list was empty after the first style, so these are the four mistakes of the second: each
  // bad member is reported once and keeps its default. Padding given as a list of two is one of
  // them.
  EXPECT_EQ(problems.size(), 4u);
  EXPECT_EQ(bad.width.mode, Extent::Mode::Content);
  EXPECT_FALSE(bad.padding);
  EXPECT_FALSE(bad.background);
}

TEST(StyleTest, ColourForms) {
  struct Case {
    json value;
    std::optional<Color> expected;
  };
  // Lists hold fractions, clamped to the range 0 to 1, so {2, -1, 0} becomes {1, 0, 0}. Hex text
  // may carry alpha as a fourth pair. Colour names, bad digits, short lists and bare numbers give
  // no colour.
  const std::vector<Case> cases{
      {"#000000", Color{0, 0, 0, 1}},
      {"#ffffff80", Color{1, 1, 1, 128.0f / 255}},
      {json::array({0.5, 0.25, 1}), Color{0.5f, 0.25f, 1, 1}},
      {json::array({0, 0, 0, 0.5}), Color{0, 0, 0, 0.5f}},
      {json::array({2, -1, 0}), Color{1, 0, 0, 1}},
      {"red", std::nullopt},
      {"#GG0000", std::nullopt},
      {json::array({1, 1}), std::nullopt},
      {42, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(readColor(c.value), c.expected) << c.value.dump();
}

TEST(StyleTest, GridMembersAndTheirMistakes) {
  std::vector<std::string> problems;
  const WidgetStyle grid = readStyle({{"layout", "grid"}, {"columns", {2, 1, 2}}}, &problems);
  EXPECT_EQ(grid.layout, Arrange::Grid);
  EXPECT_EQ(grid.columns, (std::vector<float>{2, 1, 2}));
  // A plain number means that many columns of equal weight, while a list gives the weights
  // themselves. The problem list may be left out.
  EXPECT_EQ(readStyle({{"columns", 3}}).columns, (std::vector<float>{1, 1, 1}));
  const WidgetStyle cell = readStyle({{"cell", {2, 1}}, {"span", 2}}, &problems);
  // A cell is given as row first, then column, both counted from zero.
  EXPECT_EQ(cell.cellRow, 2);
  EXPECT_EQ(cell.cellColumn, 1);
  EXPECT_EQ(cell.span, 2);
  EXPECT_TRUE(problems.empty());

  // Each of these is reported and leaves the default: no negative, fractional or endless cells.
  const std::vector<json> mistakes{
      {{"columns", 0}},    {{"columns", {1, -1}}}, {{"columns", 100000}},   {{"cell", {1}}},
      {{"cell", {-1, 0}}}, {{"cell", {0.5, 1}}},   {{"cell", {100000, 0}}}, {{"span", 0}},
      {{"span", "all"}},   {{"layout", "table"}},
  };
  for (const auto& m : mistakes) {
    // Cleared for each case, since readStyle adds to the list and the count below is for one
    // mistake.
    problems.clear();
    const WidgetStyle s = readStyle(m, &problems);
    EXPECT_EQ(problems.size(), 1u) << m.dump();
    EXPECT_TRUE(s.columns.empty());
    EXPECT_EQ(s.cellRow, 0);
    EXPECT_EQ(s.cellColumn, 0);
    EXPECT_EQ(s.span, 1);
    EXPECT_EQ(s.layout, Arrange::Vertical);
  }
}

// A match card: a header across the top, two sides with a narrow middle, a footer across.
TEST_F(LayoutTest, GridPlacesChildrenInCellsWhateverTheirOrder) {
  // The weights 2, 1 and 2 share what spacing leaves: 280 / 5 = 56 per unit. The columns therefore
  // start at 10, 10 + 112 + 10 = 132 and 132 + 56 + 10 = 198.
  auto* card = add(
      root, "Card",
      {{"layout", "grid"}, {"columns", {2, 1, 2}}, {"padding", 10}, {"spacing", 10}, {"align", "center"}});
  auto text = [&](const char* name, const char* value, json style) {
    add<Text>(*card, name, std::move(style))->setText(value);
  };
  text("Footer", "later", {{"cell", {3, 0}}, {"span", 3}});
  text("Left", "Home", {{"cell", {2, 0}}});
  text("Right", "Away", {{"cell", {2, 2}}});
  add(*card, "LeftPicture", {{"cell", {1, 0}}, {"width", 40}, {"height", 40}});
  add(*card, "RightPicture", {{"cell", {1, 2}}, {"width", 40}, {"height", 40}});
  text("Versus", "vs", {{"cell", {1, 1}}});
  text("Header", "T20", {{"cell", {0, 0}}, {"span", 3}});
  text("Empty", "", {{"cell", {4, 0}}});  // a row with nothing in it takes no room
  const auto frame = run(320, 800);

  // Inner width 300, 20 of it spacing: columns of 112, 56 and 112.
  EXPECT_EQ(nodeIn(frame, "Header").box, (Rect{10, 10, 300, 22.5f}));
  // The pictures are centred in their 112 wide columns: (112 - 40) / 2 = 36. Their row starts
  // below the header, at 10 + 22.5 + 10 = 42.5.
  EXPECT_EQ(nodeIn(frame, "LeftPicture").box, (Rect{10 + 36, 42.5f, 40, 40}));
  EXPECT_EQ(nodeIn(frame, "RightPicture").box, (Rect{198 + 36, 42.5f, 40, 40}));
  // The narrow middle column; the text is centred down its row, beside the pictures.
  EXPECT_EQ(nodeIn(frame, "Versus").box, (Rect{132, 42.5f + 8.75f, 56, 22.5f}));
  // The picture row is as tall as its tallest cell, 40, so the next row starts at 42.5 + 40 + 10 =
  // 92.5.
  EXPECT_EQ(nodeIn(frame, "Left").box, (Rect{10, 92.5f, 112, 22.5f}));
  EXPECT_EQ(nodeIn(frame, "Right").box, (Rect{198, 92.5f, 112, 22.5f}));
  EXPECT_EQ(nodeIn(frame, "Footer").box, (Rect{10, 125, 300, 22.5f}));
  // Only the footer's height and the bottom padding follow 125: the empty row loses its spacing as
  // well as its height.
  EXPECT_FLOAT_EQ(nodeIn(frame, "Card").box.h, 125 + 22.5f + 10);
  EXPECT_EQ(nodeIn(frame, "Versus").textAlign, Align::Center);
}

TEST_F(LayoutTest, GridSizesToItsWidestCellAndKeepsStrayCellsInside) {
  // Inside a horizontal row the grid takes its natural width; straight under the root it would be
  // stretched to the full width.
  auto* row = add(root, "Row", {{"layout", "horizontal"}});
  auto* grid = add(*row, "Grid", {{"layout", "grid"}, {"columns", 2}, {"spacing", 4}});
  add(*grid, "Wide", {{"cell", {0, 0}}, {"width", 30}, {"height", 10}});
  add(*grid, "Narrow", {{"cell", {0, 1}}, {"width", 10}, {"height", 20}});
  // Past the last column and spanning beyond it: kept in the last column.
  add(*grid, "Stray", {{"cell", {1, 7}}, {"span", 5}, {"width", 5}, {"height", 5}});
  const auto frame = run(400, 800);
  // Two equal columns as wide as the widest child, and the spacing between them.
  EXPECT_FLOAT_EQ(nodeIn(frame, "Grid").box.w, 30 + 4 + 30);
  // The first row is as tall as Narrow, 20, and the second as tall as Stray, 5.
  EXPECT_FLOAT_EQ(nodeIn(frame, "Grid").box.h, 20 + 4 + 5);
  EXPECT_FLOAT_EQ(nodeIn(frame, "Narrow").box.x, 34);
  // Column 7 is pulled back to column 1, the last, which starts at 30 + 4 = 34.
  EXPECT_FLOAT_EQ(nodeIn(frame, "Stray").box.x, 34);
  EXPECT_FLOAT_EQ(nodeIn(frame, "Stray").box.y, 24);
}

TEST_F(LayoutTest, ATextHoldingAPictureShowsItBeforeTheLabel) {
  auto* captain = add<Text>(root, "Captain", {{"fontSize", 20}, {"spacing", 8}});
  captain->setText("C: Shubman Gill");  // 15 characters, 150 points at this size
  add(*captain, "Photo", {{"width", 40}, {"height", 40}});
  auto frame = run(400, 800);
  EXPECT_EQ(nodeIn(frame, "Photo").box, (Rect{0, 0, 40, 40}));
  const Node& text = nodeIn(frame, "Captain");
  // The label starts after the picture and the spacing: 40 + 8.
  EXPECT_FLOAT_EQ(text.textArea.x, 48);
  EXPECT_FLOAT_EQ(text.textArea.w, 400 - 48);
  ASSERT_EQ(text.lines.size(), 1u);
  // The single line needs just 25, so the picture sets the height.
  EXPECT_FLOAT_EQ(text.box.h, 40);

  // Where the room beside the picture is short the label wraps there, and the text grows to hold it.
  frame = run(48 + 100, 800);
  const Node& narrow = nodeIn(frame, "Captain");
  // "C: Shubman" is 10 characters and exactly fills the 100 left over, so "Gill" goes to a second
  // line; two lines of 25 outgrow the picture.
  EXPECT_EQ(narrow.lines.size(), 2u);
  EXPECT_FLOAT_EQ(narrow.box.h, 50);
}

TEST_F(LayoutTest, VerticalStackWithPaddingSpacingAndTheRestForTheList) {
  root.style() = {{"padding", 10}, {"spacing", 5}};
  add(root, "Header", {{"height", 60}});
  add<ScrollView>(root, "List");
  add(root, "Footer", {{"height", 80}});
  const auto frame = run();
  EXPECT_EQ(nodeIn(frame, "Header").box, (Rect{10, 10, 520, 60}));
  // The scroll view takes the rest without asking for it in its style: 960 less the padding, both
  // fixed heights and two spacings is 790.
  EXPECT_EQ(nodeIn(frame, "List").box, (Rect{10, 75, 520, 960 - 20 - 60 - 80 - 10}));
  EXPECT_EQ(nodeIn(frame, "Footer").box, (Rect{10, 960 - 10 - 80, 520, 80}));
}

TEST_F(LayoutTest, GrowSharesFreeSpaceAndInactiveWidgetsTakeNone) {
  add(root, "A", {{"grow", 1}});
  add(root, "Hidden", {{"height", 300}})->setActive(false);
  add(root, "B", {{"grow", 3}});
  add(root, "C", {{"height", "fill"}});
  const auto frame = run(100, 500);
  // Height "fill" weighs the same as grow 1, so the 500 is shared 1 : 3 : 1. The inactive 300 is
  // not subtracted, and the hidden widget gets no node at all.
  EXPECT_FLOAT_EQ(nodeIn(frame, "A").box.h, 100);
  EXPECT_FLOAT_EQ(nodeIn(frame, "B").box.h, 300);
  EXPECT_FLOAT_EQ(nodeIn(frame, "C").box.h, 100);
  EXPECT_FLOAT_EQ(nodeIn(frame, "C").box.y, 400);
  EXPECT_THROW(nodeIn(frame, "Hidden"), std::runtime_error);
}

TEST_F(LayoutTest, HorizontalRowFixedNaturalAndGrowing) {
  // The second and fourth padding values are the sides, leaving 400 - 40 = 360 for the row's
  // children.
  auto* row = add(root, "Row",
                  {{"layout", "horizontal"},
                   {"spacing", 10},
                   {"padding", {0, 20, 0, 20}},
                   {"height", 50},
                   {"align", "center"}});
  add(*row, "Icon", {{"width", 40}, {"height", 40}});
  auto* label = add<Text>(*row, "Label", {{"fontSize", 20}});
  label->setText("Wallet");
  add(*row, "Gap", {{"grow", 1}});
  auto* amount = add<Text>(*row, "Amount", {{"fontSize", 20}});
  amount->setText("₹250");
  const auto frame = run(400, 800);
  EXPECT_EQ(nodeIn(frame, "Icon").box, (Rect{20, 5, 40, 40}));
  EXPECT_FLOAT_EQ(nodeIn(frame, "Label").box.x, 70);
  EXPECT_FLOAT_EQ(nodeIn(frame, "Label").box.w, 60);
  EXPECT_FLOAT_EQ(nodeIn(frame, "Label").box.h, 25);
  EXPECT_FLOAT_EQ(nodeIn(frame, "Label").box.y, 12.5f);  // centred across the row
  EXPECT_FLOAT_EQ(nodeIn(frame, "Amount").box.right(), 380);
  // The gap gets what remains after the icon, both texts and three spacings of 10, which pushes
  // the amount to the right edge at 400 - 20 = 380.
  EXPECT_FLOAT_EQ(nodeIn(frame, "Gap").box.w, 360 - 40 - 60 - 40 - 30);
}

TEST_F(LayoutTest, TextsTooWideForARowShrinkAndWrap) {
  auto* row = add(root, "Row", {{"layout", "horizontal"}});
  add<Text>(*row, "Left", {{"fontSize", 20}})->setText("aaaa bbbb cccc");  // 140 wide
  add<Text>(*row, "Right", {{"fontSize", 20}})->setText("dddd eeee ffff");
  const auto frame = run(140, 500);
  const Node& left = nodeIn(frame, "Left");
  // Two equal texts of 140 have to share 140, so each gets 70. "aaaa bbbb" would need 90, which
  // puts one word on each line and makes the row 3 * 25 = 75 tall.
  EXPECT_FLOAT_EQ(left.box.w, 70);
  EXPECT_EQ(left.lines.size(), 3u);
  EXPECT_FLOAT_EQ(nodeIn(frame, "Row").box.h, 75);
}

TEST_F(LayoutTest, RowsShrinkAboveTheLongestWordFirst) {
  auto* row = add(root, "Row", {{"layout", "horizontal"}, {"spacing", 10}});
  add<Text>(*row, "Hint", {{"fontSize", 20}})->setText("one two three four");  // 180 wide, words of 50
  add<Button>(*row, "Settings", {{"fontSize", 20}})->setText("Settings");      // 80 + padding
  const auto frame = run(200, 500);
  const Node& hint = nodeIn(frame, "Hint");
  const Node& settings = nodeIn(frame, "Settings");
  // Texts give up width only down to their longest word while that is enough. The hint can go from
  // 180 to 50, "three" being its longest word, so the shortage is met without splitting
  // "Settings".
  EXPECT_EQ(settings.lines.size(), 1u) << "the button's word stays whole";
  EXPECT_GE(settings.textArea.w, 80);
  // The shrunken widths and the spacing fill the row exactly, with no overflow and no gap.
  EXPECT_FLOAT_EQ(hint.box.w + settings.box.w + 10, 200);
  EXPECT_GE(hint.box.w, 50);
  EXPECT_GT(hint.lines.size(), 1u);
}

TEST_F(LayoutTest, RoundingIsNoReasonToShrinkOrWrap) {
  // Widths are float sums taken in different orders when measuring and when arranging; a row a
  // hair too narrow by rounding keeps its texts whole.
  auto* row = add(root, "Row", {{"layout", "horizontal"}, {"spacing", 10}});
  add(*row, "Icon", {{"width", 100}, {"height", 20}});
  add<Text>(*row, "Amount", {{"fontSize", 20}})->setText("325");  // 30 wide
  // The row needs 100 + 10 + 30 = 140 and is 0.0001 short, which has to count as fitting.
  const auto frame = run(140 - 1e-4f, 500);
  EXPECT_FLOAT_EQ(nodeIn(frame, "Amount").box.w, 30);

  const auto ten = [](char32_t) { return 10.0f; };
  EXPECT_EQ(wrapByAdvance("325", 30 - 1e-4f, ten).size(), 1u);
  // The tolerance covers rounding and no more: a whole point short still breaks the word.
  EXPECT_EQ(wrapByAdvance("325", 29, ten).size(), 2u);
}

TEST_F(LayoutTest, NarrowButtonsGiveUpPaddingBeforeBreakingTheirLabel) {
  auto* button = add<Button>(root, "Menu", {{"width", 60}, {"height", 36}, {"fontSize", 20}});
  button->setText("Menu");  // 40 wide
  const auto frame = run(300, 500);
  const Node& n = nodeIn(frame, "Menu");
  EXPECT_EQ(n.lines.size(), 1u);
  // A 40 wide label in a 60 wide button leaves 10 on each side, so the padding shrinks to that and
  // the word stays whole.
  EXPECT_FLOAT_EQ(n.textArea.x, 10);
}

TEST_F(LayoutTest, AColumnTooTallShrinksItsFlexibleChildren) {
  add(root, "Top", {{"height", 100}});
  auto* body = add(root, "Body", {{"grow", 1}});
  for (int i = 0; i < 10; ++i) add(*body, "Row" + std::to_string(i), {{"height", 100}});
  add(root, "Nav", {{"height", 60}});
  const auto frame = run(300, 600);
  // The rows inside need 1000, but fixed heights are kept and the growing child takes the loss:
  // 600 - 100 - 60 = 440. The bar at the bottom stays on the screen.
  EXPECT_FLOAT_EQ(nodeIn(frame, "Body").box.h, 440);
  EXPECT_FLOAT_EQ(nodeIn(frame, "Nav").box.y, 540);
}

TEST_F(LayoutTest, AlignPlacesChildrenAcrossTheStackAndTextsFollowIt) {
  auto* column = add(root, "Column", {{"align", "center"}});
  add(*column, "Badge", {{"width", 100}, {"height", 20}});
  auto* title = add<Text>(*column, "Title", {{"fontSize", 20}});
  title->setText("abc");
  auto* right = add(root, "Right", {{"align", "end"}});
  add(*right, "Tag", {{"width", 50}, {"height", 10}});
  const auto frame = run(300, 600);
  EXPECT_FLOAT_EQ(nodeIn(frame, "Badge").box.x, 100);
  // A text with no width of its own spans the whole column, and the alignment moves its lines
  // instead of its box. The badge, with a fixed width, is itself moved to (300 - 100) / 2.
  EXPECT_EQ(nodeIn(frame, "Title").textAlign, Align::Center);
  EXPECT_FLOAT_EQ(nodeIn(frame, "Title").box.w, 300);
  EXPECT_FLOAT_EQ(nodeIn(frame, "Tag").box.x, 250);
}

TEST_F(LayoutTest, OverlayStacksChildrenOnTheSameBox) {
  auto* card = add(root, "Card", {{"layout", "overlay"}, {"height", 200}, {"align", "center"}});
  add(*card, "Back", {{"height", "fill"}});
  add(*card, "Middle", {{"width", 60}, {"height", 40}});
  const auto frame = run(300, 600);
  EXPECT_EQ(nodeIn(frame, "Back").box, (Rect{0, 0, 300, 200}));
  // In an overlay, alignment works in both directions: (300 - 60) / 2 = 120 and (200 - 40) / 2 =
  // 80.
  EXPECT_EQ(nodeIn(frame, "Middle").box, (Rect{120, 80, 60, 40}));
}

TEST_F(LayoutTest, ButtonsAreLargeEnoughForAThumbAndCentreTheirLabel) {
  auto* button = add<Button>(root, "Go", {{"fontSize", 20}});
  button->setText("Go");
  auto* iconButton = add<Button>(root, "Icon", {{"height", 60}, {"layout", "horizontal"}});
  add(*iconButton, "Glyph", {{"width", 24}, {"height", 24}});
  const auto frame = run(300, 600);
  const Node& go = nodeIn(frame, "Go");
  // One line is just 25 tall, so the minimum height decides.
  EXPECT_FLOAT_EQ(go.box.h, metrics::buttonMinHeight);
  EXPECT_EQ(go.textAlign, Align::Center);
  EXPECT_FLOAT_EQ(go.textArea.x, metrics::buttonPadding);
  // The glyph is centred in its button: (300 - 24) / 2 = 138 and (60 - 24) / 2 = 18. The 48 is the
  // height of the button above, so it has to change together with buttonMinHeight.
  EXPECT_EQ(nodeIn(frame, "Glyph").box, (Rect{138, 48 + 18, 24, 24}));
}

TEST_F(LayoutTest, ScrollViewsMoveTheirContentAndClipIt) {
  root.style() = {{"padding", 0}};
  add(root, "Top", {{"height", 100}});
  auto* list = add<ScrollView>(root, "List", {{"spacing", 10}});
  for (int i = 0; i < 5; ++i) add(*list, "Row" + std::to_string(i), {{"height", 100}});
  // The position is a fraction of the scroll range, 1 being the end, so it can be set before the
  // content has been measured.
  list->setPosition(1);
  add(root, "Bottom", {{"height", 100}});
  const auto frame = run(200, 500);
  const Node& l = nodeIn(frame, "List");
  EXPECT_FLOAT_EQ(l.box.h, 300);
  // Five rows of 100 and four spacings of 10 make 540, of which 300 fit; the other 240 is the
  // range.
  EXPECT_FLOAT_EQ(l.scrollRange, 540 - 300);
  EXPECT_FLOAT_EQ(nodeIn(frame, "Row4").box.bottom(), l.box.bottom());
  const Node& first = nodeIn(frame, "Row0");
  EXPECT_FLOAT_EQ(first.box.y, 100 - 240);
  // Rows scrolled out of view keep their node and their shifted box, but their visible part is
  // empty.
  EXPECT_TRUE(first.clip.empty());

  const auto path = frame.hitPath(50, 390);
  ASSERT_FALSE(path.empty());
  // A hit path runs from the outer widget inwards, so its last entry is the innermost widget at
  // the point.
  EXPECT_EQ(path.back()->widget->name(), "Row4");
  EXPECT_EQ(frame.hitPath(50, 450).back()->widget->name(), "Bottom");
}

TEST_F(LayoutTest, WindowsAndScreensAreLayersAboveTheScreen) {
  auto* dialog = add(root, "Dialog", {{"window", true}});
  auto* message = add<Text>(*dialog, "Message", {{"fontSize", 20}});
  message->setText("Saved");
  auto* page = add(root, "Page", {{"screen", true}});
  add<Button>(*page, "PageButton", {{"height", 50}});
  add<Button>(root, "Under", {{"height", 50}});
  const auto frame = run(540, 960);
  ASSERT_EQ(frame.layers.size(), 3u);
  // Layers are ordered by kind, not by position among the children: the dialog was added before
  // the page yet lies above it.
  EXPECT_EQ(frame.layers[0].kind, Layer::Kind::Base);
  EXPECT_EQ(frame.layers[1].kind, Layer::Kind::Screen);
  EXPECT_EQ(frame.layers[2].kind, Layer::Kind::Window);
  // The under button sits first in the screen's stack: the two lifted panels take no room there.
  EXPECT_FLOAT_EQ(nodeIn(frame, "Under").box.y, 0);
  EXPECT_EQ(frame.layers[1].root.box, frame.area);
  const Rect w = frame.layers[2].root.box;
  EXPECT_FLOAT_EQ(w.w, 540 - 2 * metrics::windowMargin);
  EXPECT_FLOAT_EQ(w.h, 25);
  EXPECT_FLOAT_EQ(w.x, (540 - w.w) / 2);
  EXPECT_FLOAT_EQ(w.y, (960 - w.h) / 2);
  // The dialog's style sets no background, so windows are given one.
  EXPECT_TRUE(frame.layers[2].root.style.background.has_value());

  // Only the top layer takes input; outside the window nothing is hit.
  EXPECT_TRUE(frame.hitPath(10, 10).empty());
  EXPECT_EQ(frame.hitPath(270, 480).back()->widget->name(), "Message");
  dialog->setActive(false);
  const auto withoutDialog = run(540, 960);
  // Page and Under both have a button at this point; the page's layer is now on top, so its button
  // gets the input.
  EXPECT_EQ(withoutDialog.hitPath(10, 10).back()->widget->name(), "PageButton");
}

TEST_F(LayoutTest, PagedViewsShowOnePageAndItsNeighbourWhileDragged) {
  auto* pages = add<PagedView>(root, "Banners", {{"height", 150}});
  for (int i = 0; i < 3; ++i) add(*pages, "Page" + std::to_string(i));
  pages->setPage(1, Notify::No);
  auto frame = run(300, 600);
  const Node& banners = nodeIn(frame, "Banners");
  // At rest just the current page is laid out, while pageCount still tells how many there are.
  ASSERT_EQ(banners.children.size(), 1u);
  EXPECT_EQ(banners.children[0].widget->name(), "Page1");
  EXPECT_EQ(banners.children[0].box, (Rect{0, 0, 300, 150}));
  EXPECT_EQ(banners.pageCount, 3u);

  // The offset is a fraction of the page width, negative to the left: -0.5 * 300 moves Page1 to
  // -150, and Page2 follows one page width later, at 150.
  engine.pageOffset = [](const PagedView&) { return -0.5f; };
  frame = run(300, 600);
  EXPECT_FLOAT_EQ(nodeIn(frame, "Page1").box.x, -150);
  EXPECT_FLOAT_EQ(nodeIn(frame, "Page2").box.x, 150);
}

TEST_F(LayoutTest, LoneTogglesMakeRoomForTheirCheckBox) {
  auto* terms = add<Toggle>(root, "Terms", {{"fontSize", 20}});
  terms->setText("I agree");
  const auto frame = run(300, 600);
  const Node& n = nodeIn(frame, "Terms");
  // The label's line is 25 tall, less than the minimum for a toggle, so the minimum applies.
  EXPECT_FLOAT_EQ(n.box.h, metrics::toggleMinHeight);
  EXPECT_FLOAT_EQ(n.textArea.x, metrics::checkBox + metrics::checkGap);
  EXPECT_EQ(n.textAlign, Align::Start);
}

TEST_F(LayoutTest, PicturesKeepTheirProportions) {
  // Layout uses just the picture's size, so no pixels are needed.
  auto picture = std::make_shared<Picture>();
  picture->width = 200;
  picture->height = 100;
  auto* banner = add<Image>(root, "Banner");
  banner->setPicture(picture);
  auto* icon = add<Image>(root, "Icon", {{"height", 30}});
  icon->setPicture(picture);
  const auto frame = run(300, 600);
  // The banner takes the full width of 300, and at 200 by 100 that gives a height of 150. A height
  // set in the style, as for the icon, takes precedence over the proportions.
  EXPECT_FLOAT_EQ(nodeIn(frame, "Banner").box.h, 150);
  EXPECT_FLOAT_EQ(nodeIn(frame, "Icon").box.h, 30);
}

}  // namespace
}  // namespace pv::desktop
