/*
 * Draws the widget tree once per frame through one full-display ImGui window and turns mouse input
 * into taps, drags, glides and page turns. A call to paint lays the tree out, indexes the nodes by
 * widget, reads the pointer, advances running motion and then draws layer by layer. Scroll
 * positions are written during paint and show in the next layout, while taps, edits and page turns
 * are queued and run when deliver is called, so no handler changes the tree while nodes still
 * point at it. Motion and press state are keyed by widget, because the nodes are rebuilt each
 * frame.
 */
#include "platform-desktop/painter/Painter.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>
#include <imgui_internal.h>

namespace pv::desktop {

namespace {

// Multiplied into the alpha handed down to children, so an unavailable control inside another ends
// at about 0.2.
constexpr float kUnavailableAlpha = 0.45f;
constexpr float kPageSwitchShare = 0.2f;  // of a page width dragged to move to the next page

// Clamping comes first because the channels are packed side by side, and a value above 255 would
// spill into its neighbour. A channel of 0.5 becomes 128.
ImU32 rgba(const Color& c, float alpha = 1) {
  const auto channel = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  return IM_COL32(channel(c.r), channel(c.g), channel(c.b), channel(c.a * alpha));
}

Color times(const Color& a, const Color& b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// Scales the alpha the colour already has instead of replacing it, so a half-transparent colour
// given 0.5 ends at 0.25.
Color withAlpha(Color c, float a) {
  c.a *= a;
  return c;
}

float luminance(const Color& c) {
  return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

// A label the painter colours itself stays readable on its control's fill.
Color labelOn(const Color& fill) {
  // A fill this transparent lets the background dominate, so it counts as dark. The accent green
  // has a luminance of about 0.5 and gets a white label; a white card has 1 and gets the dark one.
  if (fill.a > 0.35f && luminance(fill) > 0.62f) return {0.06f, 0.09f, 0.16f, 1};
  return colors::white;
}

// White stands for "no colour chosen", so a colour explicitly set to white is treated the same
// way.
bool isDefaultTint(const Color& c) {
  return c == colors::white;
}

// The colour a translucent fill makes over what is behind it.
Color over(const Color& behind, const Color& fill) {
  // The result is always opaque, which lets it serve as the backdrop of the next widget inside.
  // Black at 0.5 over white gives mid grey.
  const float a = std::clamp(fill.a, 0.0f, 1.0f);
  return {behind.r + (fill.r - behind.r) * a, behind.g + (fill.g - behind.g) * a,
          behind.b + (fill.b - behind.b) * a, 1};
}

// A text left at the default white stays readable on a light card: the painter darkens it there.
Color readable(const Color& color, const Color& behind) {
  return isDefaultTint(color) ? labelOn(behind) : color;
}

bool interactiveKind(WidgetKind kind) {
  return kind == WidgetKind::Button || kind == WidgetKind::Toggle || kind == WidgetKind::Input;
}

// ImGui calls this when the edited text outgrows its buffer. Resizing may move the string's
// storage, so Buf has to be pointed at the new place before ImGui writes on.
int resizeString(ImGuiInputTextCallbackData* data) {
  if (data->EventFlag == ImGuiInputTextFlags_CallbackResize) {
    auto* text = static_cast<std::string*>(data->UserData);
    text->resize(static_cast<std::size_t>(data->BufTextLen));
    data->Buf = text->data();
  }
  return 0;
}

// Compares addresses and never looks inside `wanted`, so it can be asked about a widget that has
// already been destroyed.
bool anyWidgetIs(const Widget& root, const Widget* wanted) {
  if (&root == wanted) return true;
  for (const auto& child : root.children())
    if (anyWidgetIs(*child, wanted)) return true;
  return false;
}

}  // namespace

Painter::Painter(Fonts& fonts, PictureTextures& textures)
    : fonts_(fonts), textures_(textures), engine_(fonts) {
  // Both callbacks capture this, so the painter must stay at one address while the engine holds
  // them. The second one looks up onStyleProblem at call time, so that can be set after
  // construction.
  engine_.pageOffset = [this](const PagedView& paged) { return pageOffsetOf(paged); };
  engine_.onStyleProblem = [this](const Widget& w, const std::string& problem) {
    if (onStyleProblem) onStyleProblem(w, problem);
  };
}

ImVec2 Painter::px(float x, float y) const {
  return ImVec2(originX_ + x * scale_, originY_ + y * scale_);
}

// The smaller ratio keeps the whole phone area on the display. A display without size yields 1,
// because paint divides by the result.
float Painter::scaleFor(float displayWidth, float displayHeight) {
  if (displayWidth <= 0 || displayHeight <= 0) return 1;
  return std::min(displayWidth / kPhoneWidth, displayHeight / kPhoneHeight);
}

// Called by the engine during layout. A view seen for the first time is only recorded and does not
// slide. A later change of page starts the new page one full width away, whatever the distance:
// going from page 0 to 3 sets 1.0, and animate brings it back to 0.
float Painter::pageOffsetOf(const PagedView& paged) {
  PageMotion& motion = pages_[&paged];
  if (motion.known && motion.lastPage != paged.page() && press_.dragging != &paged) {
    // The program turned the page (a carousel's timer): slide the new one in.
    motion.offset = paged.page() > motion.lastPage ? 1.0f : -1.0f;
  }
  motion.lastPage = paged.page();
  motion.known = true;
  return motion.offset;
}

// The stored pointers lead into frame_, so they hold only until the next layout or until another
// layer is added.
void Painter::indexNodes(const Node& n) {
  nodes_[n.widget] = &n;
  for (const auto& c : n.children) indexNodes(c);
}

bool Painter::alive(const Widget* widget) const {
  for (const Widget* root : roots_)
    if (anyWidgetIs(*root, widget)) return true;
  return false;
}

void Painter::paint(Widget& root, const std::vector<OverlayRoot>& overlays, double dt) {
  const ImGuiIO& io = ImGui::GetIO();
  scale_ = scaleFor(io.DisplaySize.x, io.DisplaySize.y);
  const float height = io.DisplaySize.y / scale_;
  // A display wider than the widest allowed shape gets side margins; the content is centred and
  // its origin rounded to a whole pixel.
  const float width = std::min(io.DisplaySize.x / scale_, height * kWidestAspect);
  originX_ = std::round((io.DisplaySize.x - width * scale_) / 2);
  originY_ = 0;

  // The roots are kept after paint because deliver searches them for living widgets, so they must
  // still exist when it runs.
  roots_.assign({&root});
  frame_ = engine_.layout(root, width, height);
  for (const auto& overlay : overlays) {
    if (!overlay.root) continue;
    roots_.push_back(overlay.root);
    engine_.addOverlay(frame_, *overlay.root, overlay.passive);
  }
  // Indexing waits until the last overlay is added, since growing the layer list can move the
  // nodes already in it.
  nodes_.clear();
  for (const auto& layer : frame_.layers) indexNodes(layer.root);
  // Motion of views that left the screen is forgotten.
  std::erase_if(scrollVelocity_, [this](const auto& e) { return !nodes_.count(e.first); });
  // A view that comes back later is then unknown again and appears without a slide.
  std::erase_if(pages_, [this](const auto& e) { return !nodes_.count(e.first); });
  // Losing the pressed widget cancels only the tap; the same press can still become a drag of a
  // view around it.
  if (press_.active && press_.target && !nodes_.count(press_.target)) press_.target = nullptr;
  // Losing the dragged view ends the whole press, because moveDrag and endDrag look it up with
  // at(), which throws for a missing widget.
  if (press_.active && press_.dragging && !nodes_.count(press_.dragging)) press_ = {};

  // Input comes before motion, so a list let go in this frame starts gliding at once, and before
  // drawing, so a new press is shown immediately.
  handlePointer(dt);
  animate(dt);

  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(io.DisplaySize);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
  ImGui::Begin("##pitchvale", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoMove |
                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                   ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoFocusOnAppearing);
  list_ = ImGui::GetWindowDrawList();
  // Margins of a wide window in a deeper shade of the screen's colour.
  if (originX_ > 0)
    list_->AddRectFilled(ImVec2(0, 0), io.DisplaySize, rgba(times(frame_.background, {0.6f, 0.6f, 0.6f, 1})));
  list_->AddRectFilled(px(0, 0), px(width, height), rgba(frame_.background));

  const Layer* input = frame_.inputLayer();
  // Cleared each frame and set again by drawInput for the field being edited, so it is null when
  // none is.
  focused_ = nullptr;
  for (const auto& layer : frame_.layers) {
    // The dimming covers the side margins too and is drawn before its layer, so it darkens only
    // what lies below. A passive overlay leaves the screen bright.
    if (layer.kind == Layer::Kind::Window || (layer.kind == Layer::Kind::Overlay && !layer.passive))
      list_->AddRectFilled(ImVec2(0, 0), io.DisplaySize, rgba(palette::dim));
    drawLayer(layer, &layer == input);
  }

  // A hand over what takes a tap.
  if (pointerX_ >= 0 && !press_.dragging) {
    // The walk goes from the deepest widget outwards. It stops at a text input, where ImGui sets
    // its own text cursor.
    const auto path = frame_.hitPath(pointerX_, pointerY_);
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
      const Widget* w = (*it)->widget;
      if (w->kind() == WidgetKind::Input) break;
      if (w->takesTaps() && w->available()) {
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        break;
      }
    }
  }
  ImGui::End();
  ImGui::PopStyleVar(2);
  list_ = nullptr;
}

void Painter::deliver() {
  // The queue is emptied before any handler runs, so work queued by a handler waits for the next
  // call and cannot disturb this loop.
  auto actions = std::move(actions_);
  actions_.clear();
  for (auto& action : actions) {
    // An earlier handler may have destroyed the widget (a list rebuilt, a screen closed).
    if (action.target && !alive(action.target)) continue;
    action.run();
  }
}

void Painter::handlePointer(double dt) {
  const ImGuiIO& io = ImGui::GetIO();
  // ImGui reports a missing mouse as a position of -FLT_MAX. The painter then stores -1, which
  // also fails the test for the hand cursor.
  const bool hasPointer = io.MousePos.x > -FLT_MAX / 2 && io.MousePos.y > -FLT_MAX / 2;
  pointerX_ = hasPointer ? (io.MousePos.x - originX_) / scale_ : -1;
  pointerY_ = hasPointer ? (io.MousePos.y - originY_) / scale_ : -1;
  if (!hasPointer) return;
  const float mx = pointerX_, my = pointerY_;

  // A press on a text input belongs to the input: it places the caret and selects. (A press
  // elsewhere while an input is being edited ends the edit and is a tap like any other.)
  const bool onInput = GImGui->HoveredIdPreviousFrame != 0;
  // The hovered item is last frame's, since this frame's fields are not submitted yet. Text fields
  // are the only ImGui items the painter creates; everything else is plain drawing.
  if (io.MouseClicked[0] && !onInput) {
    press_ = {};
    press_.active = true;
    press_.startX = mx;
    press_.startY = my;
    const auto path = frame_.hitPath(mx, my);
    // Widgets are remembered instead of nodes, because the nodes of this frame are gone by the
    // next one while the press goes on.
    for (const Node* n : path) press_.path.push_back(n->widget);
    // The innermost widget that takes taps wins, so a button inside a tappable panel gets the tap.
    for (auto it = path.rbegin(); it != path.rend(); ++it)
      if ((*it)->widget->takesTaps()) {
        press_.target = (*it)->widget;
        break;
      }
    // A press stops a list that was still gliding.
    for (Widget* w : press_.path) scrollVelocity_.erase(w);
  }

  if (press_.active && io.MouseDown[0]) {
    const float dx = mx - press_.startX, dy = my - press_.startY;
    // If no view under the press can move in this direction, startDrag changes nothing and is
    // tried again next frame. The press then keeps its target and can still end as a tap.
    if (!press_.dragging && std::hypot(dx, dy) > kDragThreshold) startDrag(dx, dy);
    if (press_.dragging) moveDrag(mx, my, dt);
  }

  // The second test ends a press whose release fell into a frame without a pointer, where this
  // method returned early.
  if (press_.active && (io.MouseReleased[0] || !io.MouseDown[0])) {
    if (press_.dragging) {
      endDrag();
    } else if (Widget* target = press_.target) {
      // The visible part of the box decides, not the full box, so a release over a scrolled-away
      // part is no tap.
      auto it = nodes_.find(target);
      // Released where it was pressed: a tap.
      if (it != nodes_.end() && it->second->clip.contains(mx, my)) later(target, [target] { target->tap(); });
    }
    press_ = {};
  }

  if (io.MouseWheel != 0 || io.MouseWheelH != 0) wheel(mx, my);
}

// Gives the drag to the innermost view that can move along its main direction; a tie counts as
// vertical. With a vertical list inside a paged view, a move of (3, 10) scrolls the list and (10,
// 3) turns the page.
void Painter::startDrag(float dx, float dy) {
  const bool alongY = std::abs(dy) >= std::abs(dx);
  for (auto it = press_.path.rbegin(); it != press_.path.rend(); ++it) {
    Widget* w = *it;
    auto found = nodes_.find(w);
    if (found == nodes_.end()) continue;
    const Node& n = *found->second;
    const bool scroll = w->kind() == WidgetKind::Scroll && n.scrollRange > 0 &&
                        (n.style.layout == Arrange::Horizontal ? !alongY : alongY);
    const bool paged = w->kind() == WidgetKind::Paged && n.pageCount > 1 && !alongY;
    if (!scroll && !paged) continue;
    press_.dragging = w;
    press_.target = nullptr;  // a drag is no tap
    press_.dragStart = scroll ? n.scrollOffset : pages_[w].offset;
    press_.lastOffset = press_.dragStart;
    return;
  }
}

// The content follows the pointer, so moving up increases the scroll offset: from 100, moving 30
// points up gives 130, and with a range of 200 the position is set to 0.65.
void Painter::moveDrag(float mx, float my, double dt) {
  Widget* w = press_.dragging;
  const Node& n = *nodes_.at(w);
  if (w->kind() == WidgetKind::Scroll) {
    const bool horizontal = n.style.layout == Arrange::Horizontal;
    const float moved = horizontal ? mx - press_.startX : my - press_.startY;
    const float offset = std::clamp(press_.dragStart - moved, 0.0f, n.scrollRange);
    // Smoothing keeps one jerky frame from deciding the glide. Starting from rest, 12 points in
    // 0.016 s is 750 points per second, of which 225 are taken. A frame of zero length is skipped
    // to avoid dividing by it.
    if (dt > 0)
      press_.velocity = 0.7f * press_.velocity + 0.3f * static_cast<float>((offset - press_.lastOffset) / dt);
    press_.lastOffset = offset;
    static_cast<ScrollView*>(w)->setPosition(n.scrollRange > 0 ? offset / n.scrollRange : 0);
  } else {
    const auto& paged = static_cast<const PagedView&>(*w);
    const float width = std::max(1.0f, n.box.w);
    // Measured in page widths; a positive value pulls the previous page in from the left.
    float offset = (mx - press_.startX) / width;
    const bool hasPrevious = paged.page() > 0;
    const bool hasNext = paged.page() + 1 < n.pageCount;
    // On the first page, 100 points to the right at a width of 400 give 0.25 and then 0.075.
    if ((offset > 0 && !hasPrevious) || (offset < 0 && !hasNext)) offset *= 0.3f;  // the last page resists
    pages_[w].offset = std::clamp(offset, -1.0f, 1.0f);
  }
}

// A list passes its speed on to animate. A paged view turns by at most one page, and only past the
// switch share; otherwise nothing is queued and animate slides it back.
void Painter::endDrag() {
  Widget* w = press_.dragging;
  if (w->kind() == WidgetKind::Scroll) {
    scrollVelocity_[w] = press_.velocity;
    return;
  }
  auto* paged = static_cast<PagedView*>(w);
  const float offset = pages_[w].offset;
  const std::size_t count = nodes_.at(w)->pageCount;
  std::size_t next = paged->page();
  if (offset < -kPageSwitchShare && next + 1 < count) ++next;
  if (offset > kPageSwitchShare && next > 0) --next;
  if (next == paged->page()) return;
  const float shift = next > paged->page() ? 1.0f : -1.0f;
  later(paged, [this, paged, next, shift] {
    // The offset is now measured from the new page, so the picture does not jump: at -0.3 with the
    // next page chosen it becomes 0.7, exactly where that page was already drawn. It is read here
    // because animate has run since the release.
    PageMotion& motion = pages_[paged];
    motion.offset += shift;
    // Recorded before the page is set, so that pageOffsetOf does not take this for a turn by the
    // program and restart the slide at a full width.
    motion.lastPage = next;
    paged->setPage(next, Notify::Yes);
  });
}

void Painter::wheel(float mx, float my) {
  const ImGuiIO& io = ImGui::GetIO();
  float vertical = io.MouseWheel, horizontal = io.MouseWheelH;
  // Shift turns an ordinary wheel sideways, unless the device already reports sideways movement.
  if (io.KeyShift && horizontal == 0) std::swap(vertical, horizontal);
  const auto path = frame_.hitPath(mx, my);
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    const Node& n = **it;
    if (n.widget->kind() != WidgetKind::Scroll || n.scrollRange <= 0) continue;
    // A view whose axis got no movement is passed over, so a sideways list leaves the vertical
    // wheel to the list around it. A view already at its end still takes the wheel.
    const float notches = n.style.layout == Arrange::Horizontal ? horizontal : vertical;
    if (notches == 0) continue;
    const float offset = std::clamp(n.scrollOffset - notches * kWheelStep, 0.0f, n.scrollRange);
    static_cast<ScrollView*>(n.widget)->setPosition(offset / n.scrollRange);
    scrollVelocity_.erase(n.widget);
    return;
  }
}

// Both motions decay exponentially with the elapsed time, so they last equally long at any frame
// rate. After one second a glide keeps about 3% of its speed; a page slide is over in under half a
// second. The lookup with at() relies on paint having dropped views that are no longer shown.
void Painter::animate(double dt) {
  const float step = static_cast<float>(dt);
  for (auto& [widget, velocity] : scrollVelocity_) {
    if (press_.dragging == widget) continue;
    const Node& n = *nodes_.at(widget);
    if (n.scrollRange <= 0 || std::abs(velocity) < 10) {
      velocity = 0;
      continue;
    }
    const float offset = std::clamp(n.scrollOffset + velocity * step, 0.0f, n.scrollRange);
    if (offset == 0 || offset == n.scrollRange) velocity = 0;
    const_cast<ScrollView*>(static_cast<const ScrollView*>(widget))->setPosition(offset / n.scrollRange);
    velocity *= std::exp(-3.5f * step);
  }
  // Finished glides are removed only after the loop, since erasing inside it would invalidate the
  // iterator in use.
  std::erase_if(scrollVelocity_, [](const auto& e) { return e.second == 0; });
  for (auto& [widget, motion] : pages_) {
    if (press_.dragging == widget) continue;
    motion.offset *= std::exp(-14.0f * step);
    // The decay alone would not reach 0 for a long time, and the neighbouring page is laid out
    // until it does.
    if (std::abs(motion.offset) < 0.002f) motion.offset = 0;
  }
}

void Painter::drawLayer(const Layer& layer, bool interactive) {
  // Each layer starts from the screen's colour as its backdrop, until a background of its own
  // replaces it.
  draw(layer.root, interactive, 1, frame_.background);
}

// The border is drawn even without a fill and is at least one pixel thick, so it survives a small
// scale.
void Painter::drawBox(const Node& n, Color fill, bool hasFill, float alpha) {
  const ImVec2 min = px(n.box.x, n.box.y);
  const ImVec2 max = px(n.box.right(), n.box.bottom());
  const float radius = n.style.radius * scale_;
  if (hasFill && fill.a > 0) list_->AddRectFilled(min, max, rgba(fill, alpha), radius);
  if (n.style.border)
    list_->AddRect(min, max, rgba(*n.style.border, alpha), radius, 0, std::max(1.0f, scale_));
}

void Painter::drawLines(const Node& n, Color color, float alpha) {
  if (n.lines.empty()) return;
  const float size = n.style.fontSize;
  const float lineHeight = fonts_.lineHeight(size, n.style.bold);
  const float block = lineHeight * static_cast<float>(n.lines.size());
  // The block of lines is centred: two lines of 20 points in an area of 48 start 4 points down. A
  // block that is too tall starts at the top and runs over at the bottom.
  float y = n.textArea.y + std::max(0.0f, (n.textArea.h - block) / 2);
  ImFont* font = fonts_.pick(size * scale_, n.style.bold);
  const ImU32 col = rgba(color, alpha);
  for (const auto& line : n.lines) {
    const float x = n.textArea.x + alignOffset(n.textAlign, n.textArea.w - line.width);
    // Positions are rounded to whole pixels to keep the glyphs sharp. The end pointer is needed
    // because a line is a view into a longer text without its own terminator.
    list_->AddText(font, size * scale_,
                   ImVec2(std::round(originX_ + x * scale_),
                          std::round(originY_ + (y + (lineHeight - size) / 2) * scale_)),
                   col, line.text.data(), line.text.data() + line.text.size());
    y += lineHeight;
  }
}

void Painter::drawImage(const Node& n, float alpha) {
  const auto& picture = static_cast<const Image&>(*n.widget).picture();
  if (!picture || picture->empty()) return;
  void* texture = textures_.texture(*picture);
  if (!texture) return;
  const Rect area = n.box.inset(n.style.padding.value_or(Insets{}));
  // The whole picture in its box, the spare room split as its anchor says.
  const float fit =
      std::min(area.w / static_cast<float>(picture->width), area.h / static_cast<float>(picture->height));
  // A picture of 200 by 100 in a square of 100 is drawn at 100 by 50, leaving 50 points of height
  // to share out.
  const float w = static_cast<float>(picture->width) * fit, h = static_cast<float>(picture->height) * fit;
  const float x = area.x + (area.w - w) * picture->anchor.x;
  // The anchor counts upwards, so 1 puts the picture at the top and 0 at the bottom.
  const float y = area.y + (area.h - h) * (1 - picture->anchor.y);
  list_->AddImageRounded(texture, px(x, y), px(x + w, y + h), ImVec2(0, 0), ImVec2(1, 1),
                         rgba(n.widget->color(), alpha), n.style.radius * scale_);
}

void Painter::drawProgress(const Node& n, float alpha) {
  const auto& bar = static_cast<const ProgressBar&>(*n.widget);
  // Without a radius from the layout, half the height gives round ends.
  const float radius = (n.style.radius > 0 ? n.style.radius : n.box.h / 2) * scale_;
  const ImVec2 min = px(n.box.x, n.box.y);
  const ImVec2 max = px(n.box.right(), n.box.bottom());
  list_->AddRectFilled(min, max, rgba(n.style.background.value_or(Color{1, 1, 1, 0.14f}), alpha), radius);
  // The value is a percentage: 25 on a bar 120 points wide fills 30.
  const float share = std::clamp(bar.value(), 0.0f, 100.0f) / 100.0f;
  if (share > 0) {
    const Color fill = isDefaultTint(bar.color()) ? palette::accent : bar.color();
    list_->AddRectFilled(min, ImVec2(min.x + (max.x - min.x) * share, max.y), rgba(fill, alpha), radius);
  }
  if (n.style.border) list_->AddRect(min, max, rgba(*n.style.border, alpha), radius);
}

void Painter::drawToggle(const Node& n, float alpha, Color behind) {
  const auto& toggle = static_cast<const Toggle&>(*n.widget);
  const Color on = isDefaultTint(toggle.color()) ? palette::accent : toggle.color();
  if (toggle.group()) {
    // A member of an exclusive group reads as a tab: the chosen one filled.
    const Color fill = toggle.isOn() ? on : n.style.background.value_or(colors::clear);
    drawBox(n, fill, true, alpha);
    // The label colour is judged on the fill as it appears over the backdrop, so a translucent tab
    // still gets a readable label.
    drawLines(n, labelOn(over(behind, fill)), alpha * (toggle.isOn() ? 1 : 0.7f));
    return;
  }
  drawBox(n, n.style.background.value_or(colors::clear), n.style.background.has_value(), alpha);
  if (n.style.background) behind = over(behind, *n.style.background);
  const float size = metrics::checkBox;
  // The check box sits to the left of the text area, 34 points before it, so the layout must keep
  // that room free.
  const float x = n.textArea.x - metrics::checkBox - metrics::checkGap;
  const float y = n.box.y + (n.box.h - size) / 2;
  const ImVec2 min = px(x, y), max = px(x + size, y + size);
  if (toggle.isOn()) {
    list_->AddRectFilled(min, max, rgba(on, alpha), 6 * scale_);
    const ImVec2 mark[] = {px(x + size * 0.24f, y + size * 0.52f), px(x + size * 0.43f, y + size * 0.71f),
                           px(x + size * 0.77f, y + size * 0.31f)};
    list_->AddPolyline(mark, 3, rgba(labelOn(on), alpha), 0, 2.6f * scale_);
  } else {
    list_->AddRect(min, max, rgba(withAlpha(labelOn(behind), 0.6f), alpha), 6 * scale_, 0, 2 * scale_);
  }
  drawLines(n, readable(toggle.color(), behind), alpha);
}

void Painter::drawInput(const Node& n, bool interactive, float alpha, Color behind) {
  auto& input = static_cast<InputField&>(*n.widget);
  // A field that is covered by another layer, unavailable or fully clipped is not submitted to
  // ImGui, so it cannot take the focus; its laid-out lines are drawn instead.
  const bool canType = interactive && input.available() && !n.clip.empty();
  const bool light = luminance(behind) > 0.62f;
  const Color fill = n.style.background.value_or(light ? Color{0, 0, 0, 0.04f} : Color{1, 1, 1, 0.07f});
  drawBox(n, fill, true, alpha);
  const Color textColor = readable(input.color(), over(behind, fill));
  const ImVec2 min = px(n.box.x, n.box.y);
  const ImVec2 max = px(n.box.right(), n.box.bottom());
  const float radius = n.style.radius * scale_;
  if (!n.style.border)
    list_->AddRect(min, max, rgba(withAlpha(labelOn(behind), 0.18f), alpha), radius, 0,
                   std::max(1.0f, scale_));

  if (!canType) {
    drawLines(n, input.text().empty() ? withAlpha(textColor, 0.45f) : textColor, alpha);
    return;
  }

  const float size = n.style.fontSize;
  ImFont* font = fonts_.pick(size * scale_, n.style.bold);
  const float pixels = size * scale_;
  // ImGui makes a field as tall as its font plus twice this padding, so the clickable field fills
  // the box: 96 pixels with a 32-pixel font need 32 above and below.
  const float padY = std::max(0.0f, (n.box.h * scale_ - pixels) / 2);
  // The fields share one label, so the address is what tells them apart for ImGui.
  ImGui::PushID(&input);
  ImGui::SetCursorScreenPos(px(n.textArea.x, n.box.y));
  ImGui::PushFont(font);
  // Stretches the picked font to the exact size wanted: one of 32 pixels used for 40 gets 1.25.
  // The scale belongs to the window and is set back to 1 below.
  ImGui::SetWindowFontScale(pixels / font->FontSize);
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(0, padY));
  ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 0);
  // The frame is made transparent because drawBox has already painted it.
  ImGui::PushStyleColor(ImGuiCol_FrameBg, IM_COL32(0, 0, 0, 0));
  ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, IM_COL32(0, 0, 0, 0));
  ImGui::PushStyleColor(ImGuiCol_FrameBgActive, IM_COL32(0, 0, 0, 0));
  ImGui::PushStyleColor(ImGuiCol_Text, rgba(textColor, alpha));
  ImGui::PushStyleColor(ImGuiCol_TextDisabled, rgba(withAlpha(textColor, 0.45f), alpha));
  ImGui::PushStyleColor(ImGuiCol_TextSelectedBg, rgba(withAlpha(palette::accent, 0.45f)));
  ImGui::SetNextItemWidth(n.textArea.w * scale_);
  // ImGui edits a copy, and the widget itself changes only when the queued edit is delivered. The
  // buffer size passed is the capacity plus one for the terminator.
  std::string text = input.text();
  const bool edited =
      ImGui::InputTextWithHint("##input", input.placeholder().c_str(), text.data(), text.capacity() + 1,
                               ImGuiInputTextFlags_CallbackResize, resizeString, &text);
  // Both questions refer to the item submitted last, so they must directly follow the field.
  const bool active = ImGui::IsItemActive();
  const bool ended = ImGui::IsItemDeactivated();
  ImGui::PopStyleColor(6);
  ImGui::PopStyleVar(2);
  ImGui::SetWindowFontScale(1);
  ImGui::PopFont();
  ImGui::PopID();

  if (active) {
    focused_ = &input;
    list_->AddRect(min, max, rgba(palette::accent, alpha), radius, 0, 2 * scale_);
  }
  // The text is captured by value because this copy ends with the method. The edit is queued
  // before the end of editing, so that handler already reads the final text.
  if (edited) later(&input, [&input, text] { input.setText(text, Notify::Yes); });
  if (ended) later(&input, [&input] { input.on_end_edit.emit(input.text()); });
}

