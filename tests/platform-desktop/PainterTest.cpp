/*
 * Puts the desktop painter through synthetic input and checks the results, first as events on the
 * widgets and later as pixels. The fixture holds a widget tree, an ImGui context, the fonts and
 * the painter; a test adds widgets, sets pointer or key state in ImGui's IO, then calls frame() so
 * that the painter sees it. A frame must have run before centre() can tell where a widget lies.
 * The last two tests do without the fixture: one draws into an SDL surface, the other reads back a
 * capture of a DesktopWindow.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdlrenderer.h>

#include "platform-desktop/painter/Fonts.h"
#include "platform-desktop/painter/Painter.h"
#include "platform-desktop/painter/Textures.h"
#include "platform-desktop/window/DesktopWindow.h"

namespace pv::desktop {
namespace {

using nlohmann::json;

// The parent owns the new widget, so the returned pointer holds only as long as the tree does. The
// style is replaced as a whole, not merged.
template <typename W = Panel>
W* add(Widget& parent, std::string name, json style = json::object()) {
  auto* w = static_cast<W*>(parent.addChild(std::make_unique<W>(std::move(name))));
  w->style() = std::move(style);
  return w;
}

class NoTextures : public PictureTextures {
 public:
  void* texture(const Picture&) override { return nullptr; }
};

// Indices into ImGui's KeysDown array; the fixture enters them in KeyMap, and a test presses a key
// by setting KeysDown at the same index.
constexpr int kEnter = 13;
constexpr int kTab = 9;

// The painter in an ImGui frame of a 540 x 960 display, driven by the pointer and keys a test sets.
class PainterTest : public ::testing::Test {
 protected:
  PainterTest() {
    context_ = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // Without a file name ImGui neither reads nor writes its settings file, so no state passes
    // from one run to the next.
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(540, 960);
    io.KeyMap[ImGuiKey_Enter] = kEnter;
    io.KeyMap[ImGuiKey_Tab] = kTab;
    fonts_ = std::make_unique<Fonts>();
    fonts_->prepare(1);
    painter_ = std::make_unique<Painter>(*fonts_, textures_);
    root.style() = {{"padding", 20}, {"spacing", 10}};
  }
  ~PainterTest() override {
    // The painter has to go while the ImGui context exists; left to the member's own destructor,
    // it would go only after this body.
    painter_.reset();
    ImGui::DestroyContext(context_);
  }

  // The fixed step of 1/60 s makes double-click times and glides depend on the number of frames
  // run, not on the speed of the machine.
  void frame() {
    ImGui::GetIO().DeltaTime = 1.0f / 60;
    ImGui::NewFrame();
    painter_->paint(root, {}, 1.0 / 60);
    ImGui::Render();
    painter_->deliver();
  }
  void pointer(float x, float y) { ImGui::GetIO().MousePos = ImVec2(x, y); }
  void down(bool pressed) { ImGui::GetIO().MouseDown[0] = pressed; }
  // Hover, press and release get a frame each, because ImGui samples the button once per
  // NewFrame(): a press and release set between two frames would go unseen.
  void click(float x, float y) {
    pointer(x, y);
    frame();
    down(true);
    frame();
    down(false);
    frame();
  }
  // The middle of a widget as the last frame laid it out.
  ImVec2 centre(const Widget& w) {
    // The widget may be in any layer, so they are all searched. The point is in layout
    // coordinates, which leave out the side margin of a wide display.
    for (const auto& layer : painter_->frame().layers)
      if (const Node* n = find(layer.root, &w))
        return ImVec2(n->box.x + n->box.w / 2, n->box.y + n->box.h / 2);
    throw std::runtime_error("not laid out: " + w.name());
  }
  static const Node* find(const Node& n, const Widget* w) {
    if (n.widget == w) return &n;
    for (const auto& c : n.children)
      if (const Node* found = find(c, w)) return found;
    return nullptr;
  }

  Panel root{"Root"};
  NoTextures textures_;
  ImGuiContext* context_;
  std::unique_ptr<Fonts> fonts_;
  std::unique_ptr<Painter> painter_;
};

TEST_F(PainterTest, AButtonTapsOnceWhenReleasedWhereItWasPressed) {
  auto* pay = add<Button>(root, "Pay", {{"height", 56}});
  pay->setText("Pay ₹50");
  int taps = 0;
  pay->on_tap.connect([&] { ++taps; });
  frame();
  const ImVec2 c = centre(*pay);
  click(c.x, c.y);
  EXPECT_EQ(taps, 1);

  // Pressed on the button, released far away: no tap.
  pointer(c.x, c.y);
  frame();
  down(true);
  frame();
  // With padding 20 and height 56 the button ends at y 76, so a release at y 700 is well clear of
  // it.
  pointer(c.x, 700);
  frame();
  down(false);
  frame();
  EXPECT_EQ(taps, 1);

  pay->setAvailable(false);
  click(c.x, c.y);
  EXPECT_EQ(taps, 1);
}

TEST_F(PainterTest, AWideWindowShowsTheScreenCentredAndTapsFindIt) {
  ImGui::GetIO().DisplaySize = ImVec2(1600, 960);
  auto* pay = add<Button>(root, "Pay", {{"height", 56}});
  int taps = 0;
  pay->on_tap.connect([&] { ++taps; });
  frame();
  EXPECT_FLOAT_EQ(painter_->frame().area.w, Painter::kPhoneHeight * Painter::kWidestAspect);
  const ImVec2 c = centre(*pay);
  // What the area leaves of the 1600 is split evenly between the sides. Layout x counts from the
  // area's left edge, so the display x to tap is margin + x.
  const float margin = (1600 - painter_->frame().area.w) / 2;
  click(c.x, c.y);  // where the layout's point would be without the margin: outside the screen
  EXPECT_EQ(taps, 0);
  click(margin + c.x, c.y);
  EXPECT_EQ(taps, 1);
}

TEST_F(PainterTest, DraggingAListScrollsItAndIsNoTap) {
  auto* list = add<ScrollView>(root, "List", {{"spacing", 8}});
  int taps = 0;
  std::vector<Button*> rows;
  // Twenty rows of 80 with 19 gaps of 8 come to 1752, more than the display's 960, so there is
  // something to scroll.
  for (int i = 0; i < 20; ++i) {
    auto* row = add<Button>(*list, "Row" + std::to_string(i), {{"height", 80}});
    row->on_tap.connect([&] { ++taps; });
    rows.push_back(row);
  }
  frame();
  const ImVec2 c = centre(*rows[2]);
  pointer(c.x, c.y);
  frame();
  down(true);
  frame();
  // Eleven frames with the button held, each after the first moving 30 further up. The release
  // follows directly, while the drag is still quick.
  for (float dy = 0; dy <= 300; dy += 30) {
    pointer(c.x, c.y - dy);
    frame();
  }
  down(false);
  frame();
  EXPECT_EQ(taps, 0);
  EXPECT_GT(list->position(), 0.1f);
  const float afterDrag = list->position();

  // The list glides on a little after a quick drag, then stops.
  for (int i = 0; i < 240; ++i) frame();
  EXPECT_GE(list->position(), afterDrag);
  const float settled = list->position();
  frame();
  EXPECT_FLOAT_EQ(list->position(), settled);

  // The wheel over the list scrolls it back up.
  pointer(c.x, 400);
  ImGui::GetIO().MouseWheel = 100;
  // However large the wheel step, the position must stop at exactly 0 and not pass it.
  frame();
  ImGui::GetIO().MouseWheel = 0;
  frame();
  EXPECT_FLOAT_EQ(list->position(), 0);
}

TEST_F(PainterTest, AWindowTakesTheTapsAndTheScreenBelowGetsNone) {
  auto* under = add<Button>(root, "Under", {{"height", 60}});
  auto* dialog = add(root, "Dialog", {{"window", true}});
  auto* ok = add<Button>(*dialog, "Ok");
  ok->setText("OK");
  int underTaps = 0, okTaps = 0;
  under->on_tap.connect([&] { ++underTaps; });
  ok->on_tap.connect([&] {
    ++okTaps;
    // Hides the window from its own button's handler; the next click on the lower button must then
    // get through.
    dialog->setActive(false);
  });
  frame();
  const ImVec2 u = centre(*under);
  click(u.x, u.y);
  EXPECT_EQ(underTaps, 0);
  const ImVec2 o = centre(*ok);
  click(o.x, o.y);
  EXPECT_EQ(okTaps, 1);
  click(u.x, u.y);
  EXPECT_EQ(underTaps, 1);
}

TEST_F(PainterTest, TypingGoesToTheFocusedInputAndEnterEndsTheEdit) {
  auto* phone = add<InputField>(root, "Phone");
  phone->setPlaceholder("Mobile number");
  std::vector<std::string> changes, ended;
  phone->on_value_changed.connect([&](const std::string& t) { changes.push_back(t); });
  phone->on_end_edit.connect([&](const std::string& t) { ended.push_back(t); });
  frame();
  const ImVec2 c = centre(*phone);
  click(c.x, c.y);
  EXPECT_EQ(painter_->focusedInput(), phone);
  ImGui::GetIO().AddInputCharactersUTF8("98765");
  frame();
  EXPECT_EQ(phone->text(), "98765");
  EXPECT_EQ(changes.back(), "98765");
  EXPECT_TRUE(ended.empty());

  // Down for one frame and up in the next makes a single key press, and the edit must end exactly
  // once for it.
  ImGui::GetIO().KeysDown[kEnter] = true;
  frame();
  ImGui::GetIO().KeysDown[kEnter] = false;
  frame();
  EXPECT_EQ(ended, std::vector<std::string>{"98765"});
  EXPECT_EQ(painter_->focusedInput(), nullptr);

  // Pressing a button while typing ends the edit, and the press is the button's tap too: the
  // number typed is in the input when the button's handler reads it. (Half a second first, so the
  // click on the input is no double click, which would select the word.)
  auto* send = add<Button>(root, "Send");
  send->setText("GET OTP");
  std::string sentWith;
  send->on_tap.connect([&] { sentWith = phone->text(); });
  frame();
  for (int i = 0; i < 30; ++i) frame();
  click(c.x, c.y);
  ImGui::GetIO().AddInputCharactersUTF8("4");
  frame();
  const ImVec2 s = centre(*send);
  click(s.x, s.y);
  EXPECT_EQ(ended.back(), "987654");
  EXPECT_EQ(sentWith, "987654");
}

TEST_F(PainterTest, TabMovesTheFocusToTheNextInput) {
  auto* name = add<InputField>(root, "Name");
  auto* email = add<InputField>(root, "Email");
  std::vector<std::string> endedName;
  name->on_end_edit.connect([&](const std::string& t) { endedName.push_back(t); });
  frame();
  const ImVec2 c = centre(*name);
  click(c.x, c.y);
  ImGui::GetIO().AddInputCharactersUTF8("Meera");
  frame();
  ImGui::GetIO().KeysDown[kTab] = true;
  frame();
  ImGui::GetIO().KeysDown[kTab] = false;
  frame();
  // The focus is checked three frames after the key went down, so the move need not be complete in
  // the frame of the press.
  frame();
  EXPECT_EQ(painter_->focusedInput(), email);
  EXPECT_EQ(endedName, std::vector<std::string>{"Meera"});
  ImGui::GetIO().AddInputCharactersUTF8("meera@pitchvale.test");
  frame();
  EXPECT_EQ(name->text(), "Meera");
  EXPECT_EQ(email->text(), "meera@pitchvale.test");
}

TEST_F(PainterTest, TogglesAndPagesAnswerThePerson) {
  auto* terms = add<Toggle>(root, "Terms");
  terms->setText("I accept the terms");
  std::vector<bool> values;
  terms->on_value_changed.connect([&](bool on) { values.push_back(on); });
  auto* banners = add<PagedView>(root, "Banners", {{"height", 200}});
  for (int i = 0; i < 3; ++i) add(*banners, "Banner" + std::to_string(i), {{"background", "#336699"}});
  std::vector<std::size_t> pages;
  banners->on_page_changed.connect([&](std::size_t p) { pages.push_back(p); });
  frame();

  const ImVec2 t = centre(*terms);
  click(t.x, t.y);
  // This press comes three frames, or 0.05 s, after the previous one, within ImGui's default
  // double-click time, and must still count as a toggle of its own.
  click(t.x, t.y);
  EXPECT_EQ(values, (std::vector<bool>{true, false}));

  // A swipe to the left turns to the next page; a short one does not.
  const ImVec2 b = centre(*banners);
  // Moves left by 20 a frame with the button held: a distance of 240 takes 13 frames, the first
  // without movement. The view itself stays put when its page turns, so b serves both swipes.
  const auto swipe = [&](float distance) {
    pointer(b.x, b.y);
    frame();
    down(true);
    frame();
    for (float dx = 0; dx <= distance; dx += 20) {
      pointer(b.x - dx, b.y);
      frame();
    }
    down(false);
    frame();
  };
  swipe(240);
  EXPECT_EQ(banners->page(), 1u);
  // Pages count from 0, and the turn is reported once, not in each frame of the swipe.
  EXPECT_EQ(pages, std::vector<std::size_t>{1});
  swipe(40);
  EXPECT_EQ(banners->page(), 1u);
  EXPECT_EQ(pages.size(), 1u);
}

TEST(FontsTest, TheFaceHasTheRupeeSign) {
  ImGuiContext* context = ImGui::CreateContext();
  Fonts fonts;
  fonts.prepare(1);
  for (float size : {14.0f, 18.0f, 40.0f, 60.0f})
    for (bool bold : {false, true}) {
      ImFont* font = fonts.pick(size, bold);
      ASSERT_NE(font, nullptr);
      // FindGlyph would return the fallback glyph for a missing character; this variant returns
      // null, so the check is able to fail.
      EXPECT_NE(font->FindGlyphNoFallback(0x20B9), nullptr) << size << (bold ? " bold" : "");
    }
  // The result tells whether the atlas was rebuilt: not for 1 to 1.05, but for the step up to 2.
  EXPECT_FALSE(fonts.prepare(1.05f)) << "a small change keeps the atlas";
  EXPECT_TRUE(fonts.prepare(2));
  EXPECT_GE(fonts.pick(36, false)->FontSize, 33);
  ImGui::DestroyContext(context);
  EXPECT_THROW(Fonts(FontFiles{"/nonexistent.ttf", "/nonexistent.ttf"}), std::runtime_error);
}

// The whole drawing path into SDL's software renderer, read back pixel by pixel.
TEST(PaintedPixelsTest, BoxesPicturesAndBarsLandWhereTheLayoutSays) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(surface, nullptr);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  ASSERT_NE(renderer, nullptr);
  ImGuiContext* context = ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;
  ImGui::GetIO().DisplaySize = ImVec2(540, 960);
  ASSERT_TRUE(ImGui_ImplSDLRenderer_Init(renderer));
  {
    // This scope destroys the painter, textures and fonts before the renderer and context they
    // work with are taken down below.
    Fonts fonts;
    fonts.prepare(1);
    SdlTextures textures(renderer);
    Painter painter(fonts, textures);

    Panel root("Root");
    root.style() = {{"background", "#102030"}, {"padding", 20}, {"spacing", 20}};
    add(root, "Red", {{"height", 100}, {"background", "#FF0000"}});
    auto picture = std::make_shared<Picture>();
    picture->width = picture->height = 2;
    // Sixteen bytes for 2 x 2 pixels of four channels. The pixels are all alike, so stretching
    // them to 100 x 100 gives one even colour whatever the filtering.
    picture->rgba = std::make_shared<const std::vector<std::uint8_t>>(
        std::vector<std::uint8_t>{0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255});
    add<Image>(root, "Green", {{"width", 100}, {"height", 100}})->setPicture(picture);
    add<ProgressBar>(root, "Bar", {{"height", 20}})->setValue(50);
    add<ProgressBar>(root, "Blue", {{"height", 20}})->setValue(100);
    root.findAs<ProgressBar>("Blue")->setColor({0, 0, 1, 1});

    // The first call uploads the font atlas, so the fonts have to be prepared by now.
    ImGui_ImplSDLRenderer_NewFrame();
    ImGui::NewFrame();
    painter.paint(root, {}, 1.0 / 60);
    ImGui::Render();
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
    // SDL may hold draw commands back in a batch; the flush gets them onto the surface before it
    // is read.
    SDL_RenderFlush(renderer);

    const auto pixel = [&](int x, int y) {
      const auto* p = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
      return std::array<int, 3>{p[0], p[1], p[2]};
    };
    // With padding and gaps of 20, the red panel spans y 20 to 120, the picture 140 to 240, the
    // first bar 260 to 280 and the second 300 to 320. The samples at y 70, 190, 270 and 310 are
    // the middles of these, and (5, 5) lies in the padding.
    EXPECT_EQ(pixel(5, 5), (std::array<int, 3>{0x10, 0x20, 0x30}));
    EXPECT_EQ(pixel(270, 70), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(pixel(70, 190), (std::array<int, 3>{0, 255, 0}));
    EXPECT_EQ(pixel(200, 190), (std::array<int, 3>{0x10, 0x20, 0x30}));
    // Half the bar in the accent colour, the other half its track.
    const auto filled = pixel(100, 270);
    const auto track = pixel(400, 270);
    // Asks only for a clearly green accent, which leaves its exact shade free. The samples at x
    // 100 and 400 lie on either side of the bar's middle, 270.
    EXPECT_GT(filled[1], filled[0] + 80);
    EXPECT_NE(filled, track);
    EXPECT_EQ(pixel(400, 310), (std::array<int, 3>{0, 0, 255}));
    EXPECT_EQ(textures.size(), 1u);
  }
  ImGui_ImplSDLRenderer_Shutdown();
  ImGui::DestroyContext(context);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}

TEST(DesktopWindowTest, PaintsAndCapturesTheWindow) {
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  // SDL chooses its video driver when video is initialised, so the variable is set before the
  // window is made. The dummy driver needs no display.
  DesktopWindow window;
  Panel root("Root");
  root.style() = {{"background", "#224466"}};
  auto* title = add<Text>(root, "Title", {{"fontSize", 40}, {"bold", true}, {"align", "center"}});
  title->setText("₹1,250");
  ASSERT_TRUE(window.pollEvents());
  Capture capture;
  window.render(root, {}, 1.0 / 60, &capture);
  window.deliver();
  ASSERT_EQ(capture.width, 540);
  ASSERT_EQ(capture.height, 960);
  const auto at = [&](int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * 540 + static_cast<std::size_t>(x)) * 4;
    return std::array<int, 4>{capture.rgba[i], capture.rgba[i + 1], capture.rgba[i + 2], capture.rgba[i + 3]};
  };
  EXPECT_EQ(at(10, 900), (std::array<int, 4>{0x22, 0x44, 0x66, 255}));
  // Counts pixels around the centre with red above 200. The background's red is 0x22, or 34, so
  // these come from the title; a count is used because the exact glyph edges depend on
  // rasterising.
  int light = 0;
  for (int y = 0; y < 50; ++y)
    for (int x = 150; x < 390; ++x)
      if (at(x, y)[0] > 200) ++light;
  EXPECT_GT(light, 100) << "the title's glyphs are drawn";
}

}  // namespace
}  // namespace pv::desktop
