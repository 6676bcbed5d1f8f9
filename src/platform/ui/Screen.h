#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/task/Scheduler.h"
#include "platform/ui/Controller.h"
#include "platform/ui/Widget.h"

namespace pv {

// A loaded screen: the widget tree of its layout file, its row templates and toggle groups, and
// the controllers the layout names, with the table of which widget each controller field is
// bound to.
class Screen {
 public:
  Screen(std::string name, int position, std::string layoutFile);
  ~Screen();
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  const std::string& name() const { return name_; }
  int position() const { return position_; }
  const std::string& layoutFile() const { return layoutFile_; }

  Widget& root() { return *root_; }
  const Widget& root() const { return *root_; }

  // The first controller of that type on this screen; null when there is none.
  template <typename C>
  C* find() const {
    for (const auto& entry : controllers_)
      if (auto* typed = dynamic_cast<C*>(entry.controller.get())) return typed;
    return nullptr;
  }
  Controller* controller(std::string_view typeName) const;
  std::vector<Controller*> controllers() const;
  const OperationTable* operations(std::string_view typeName) const;

  // "Controller.field" to the widget the field was bound to.
  Widget* boundWidget(std::string_view controllerDotField) const;
  const std::map<std::string, Widget*, std::less<>>& bindings() const { return bindings_; }

  // A tool's path: a widget name or Controller.field, then optional "/N" child steps; "A>B"
  // names B inside A. Among several matches the shown one wins, else the first in tree order.
  Widget* resolvePath(std::string_view path);

  const Widget* rowTemplate(std::string_view name) const;
  void addTemplate(std::string name, std::unique_ptr<Widget> rowTemplate) {
    templates_[std::move(name)] = std::move(rowTemplate);
  }
  ToggleGroup* group(std::string_view name);

  // One lifecycle pass: starts controllers whose object became shown, updates the shown ones.
  void frame(double dt);
  void focus(bool focused);

 private:
  friend class LayoutLoader;
  struct ControllerEntry {
    std::unique_ptr<Controller> controller;
    OperationTable operations;
    bool awoken = false;
    bool started = false;
    bool wasShown = false;
  };

  void lifecycle(double dt, bool runUpdates);

  std::string name_;
  int position_;
  std::string layoutFile_;
  std::map<std::string, std::unique_ptr<ToggleGroup>, std::less<>> groups_;
  std::unique_ptr<Widget> root_;
  std::map<std::string, std::unique_ptr<Widget>, std::less<>> templates_;
  std::vector<ControllerEntry> controllers_;
  std::map<std::string, Widget*, std::less<>> bindings_;
  Scheduler::Subscription frameSubscription_;
};

struct Services;

// Builds a screen from its layout file (JSON). See assets/layouts/README.md for the format.
class LayoutLoader {
 public:
  LayoutLoader(Services& services, const ControllerRegistry& registry)
      : services_(services), registry_(registry) {}
  // Throws LayoutError naming the file and the widget, template or operation that is missing.
  std::unique_ptr<Screen> load(std::string name, int position, const std::string& layoutFile);

 private:
  Services& services_;
  const ControllerRegistry& registry_;
};

}  // namespace pv