void Painter::drawScrollBar(const Node& n, Color behind) {
  if (n.scrollRange <= 0) return;
  const bool horizontal = n.style.layout == Arrange::Horizontal;
  const float view = horizontal ? n.box.w : n.box.h;
  const float content = view + n.scrollRange;
  // The bar takes the share of the view that its content fills, but at least 24 points. A view of
  // 400 with a range of 1200 gives 100, and halfway through the bar starts at 150.
  const float length = std::max(24.0f, view * view / content);
  const float along = (view - length) * (n.scrollOffset / n.scrollRange);
  const ImU32 col = rgba(withAlpha(labelOn(behind), 0.28f));
  if (horizontal) {
    const float y = n.box.bottom() - 5;
    list_->AddRectFilled(px(n.box.x + along, y), px(n.box.x + along + length, y + 3), col, 2 * scale_);
  } else {
    const float x = n.box.right() - 5;
    list_->AddRectFilled(px(x, n.box.y + along), px(x + 3, n.box.y + along + length), col, 2 * scale_);
  }
}

void Painter::drawPageDots(const Node& n) {
  if (n.pageCount < 2) return;
  const auto& paged = static_cast<const PagedView&>(*n.widget);
  const float dot = 8, gap = 8;
  // Three pages need 40 points: three dots of 8 and two gaps of 8.
  const float total = static_cast<float>(n.pageCount) * dot + static_cast<float>(n.pageCount - 1) * gap;
  float x = n.box.x + (n.box.w - total) / 2;
  const float y = n.box.bottom() - metrics::pageDotsHeight / 2;
  for (std::size_t i = 0; i < n.pageCount; ++i) {
    const bool current = i == paged.page();
    list_->AddCircleFilled(px(x + dot / 2, y), dot / 2 * scale_, rgba(Color{1, 1, 1, current ? 0.95f : 0.4f}),
                           12);
    x += dot + gap;
  }
}

