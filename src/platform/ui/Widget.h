#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/ui/Color.h"
#include "platform/ui/Picture.h"
#include "platform/ui/Signal.h"

namespace pv {

enum class WidgetKind { Panel, Text, Image, Button, Toggle, Input, Scroll, Paged, Progress };
std::string_view widgetKindName(WidgetKind kind);

class ToggleGroup;

// A node of a screen's retained widget tree. A parent owns its children; a child knows its parent
// by a plain pointer and leaves it when destroyed. Widgets carry no behaviour beyond their kind:
// controllers connect to their signals.
class Widget {
 public:
  explicit Widget(WidgetKind kind, std::string name = {});
  virtual ~Widget();
  Widget(const Widget&) = delete;
  Widget& operator=(const Widget&) = delete;

  WidgetKind kind() const { return kind_; }
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  // Its own flag; `shown()` is the flag of it and every parent.
  bool active() const { return active_; }
  void setActive(bool active) { active_ = active; }
  bool shown() const;

  // Whether it takes taps and input (a button's interactable state).
  bool available() const { return available_; }
  void setAvailable(bool available) { available_ = available; }

  // The text colour of a text, the tint of an image or a button, the bar colour of a progress bar.
  const Color& color() const { return color_; }
  void setColor(Color color) { color_ = color; }

  // Look and arrangement for the painter (sizes, padding, stacks, backgrounds), as the layout
  // gives them; the toolkit itself never reads it.
  // A copy shares the style of the widget it was copied from until either asks for a style it can
  // change (the non-const accessor), so a row of a thousand-row list carries no style records of
  // its own. Reading through a const widget keeps the style shared; changes through a reference
  // from the non-const accessor are made before the widget is next copied.
  nlohmann::json& style();
  const nlohmann::json& style() const;

  Widget* parent() const { return parent_; }
  std::size_t childCount() const { return children_.size(); }
  // Child by position from 0; null when out of range.
  Widget* child(std::size_t index) const;
  const std::vector<std::unique_ptr<Widget>>& children() const { return children_; }
  std::size_t indexInParent() const;

  Widget* addChild(std::unique_ptr<Widget> child);
  // Destroys the child at once.
  void removeChild(Widget* child);
  // Takes the child out of this widget without destroying it.
  std::unique_ptr<Widget> detachChild(Widget* child);
  // Destroys every child at once, so the widget is empty when this returns.
  void clearChildren();

  // First widget of that name in this subtree (this one included), depth first in child order.
  Widget* find(std::string_view name);
  template <typename W>
  W* findAs(std::string_view name) {
    return dynamic_cast<W*>(find(name));
  }

  // A deep copy of this subtree, handlers and group memberships included, not yet parented.
  std::unique_ptr<Widget> clone() const;

  // Taps reach the nearest widget up the tree that takes taps.
  virtual bool takesTaps() const { return false; }
  virtual void tap() {}

  // Expires when this widget is destroyed. Work that outlives a frame (a picture on its way, a
  // countdown) keeps this beside its pointer, since a list rebuild may destroy the row meanwhile.
  std::weak_ptr<const void> lifetime() const;

 protected:
  // Copies the kind-specific state; the base copies the common state and the children.
  virtual std::unique_ptr<Widget> cloneSelf() const = 0;

 private:
  WidgetKind kind_;
  std::string name_;
  bool active_ = true;
  bool available_ = true;
  Color color_ = colors::white;
  Widget* parent_ = nullptr;
  std::vector<std::unique_ptr<Widget>> children_;
  std::shared_ptr<nlohmann::json> style_;         // none until a style is given
  mutable std::shared_ptr<const bool> lifetime_;  // made on the first request only
};

class Panel : public Widget {
 public:
  explicit Panel(std::string name = {}) : Widget(WidgetKind::Panel, std::move(name)) {}

 protected:
  std::unique_ptr<Widget> cloneSelf() const override { return std::make_unique<Panel>(name()); }
};

class Text : public Widget {
 public:
  explicit Text(std::string name = {}) : Widget(WidgetKind::Text, std::move(name)) {}
  const std::string& text() const { return text_; }
  void setText(std::string text) { text_ = std::move(text); }
  // Copies into the storage the text already has: a line rewritten every second (a countdown)
  // allocates nothing.
  void assignText(std::string_view text) { text_.assign(text); }

 protected:
  std::unique_ptr<Widget> cloneSelf() const override;

 private:
  std::string text_;
};

class Image : public Widget {
 public:
  explicit Image(std::string name = {}) : Widget(WidgetKind::Image, std::move(name)) {}
  const std::shared_ptr<const Picture>& picture() const { return picture_; }
  void setPicture(std::shared_ptr<const Picture> picture) { picture_ = std::move(picture); }

 protected:
  std::unique_ptr<Widget> cloneSelf() const override;

 private:
  std::shared_ptr<const Picture> picture_;
};

class Button : public Widget {
 public:
  explicit Button(std::string name = {}) : Widget(WidgetKind::Button, std::move(name)) {}
  // The label a painter shows when the button has no text child of its own.
  const std::string& text() const { return text_; }
  void setText(std::string text) { text_ = std::move(text); }

