/*
 * Answers name and path lookups on a loaded screen and steps its controllers. LayoutLoader fills
 * the tree, the controllers and the table of bound fields; afterwards each frame runs one
 * lifecycle pass, which turns changes in the visibility of a controller's object into calls on
 * that controller.
 */
#include "platform/ui/Screen.h"

#include <charconv>

namespace pv {

Screen::Screen(std::string name, int position, std::string layoutFile)
    : name_(std::move(name)),
      position_(position),
      layoutFile_(std::move(layoutFile)),
      root_(std::make_unique<Panel>()) {}

Screen::~Screen() {
  // Dropped before anything else so that no frame reaches a screen being torn down.
  frameSubscription_.reset();
  // Controllers go first, with their tasks, while the widgets they hold are still alive.
  controllers_.clear();
}

// With two controllers of one type the first declared wins. operations() uses the same rule, so
// both lead to the same controller.
Controller* Screen::controller(std::string_view typeName) const {
  for (const auto& entry : controllers_)
    if (entry.controller->typeName() == typeName) return entry.controller.get();
  return nullptr;
}

std::vector<Controller*> Screen::controllers() const {
  std::vector<Controller*> all;
  for (const auto& entry : controllers_) all.push_back(entry.controller.get());
  return all;
}

const OperationTable* Screen::operations(std::string_view typeName) const {
  for (const auto& entry : controllers_)
    if (entry.controller->typeName() == typeName) return &entry.operations;
  return nullptr;
}

Widget* Screen::boundWidget(std::string_view controllerDotField) const {
  auto it = bindings_.find(controllerDotField);
  return it == bindings_.end() ? nullptr : it->second;
}

namespace {

// Visits a widget before its children, so matches come in tree order; from itself can match.
void collectByName(Widget& from, std::string_view name, std::vector<Widget*>& out) {
  if (from.name() == name) out.push_back(&from);
  for (const auto& c : from.children()) collectByName(*c, name, out);
}

Widget* pickMatch(const std::vector<Widget*>& matches) {
  for (Widget* w : matches)
    if (w->shown()) return w;
  return matches.empty() ? nullptr : matches.front();
}

}  // namespace

// Each '>' segment searches inside the previous result: "Shop>Row/2" finds Shop, then Row within
// it, then Row's child at index 2, counting from zero. A dotted head is tried as a bound field in
// the first segment only, then as a widget name. An empty path gives null.
Widget* Screen::resolvePath(std::string_view path) {
  Widget* scope = root_.get();
  bool first = true;
  while (!path.empty()) {
    const std::size_t gt = path.find('>');
    std::string_view segment = path.substr(0, gt);
    path = gt == std::string_view::npos ? std::string_view() : path.substr(gt + 1);

    const std::size_t slash = segment.find('/');
    std::string_view head = segment.substr(0, slash);
    std::string_view steps = slash == std::string_view::npos ? std::string_view() : segment.substr(slash);

    Widget* found = nullptr;
    if (first && head.find('.') != std::string_view::npos) found = boundWidget(head);
    if (!found) {
      std::vector<Widget*> matches;
      collectByName(*scope, head, matches);
      found = pickMatch(matches);
    }
    if (!found) return nullptr;
    while (!steps.empty()) {
      steps.remove_prefix(1);  // the '/'
      const std::size_t next = steps.find('/');
      std::string_view number = steps.substr(0, next);
      steps = next == std::string_view::npos ? std::string_view() : steps.substr(next);
      std::size_t index = 0;
      auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), index);
      // The whole step must be a number: "Row/", "Row/2x" and "Row/-1" all give null.
      if (error != std::errc() || end != number.data() + number.size()) return nullptr;
      found = found->child(index);
      if (!found) return nullptr;
    }
    scope = found;
    first = false;
  }
  return first ? nullptr : scope;
}

const Widget* Screen::rowTemplate(std::string_view name) const {
  auto it = templates_.find(name);
  return it == templates_.end() ? nullptr : it->second.get();
}

// Creates the group on first use, so the result is never null, and it stays owned by the screen.
ToggleGroup* Screen::group(std::string_view name) {
  auto it = groups_.find(name);
  if (it != groups_.end()) return it->second.get();
  auto created = std::make_unique<ToggleGroup>(std::string(name));
  ToggleGroup* raw = created.get();
  groups_.emplace(std::string(name), std::move(created));
  return raw;
}

void Screen::frame(double dt) {
  lifecycle(dt, /*runUpdates=*/true);
}

// On first being shown a controller gets awake, onEnable and start, and update only from the next
// pass. Hiding calls onDisable; showing it again calls onEnable alone.
void Screen::lifecycle(double dt, bool runUpdates) {
  // Index loop: controllers never change during a pass, but a controller's step may show or hide
  // another's object, which that one sees in this same pass if it comes later.
  for (std::size_t i = 0; i < controllers_.size(); ++i) {
    auto& entry = controllers_[i];
    Controller& c = *entry.controller;
    Widget* object = c.object();
    // Read once per controller, so one that hides its own object in awake still gets onEnable and
    // start now, and onDisable in the next pass. Without an object it counts as shown.
    const bool shown = object ? object->shown() : true;
    if (shown && !entry.wasShown) {
      entry.wasShown = true;
      if (!entry.awoken) {
        entry.awoken = true;
        c.awake();
      }
      c.onEnable();
      if (!entry.started) {
        entry.started = true;
        c.start();
      }
    } else if (!shown && entry.wasShown) {
      entry.wasShown = false;
      c.onDisable();
    } else if (shown && runUpdates) {
      c.update(dt);
    }
  }
}

void Screen::focus(bool focused) {
  for (auto& entry : controllers_)
    if (entry.wasShown) entry.controller->onFocus(focused);
}

}  // namespace pv
