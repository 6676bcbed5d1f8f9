#pragma once

#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform-desktop/painter/Fonts.h"
#include "platform-desktop/painter/Layout.h"
#include "platform-desktop/painter/Textures.h"

struct ImDrawList;
struct ImVec2;

namespace pv::desktop {

// A tree of the host's own drawn above the screen: a browser panel, a passing notice.
struct OverlayRoot {
  Widget* root = nullptr;
  bool passive = false;  // seen, but takes no input
};

// Paints the retained widget tree with Dear ImGui each frame and turns a person's pointer, wheel
// and keys into the widgets' own actions: taps, toggles, typing, scrolling and paging.
class Painter {
 public:
  static constexpr float kPhoneWidth = 540;
  static constexpr float kPhoneHeight = 960;
  // How far a press may move before it becomes a drag and no longer a tap, in points.
  static constexpr float kDragThreshold = 8;
  static constexpr float kWheelStep = 60;

  Painter(Fonts& fonts, PictureTextures& textures);

  // The widest screen a layout is stretched to, as width over height (a tablet's 3:4); a wider
  // window shows the screen centred with margins.
  static constexpr float kWidestAspect = 0.75f;

  // Pixels per point for a display: the phone screen fitted into it.
  static float scaleFor(float displayWidth, float displayHeight);

  // Inside an ImGui frame (between NewFrame and Render): lays the tree out for the display, takes
  // the pointer and keys, and draws.
  void paint(Widget& root, const std::vector<OverlayRoot>& overlays, double dt);
  // Runs what the person did during the last paint: after the drawing, so a handler that rebuilds a
  // list or closes a window never pulls the tree from under the painter.
  void deliver();

  const LaidOutFrame& frame() const { return frame_; }
  float scale() const { return scale_; }
  // The input a person is typing into, if any.
  const InputField* focusedInput() const { return focused_; }

  std::function<void(const Widget&, const std::string&)> onStyleProblem;

 private:
  struct Action {
    Widget* target;
    std::function<void()> run;
  };
  struct Press {
    bool active = false;
    Widget* target = nullptr;  // what takes the tap, if anything
    std::vector<Widget*> path;
    float startX = 0, startY = 0;
    Widget* dragging = nullptr;  // the scroll or paged view being dragged
    float dragStart = 0;
    float lastOffset = 0;
    float velocity = 0;  // points per second along the drag
  };
  struct PageMotion {
    float offset = 0;
    std::size_t lastPage = 0;
    bool known = false;
  };

  // A point of the layout on the display: the phone screen is scaled and, in a window wider than
  // a phone or tablet, centred.
  ImVec2 px(float x, float y) const;
  float pageOffsetOf(const PagedView& paged);
  void indexNodes(const Node& n);
  void handlePointer(double dt);
  void startDrag(float dx, float dy);
  void moveDrag(float mx, float my, double dt);
  void endDrag();
  void wheel(float mx, float my);
  void animate(double dt);
  void later(Widget* target, std::function<void()> run) { actions_.push_back({target, std::move(run)}); }
  bool alive(const Widget* widget) const;

  void drawLayer(const Layer& layer, bool interactive);
  // `behind` is the colour the node is drawn on, so the painter's own colours stay readable.
  void draw(const Node& n, bool interactive, float alpha, Color behind);
  void drawBox(const Node& n, Color fill, bool hasFill, float alpha);
  void drawLines(const Node& n, Color color, float alpha);
  void drawImage(const Node& n, float alpha);
  void drawProgress(const Node& n, float alpha);
  void drawToggle(const Node& n, float alpha, Color behind);
  void drawInput(const Node& n, bool interactive, float alpha, Color behind);
  void drawScrollBar(const Node& n, Color behind);
  void drawPageDots(const Node& n);
  void drawPressFeedback(const Node& n, bool interactive);

  Fonts& fonts_;
  PictureTextures& textures_;
  LayoutEngine engine_;
  LaidOutFrame frame_;
  float scale_ = 1;
  float originX_ = 0, originY_ = 0;
  ImDrawList* list_ = nullptr;
  std::vector<Widget*> roots_;
  std::unordered_map<const Widget*, const Node*> nodes_;
  Press press_;
  float pointerX_ = -1, pointerY_ = -1;
  std::map<const Widget*, float> scrollVelocity_;
  std::map<const Widget*, PageMotion> pages_;
  std::vector<Action> actions_;
  const InputField* focused_ = nullptr;
};

}  // namespace pv::desktop