  Signal<> on_tap;
  bool takesTaps() const override { return true; }
  // A person's tap: ignored while the button is unavailable or hidden.
  void tap() override;

 protected:
  std::unique_ptr<Widget> cloneSelf() const override;

 private:
  std::string text_;
};

// Says at the call site whether setting a state runs the change handlers.
enum class Notify { Yes, No };

class Toggle : public Widget {
 public:
  explicit Toggle(std::string name = {}) : Widget(WidgetKind::Toggle, std::move(name)) {}
  ~Toggle() override;

  bool isOn() const { return on_; }
  // Changing the state runs the change handlers, also when the program sets it, and turns the
  // other members of an exclusive group off.
  void setOn(bool on, Notify notify = Notify::Yes);
  const std::string& text() const { return text_; }
  void setText(std::string text) { text_ = std::move(text); }

  ToggleGroup* group() const { return group_; }
  void setGroup(ToggleGroup* group);

  Signal<bool> on_value_changed;
  bool takesTaps() const override { return true; }
  void tap() override;

 protected:
  std::unique_ptr<Widget> cloneSelf() const override;

 private:
  friend class ToggleGroup;
  bool on_ = false;
  std::string text_;
  ToggleGroup* group_ = nullptr;
};

// Members join and leave; at most one member is on. With `allowSwitchOff` false, tapping the
// member that is on leaves it on.
class ToggleGroup {
 public:
  explicit ToggleGroup(std::string name = {}, bool allowSwitchOff = true)
      : name_(std::move(name)), allowSwitchOff_(allowSwitchOff) {}
  ~ToggleGroup();
  ToggleGroup(const ToggleGroup&) = delete;
  ToggleGroup& operator=(const ToggleGroup&) = delete;

  const std::string& name() const { return name_; }
  bool allowSwitchOff() const { return allowSwitchOff_; }
  void setAllowSwitchOff(bool allow) { allowSwitchOff_ = allow; }
  const std::vector<Toggle*>& members() const { return members_; }
  Toggle* activeMember() const;

 private:
  friend class Toggle;
  void join(Toggle* toggle);
  void leave(Toggle* toggle);
  void turnOthersOff(Toggle* keep);

  std::string name_;
  bool allowSwitchOff_;
  std::vector<Toggle*> members_;
};

class InputField : public Widget {
 public:
  explicit InputField(std::string name = {}) : Widget(WidgetKind::Input, std::move(name)) {}
  const std::string& text() const { return text_; }
  // A person typing; runs the change handlers.
  void setText(std::string text, Notify notify = Notify::Yes);
  const std::string& placeholder() const { return placeholder_; }
  void setPlaceholder(std::string placeholder) { placeholder_ = std::move(placeholder); }

  Signal<const std::string&> on_value_changed;
  Signal<const std::string&> on_end_edit;
  bool takesTaps() const override { return true; }

 protected:
  std::unique_ptr<Widget> cloneSelf() const override;

 private:
  std::string text_;
  std::string placeholder_;
};

// A scrolling list; its rows are its children. The position runs from 0 (top) to 1 (bottom).
class ScrollView : public Widget {
 public:
  explicit ScrollView(std::string name = {}) : Widget(WidgetKind::Scroll, std::move(name)) {}
  float position() const { return position_; }
  void setPosition(float position) { position_ = position; }

 protected:
  std::unique_ptr<Widget> cloneSelf() const override;

 private:
  float position_ = 0;
};

// A paging view: each child is a page; the painter draws one dot per page.
class PagedView : public Widget {
 public:
  explicit PagedView(std::string name = {}) : Widget(WidgetKind::Paged, std::move(name)) {}
  std::size_t page() const { return page_; }
  void setPage(std::size_t page, Notify notify = Notify::Yes);
  Signal<std::size_t> on_page_changed;

 protected:
  std::unique_ptr<Widget> cloneSelf() const override;

 private:
  std::size_t page_ = 0;
};

// Takes 0 to 100; a value outside is kept as set and only drawn clamped.
class ProgressBar : public Widget {
 public:
  explicit ProgressBar(std::string name = {}) : Widget(WidgetKind::Progress, std::move(name)) {}
  float value() const { return value_; }
  void setValue(float value) { value_ = value; }

 protected:
  std::unique_ptr<Widget> cloneSelf() const override;

 private:
  float value_ = 0;
};

std::unique_ptr<Widget> makeWidget(WidgetKind kind, std::string name);

// The text a widget shows, for texts, buttons, toggles and inputs; null elsewhere.
const std::string* widgetText(const Widget& widget);
void setWidgetText(Widget& widget, std::string text);

// A deep copy of a row template, appended to the container; returns the new row.
Widget* instantiate(const Widget& rowTemplate, Widget& container);

// Makes the widget and every parent visible.
void showWithParents(Widget& widget);

}  // namespace pv
