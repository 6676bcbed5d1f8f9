#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/task/TaskScope.h"
#include "platform/ui/Operations.h"
#include "platform/ui/Widget.h"

namespace pv {

struct Services;
class Screen;

// A layout that does not fit its controllers: names the file and what is missing.
struct LayoutError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Binds a controller's fields to the widgets and row templates of its screen, once, when the
// screen loads. A field binds to the widget of the same name unless the layout maps it to
// another; a missing required widget fails the load with the file and the name.
class Binder {
 public:
  virtual ~Binder() = default;

  template <typename W>
  void widget(std::string_view field, W*& out) {
    out = typed<W>(field, resolve(field, /*required=*/true));
  }
  template <typename W>
  void optionalWidget(std::string_view field, W*& out) {
    out = typed<W>(field, resolve(field, /*required=*/false));
  }
  // A row template: a widget tree outside the screen that rows are copied from.
  void rowTemplate(std::string_view field, const Widget*& out) { out = resolveTemplate(field, true); }
  void optionalRowTemplate(std::string_view field, const Widget*& out) {
    out = resolveTemplate(field, false);
  }
  // A value the layout gives to a field (a speed, an interval, a switch); `out` keeps its default
  // when the layout gives none.
  virtual void value(std::string_view field, float& out) = 0;
  virtual void value(std::string_view field, int& out) = 0;
  virtual void value(std::string_view field, bool& out) = 0;
  virtual void value(std::string_view field, std::string& out) = 0;
  // An exclusive toggle group the layout declares.
  virtual ToggleGroup* group(std::string_view name) = 0;

 protected:
  virtual Widget* resolve(std::string_view field, bool required) = 0;
  virtual const Widget* resolveTemplate(std::string_view field, bool required) = 0;
  virtual std::string describe(std::string_view field) const = 0;

 private:
  template <typename W>
  W* typed(std::string_view field, Widget* widget) {
    if (!widget) return nullptr;
    auto* result = dynamic_cast<W*>(widget);
    if (!result)
      throw LayoutError(describe(field) + ": widget \"" + widget->name() + "\" is a " +
                        std::string(widgetKindName(widget->kind())) + ", not the kind the field needs");
    return result;
  }
};

// One controller of a screen. It lives on a widget (its object) of the screen's tree: it starts
// when that object is first shown, runs each frame while it is shown, and owns its tasks, which
// die with it.
class Controller {
 public:
  Controller(Services& services, Screen& screen);
  virtual ~Controller();
  Controller(const Controller&) = delete;
  Controller& operator=(const Controller&) = delete;

  virtual std::string_view typeName() const = 0;

  // Called once at load, in this order: bind, then operations.
  virtual void bind(Binder&) {}
  virtual void registerOperations(OperationTable&) {}

  // Lifecycle, on the frame clock.
  virtual void awake() {}         // once, the first time its object is shown
  virtual void onEnable() {}      // each time its object becomes shown
  virtual void start() {}         // once, after the first onEnable, before the first update
  virtual void update(double) {}  // each frame while shown
  virtual void onDisable() {}     // each time its object stops being shown
  virtual void onFocus(bool) {}   // the application gains or loses focus

  TaskScope& tasks() { return tasks_; }
  Widget* object() const { return object_; }
  void setObject(Widget* object) { object_ = object; }
  Screen& screen() { return screen_; }

 protected:
  Services& services_;
  Screen& screen_;
  TaskScope tasks_;

 private:
  Widget* object_ = nullptr;
};

// Makes controllers by the type name a layout gives.
class ControllerRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Controller>(Services&, Screen&)>;

  template <typename C>
  void add(std::string name) {
    factories_[std::move(name)] = [](Services& services, Screen& screen) {
      return std::make_unique<C>(services, screen);
    };
  }
  void add(std::string name, Factory factory) { factories_[std::move(name)] = std::move(factory); }
  const Factory* find(std::string_view name) const {
    auto it = factories_.find(std::string(name));
    return it == factories_.end() ? nullptr : &it->second;
  }

 private:
  std::map<std::string, Factory> factories_;
};

}  // namespace pv