void Painter::drawPressFeedback(const Node& n, bool interactive) {
  if (!interactive || !n.widget->takesTaps() || n.widget->kind() == WidgetKind::Input ||
      !n.widget->available())
    return;
  // Only the pressed widget darkens, and only while the pointer is on its visible part; merely
  // hovering gives the faint light shade.
  const bool pressed = press_.active && press_.target == n.widget && !press_.dragging;
  const bool inside = n.clip.contains(pointerX_, pointerY_);
  if (!inside) return;
  const Color shade = pressed ? Color{0, 0, 0, 0.2f} : Color{1, 1, 1, 0.05f};
  list_->AddRectFilled(px(n.box.x, n.box.y), px(n.box.right(), n.box.bottom()), rgba(shade),
                       n.style.radius * scale_);
}

// Paints a node and then its children, passing down the faded alpha and the colour they stand on.
// An empty clip skips the whole subtree. The clip pushed here is popped at the end, so the code
// between must not return early.
void Painter::draw(const Node& n, bool interactive, float alpha, Color behind) {
  if (n.clip.empty()) return;
  if (interactiveKind(n.widget->kind()) && !n.widget->available()) alpha *= kUnavailableAlpha;
  ImGui::PushClipRect(px(n.clip.x, n.clip.y), px(n.clip.right(), n.clip.bottom()), true);
  const Widget& w = *n.widget;
  Color inside = n.style.background ? over(behind, *n.style.background) : behind;
  switch (w.kind()) {
    case WidgetKind::Button: {
      // A button the layout gives no colour gets the accent, so it reads as a button.
      const Color fill = times(n.style.background.value_or(palette::accent), w.color());
      drawBox(n, fill, true, alpha);
      inside = over(behind, fill);
      drawLines(n, labelOn(inside), alpha);
      break;
    }
    case WidgetKind::Text:
      drawBox(n, n.style.background.value_or(colors::clear), n.style.background.has_value(), alpha);
      drawLines(n, readable(w.color(), inside), alpha);
      break;
    case WidgetKind::Image:
      drawBox(n, n.style.background.value_or(colors::clear), n.style.background.has_value(), alpha);
      drawImage(n, alpha);
      break;
    case WidgetKind::Toggle:
      drawToggle(n, alpha, behind);
      break;
    case WidgetKind::Input:
      drawInput(n, interactive, alpha, behind);
      break;
    case WidgetKind::Progress:
      drawProgress(n, alpha);
      break;
    case WidgetKind::Panel:
    case WidgetKind::Scroll:
    case WidgetKind::Paged:
      drawBox(n, n.style.background.value_or(colors::clear), n.style.background.has_value(), alpha);
      break;
  }
  for (const auto& child : n.children) draw(child, interactive, alpha, inside);
  // Scroll bars, page dots and press shading come after the children so that they lie on top of
  // them.
  if (w.kind() == WidgetKind::Scroll) drawScrollBar(n, inside);
  if (w.kind() == WidgetKind::Paged) drawPageDots(n);
  drawPressFeedback(n, interactive);
  ImGui::PopClipRect();
}

}  // namespace pv::desktop
