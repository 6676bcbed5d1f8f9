/*
 * Builds, searches, copies and tears down widget trees, and turns taps and state changes into
 * signal emissions. Ownership runs downwards through children_, while parent_ is a plain back
 * pointer that addChild sets and detachChild clears. Copying goes through clone, which asks
 * cloneSelf for the kind's own state and then adds the common state and the children. Toggles and
 * their group point at each other without owning, so each side unhooks itself when destroyed.
 * Setters that notify store the new value first, so handlers read the current state.
 */
#include "platform/ui/Widget.h"

#include <algorithm>

namespace pv {

std::string_view widgetKindName(WidgetKind kind) {
  switch (kind) {
    case WidgetKind::Panel:
      return "panel";
    case WidgetKind::Text:
      return "text";
    case WidgetKind::Image:
      return "image";
    case WidgetKind::Button:
      return "button";
    case WidgetKind::Toggle:
      return "toggle";
    case WidgetKind::Input:
      return "input";
    case WidgetKind::Scroll:
      return "scroll";
    case WidgetKind::Paged:
      return "paged";
    case WidgetKind::Progress:
      return "progress";
  }
  // Reached only by a value outside the enumerators.
  return "panel";
}

Widget::Widget(WidgetKind kind, std::string name) : kind_(kind), name_(std::move(name)) {}

Widget::~Widget() {
  // Children first, each unparented from a parent that is still whole.
  while (!children_.empty()) children_.pop_back();
}

bool Widget::shown() const {
  for (const Widget* w = this; w; w = w->parent_)
    if (!w->active_) return false;
  return true;
}

Widget* Widget::child(std::size_t index) const {
  return index < children_.size() ? children_[index].get() : nullptr;
}

// A root also gives 0, the same as a first child, so test parent() where the difference matters.
std::size_t Widget::indexInParent() const {
  if (!parent_) return 0;
  const auto& siblings = parent_->children_;
  for (std::size_t i = 0; i < siblings.size(); ++i)
    if (siblings[i].get() == this) return i;
  return 0;
}

// The child must not be null. The returned pointer survives later growth of the vector, because
// only the owning pointers move, not the widgets.
Widget* Widget::addChild(std::unique_ptr<Widget> child) {
  child->parent_ = this;
  children_.push_back(std::move(child));
  return children_.back().get();
}

std::unique_ptr<Widget> Widget::detachChild(Widget* child) {
  auto it =
      std::find_if(children_.begin(), children_.end(), [child](const auto& c) { return c.get() == child; });
  if (it == children_.end()) return nullptr;
  // Ownership leaves the slot before the erase, which would otherwise destroy the child.
  std::unique_ptr<Widget> detached = std::move(*it);
  children_.erase(it);
  detached->parent_ = nullptr;
  return detached;
}

void Widget::removeChild(Widget* child) {
  detachChild(child).reset();
}

// The children move to a local list first, so code that runs during their destruction already sees
// this widget as empty.
void Widget::clearChildren() {
  auto snapshot = std::move(children_);
  children_.clear();
  snapshot.clear();
}

Widget* Widget::find(std::string_view name) {
  if (name_ == name) return this;
  for (auto& c : children_)
    if (Widget* found = c->find(name)) return found;
  return nullptr;
}

// Copy on write: a template and three rows share one record with a use count of 4. The first call
// on a row gives that row its own copy and leaves the other three sharing. A call on a widget
// without a style creates a null JSON value.
nlohmann::json& Widget::style() {
  if (!style_)
    style_ = std::make_shared<nlohmann::json>();
  else if (style_.use_count() > 1)
    style_ = std::make_shared<nlohmann::json>(*style_);
  return *style_;
}

const nlohmann::json& Widget::style() const {
  static const nlohmann::json none;
  return style_ ? *style_ : none;
}

// This widget holds the only lasting strong reference, so the returned pointer expires with it. A
// clone does not take the token over and makes its own when asked.
std::weak_ptr<const void> Widget::lifetime() const {
  if (!lifetime_) lifetime_ = std::make_shared<const bool>(true);
  return lifetime_;
}

// The style pointer is shared, not duplicated. addChild gives each copied child its new parent,
// and the top of the copy stays without one.
std::unique_ptr<Widget> Widget::clone() const {
  std::unique_ptr<Widget> copy = cloneSelf();
  copy->active_ = active_;
  copy->available_ = available_;
  copy->color_ = color_;
  copy->style_ = style_;
  copy->children_.reserve(children_.size());
  for (const auto& c : children_) copy->addChild(c->clone());
  return copy;
}

std::unique_ptr<Widget> Text::cloneSelf() const {
  auto copy = std::make_unique<Text>(name());
  copy->text_ = text_;
  return copy;
}

std::unique_ptr<Widget> Image::cloneSelf() const {
  auto copy = std::make_unique<Image>(name());
  copy->picture_ = picture_;
  return copy;
}

// Nothing here touches the button after the emission, since a handler may have destroyed it.
void Button::tap() {
  if (!available() || !shown()) return;
  on_tap.emit();
}

std::unique_ptr<Widget> Button::cloneSelf() const {
  auto copy = std::make_unique<Button>(name());
  copy->text_ = text_;
  copy->on_tap = on_tap;
  return copy;
}

// Leaving keeps the group's list free of dangling pointers. The group's destructor does the
// reverse, so either may go first.
Toggle::~Toggle() {
  if (group_) group_->leave(this);
}

void Toggle::setGroup(ToggleGroup* group) {
  if (group_ == group) return;
  if (group_) group_->leave(this);
  group_ = group;
  if (group_) group_->join(this);
}

// An unchanged state ends the call, which also stops handlers that set each other from looping.
// With A on, turning B on sets B's flag, then switches A off and runs A's handlers with false, and
// then runs B's own with true.
void Toggle::setOn(bool on, Notify notify) {
  if (on_ == on) return;
  on_ = on;
  if (on && group_) group_->turnOthersOff(this);
  if (notify == Notify::Yes) on_value_changed.emit(on);
}

void Toggle::tap() {
  if (!available() || !shown()) return;
  if (on_ && group_ && !group_->allowSwitchOff()) return;
  setOn(!on_);
}

// The flag is copied directly, so no change handlers run. setGroup enters the copy in the group's
// list, so later switches reach it too.
std::unique_ptr<Widget> Toggle::cloneSelf() const {
  auto copy = std::make_unique<Toggle>(name());
  copy->on_ = on_;
  copy->text_ = text_;
  copy->on_value_changed = on_value_changed;
  copy->setGroup(group_);
  return copy;
}

ToggleGroup::~ToggleGroup() {
  for (Toggle* member : members_) member->group_ = nullptr;
}

Toggle* ToggleGroup::activeMember() const {
  for (Toggle* member : members_)
    if (member->isOn()) return member;
  return nullptr;
}

void ToggleGroup::join(Toggle* toggle) {
  members_.push_back(toggle);
}

void ToggleGroup::leave(Toggle* toggle) {
  std::erase(members_, toggle);
}

void ToggleGroup::turnOthersOff(Toggle* keep) {
  // A handler may remove members while we go, so work over a snapshot and re-check membership.
  auto snapshot = members_;
  for (Toggle* member : snapshot) {
    if (member == keep) continue;
    // Compares addresses only, so a member destroyed by an earlier handler is never dereferenced:
    // its destructor has already taken it off the list.
    if (std::find(members_.begin(), members_.end(), member) == members_.end()) continue;
    member->setOn(false);
  }
}

void InputField::setText(std::string text, Notify notify) {
  if (text_ == text) return;
  text_ = std::move(text);
  if (notify == Notify::Yes) on_value_changed.emit(text_);
}

std::unique_ptr<Widget> InputField::cloneSelf() const {
  auto copy = std::make_unique<InputField>(name());
  copy->text_ = text_;
  copy->placeholder_ = placeholder_;
  copy->on_value_changed = on_value_changed;
  copy->on_end_edit = on_end_edit;
  return copy;
}

std::unique_ptr<Widget> ScrollView::cloneSelf() const {
  auto copy = std::make_unique<ScrollView>(name());
  copy->position_ = position_;
  return copy;
}

// The page is not checked against the number of children; callers keep it in range.
void PagedView::setPage(std::size_t page, Notify notify) {
  if (page_ == page) return;
  page_ = page;
  if (notify == Notify::Yes) on_page_changed.emit(page_);
}

std::unique_ptr<Widget> PagedView::cloneSelf() const {
  auto copy = std::make_unique<PagedView>(name());
  copy->page_ = page_;
  copy->on_page_changed = on_page_changed;
  return copy;
}

std::unique_ptr<Widget> ProgressBar::cloneSelf() const {
  auto copy = std::make_unique<ProgressBar>(name());
  copy->value_ = value_;
  return copy;
}

std::unique_ptr<Widget> makeWidget(WidgetKind kind, std::string name) {
  switch (kind) {
    case WidgetKind::Panel:
      return std::make_unique<Panel>(std::move(name));
    case WidgetKind::Text:
      return std::make_unique<Text>(std::move(name));
    case WidgetKind::Image:
      return std::make_unique<Image>(std::move(name));
    case WidgetKind::Button:
      return std::make_unique<Button>(std::move(name));
    case WidgetKind::Toggle:
      return std::make_unique<Toggle>(std::move(name));
    case WidgetKind::Input:
      return std::make_unique<InputField>(std::move(name));
    case WidgetKind::Scroll:
      return std::make_unique<ScrollView>(std::move(name));
    case WidgetKind::Paged:
      return std::make_unique<PagedView>(std::move(name));
    case WidgetKind::Progress:
      return std::make_unique<ProgressBar>(std::move(name));
  }
  return std::make_unique<Panel>(std::move(name));
}

// The pointer refers to the widget's own string, so it must not be kept beyond the widget's life.
const std::string* widgetText(const Widget& widget) {
  if (auto* t = dynamic_cast<const Text*>(&widget)) return &t->text();
  if (auto* b = dynamic_cast<const Button*>(&widget)) return &b->text();
  if (auto* g = dynamic_cast<const Toggle*>(&widget)) return &g->text();
  if (auto* i = dynamic_cast<const InputField*>(&widget)) return &i->text();
  return nullptr;
}

// For an input this is the notifying setter, so its change handlers run if the text differs. The
// other three kinds just store the text, and a widget of another kind is left unchanged.
void setWidgetText(Widget& widget, std::string text) {
  if (auto* t = dynamic_cast<Text*>(&widget))
    t->setText(std::move(text));
  else if (auto* b = dynamic_cast<Button*>(&widget))
    b->setText(std::move(text));
  else if (auto* g = dynamic_cast<Toggle*>(&widget))
    g->setText(std::move(text));
  else if (auto* i = dynamic_cast<InputField*>(&widget))
    i->setText(std::move(text));
}

// The copy is complete before it is appended, so the container may be the template's own parent.
// The active flag is copied as well: a hidden template yields a hidden row until someone shows it.
Widget* instantiate(const Widget& rowTemplate, Widget& container) {
  return container.addChild(rowTemplate.clone());
}

void showWithParents(Widget& widget) {
  for (Widget* w = &widget; w; w = w->parent()) w->setActive(true);
}

}  // namespace pv
