/*
 * Builds a ready-to-run Screen from a JSON layout in three stages. Builder first walks the layout
 * and the files it includes, adding widgets, templates and toggle groups to the screen, but only
 * queueing controller declarations and event bindings. Then load creates the controllers in turn
 * and binds their fields through ScreenBinder, which needs the finished widget tree. Last, connect
 * attaches the queued bindings to widget signals, once the controllers have registered their
 * operations. An unknown controller, operation or required widget stops the load with a
 * LayoutError, and the half-built screen is destroyed.
 */
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/runtime/Services.h"
#include "platform/ui/Screen.h"

namespace pv {

namespace {

using nlohmann::json;

// Binary mode keeps the bytes unchanged, which matters because pictures are read through here as
// well as JSON text.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw LayoutError(path + ": cannot be read");
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

json parseFile(const std::string& path) {
  // With exceptions off, a syntax error comes back as a discarded value, so it can be reported
  // below as a LayoutError that names the file.
  json parsed = json::parse(readFile(path), nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/true);
  if (parsed.is_discarded() || !parsed.is_object()) throw LayoutError(path + ": not a JSON object");
  return parsed;
}

// Kinds match exactly and in lower case: "button" is found, "Button" throws.
WidgetKind kindFrom(const std::string& file, const std::string& name, const std::string& kind) {
  static const std::map<std::string, WidgetKind, std::less<>> kinds{
      {"panel", WidgetKind::Panel},   {"text", WidgetKind::Text},     {"image", WidgetKind::Image},
      {"button", WidgetKind::Button}, {"toggle", WidgetKind::Toggle}, {"input", WidgetKind::Input},
      {"scroll", WidgetKind::Scroll}, {"paged", WidgetKind::Paged},   {"progress", WidgetKind::Progress}};
  auto it = kinds.find(kind);
  if (it == kinds.end())
    throw LayoutError(file + ": widget \"" + name + "\" has unknown kind \"" + kind + "\"");
  return it->second;
}

// Takes an array of three or four numbers: [1, 0.5, 0] gets alpha 1, and a fourth number replaces
// that alpha. Any other shape yields a default Color.
Color colorFrom(const json& value) {
  Color c;
  if (value.is_array() && value.size() >= 3) {
    c.r = value[0].get<float>();
    c.g = value[1].get<float>();
    c.b = value[2].get<float>();
    c.a = value.size() >= 4 ? value[3].get<float>() : 1.0f;
  }
  return c;
}

// A binding of a widget event to a controller operation, resolved once all controllers exist.
struct PendingBinding {
  std::string file;
  // Not owned: the widget must stay alive in its tree until connect has run.
  Widget* widget;
  std::string event;
  std::string controller;
  std::string operation;
  std::vector<std::string> args;
};

struct ControllerDecl {
  std::string file;
  // A copy, because the parsed document is gone once loadFile returns, while the controllers are
  // created only after all files are read.
  json decl;
};

class Builder {
 public:
  Builder(Screen& screen, const std::string& assetsDir) : screen_(screen), assetsDir_(assetsDir) {}

  std::vector<PendingBinding> bindings;
  // Kept in the order met, which becomes the order of creation and of each lifecycle pass. A
  // file's own declarations precede those of the files it includes.
  std::vector<ControllerDecl> controllers;

  // Builds one layout file under parent. includeStack holds only the files currently open, so a
  // file may be included twice side by side, but a cycle such as a, b, a throws at the second a
  // instead of recursing forever.
  void loadFile(const std::string& relative, Widget& parent, std::vector<std::string>& includeStack) {
    const std::string path = assetsDir_ + "/layouts/" + relative;
    for (const auto& open : includeStack)
      if (open == relative) throw LayoutError(path + ": includes itself");
    includeStack.push_back(relative);
    json doc = parseFile(path);
    if (auto it = doc.find("controllers"); it != doc.end())
      for (const auto& decl : *it) controllers.push_back({path, decl});
    if (auto it = doc.find("templates"); it != doc.end()) {
      for (auto& [name, tree] : it->items()) {
        // buildInto needs a parent to add to, so a temporary panel takes the template's widget
        // until it is detached. The count is zero when the template is just an include of a file
        // without a root.
        auto holder = std::make_unique<Panel>();
        buildInto(path, tree, *holder, includeStack);
        if (holder->childCount() != 1)
          throw LayoutError(path + ": template \"" + name + "\" must be one widget");
        screen_.addTemplate(name, holder->detachChild(holder->child(0)));
      }
    }
    if (auto it = doc.find("root"); it != doc.end()) buildInto(path, *it, parent, includeStack);
    includeStack.pop_back();
  }

 private:
  // Adds one entry and its subtree to parent, depth first. Includes recurse through loadFile with
  // the same parent, so the included root lands exactly where the include entry stood.
  void buildInto(const std::string& file, const json& node, Widget& parent,
                 std::vector<std::string>& includeStack) {
    if (!node.is_object())
      throw LayoutError(file + ": a widget entry under \"" + parent.name() + "\" is not an object");
    // An include replaces the whole entry: other keys beside it, such as name or active, are not
    // read.
    if (auto inc = node.find("include"); inc != node.end()) {
      loadFile(inc->get<std::string>(), parent, includeStack);
      return;
    }
    const std::string name = node.value("name", std::string());
    const std::string kind = node.value("kind", std::string("panel"));
    Widget* w = parent.addChild(makeWidget(kindFrom(file, name, kind), name));
    w->setActive(node.value("active", true));
    w->setAvailable(node.value("available", true));
    if (auto it = node.find("color"); it != node.end()) w->setColor(colorFrom(*it));
    if (auto it = node.find("style"); it != node.end()) w->style() = *it;
    if (auto it = node.find("text"); it != node.end()) setWidgetText(*w, it->get<std::string>());
    if (auto* input = dynamic_cast<InputField*>(w))
      input->setPlaceholder(node.value("placeholder", std::string()));
    if (auto* toggle = dynamic_cast<Toggle*>(w)) {
      toggle->setOn(node.value("isOn", false), Notify::No);
      if (auto it = node.find("group"); it != node.end()) {
        // The screen creates a group the first time it is named, so toggles in different files
        // that use one name share one group.
        ToggleGroup* group = screen_.group(it->get<std::string>());
        // The key is written on a toggle but applies to the shared group. Toggles without it leave
        // the group's setting alone.
        if (node.contains("allowSwitchOff")) group->setAllowSwitchOff(node["allowSwitchOff"].get<bool>());
        toggle->setGroup(group);
      }
    }
    if (auto* bar = dynamic_cast<ProgressBar*>(w)) bar->setValue(node.value("value", 0.0f));
    if (auto* image = dynamic_cast<Image*>(w); image && node.contains("picture")) {
      // Picture paths start at the assets directory, not at layouts/. The source set below keeps
      // the path as the layout wrote it, without that directory.
      const std::string picturePath = assetsDir_ + "/" + node["picture"].get<std::string>();
      auto picture = decodePicture(readFile(picturePath));
      if (!picture)
        throw LayoutError(file + ": picture of \"" + name + "\" cannot be decoded: " + picturePath);
      picture->source = node["picture"].get<std::string>();
      image->setPicture(std::move(picture));
    }
    // Only recorded here, since the controllers do not exist yet. Whether the widget's kind offers
    // the event is checked later, in connect.
    for (const char* event : {"onTap", "onValueChanged", "onEndEdit", "onPageChanged"})
      if (auto it = node.find(event); it != node.end()) recordBindings(file, w, event, *it);
    if (auto it = node.find("children"); it != node.end())
      for (const auto& childNode : *it) buildInto(file, childNode, *w, includeStack);
  }

  // Accepts "Controller.Operation", an object with call and args, or an array of either. Arrays
  // are flattened by recursion, so one event can make several calls, queued in the order written.
  void recordBindings(const std::string& file, Widget* w, const std::string& event, const json& declared) {
    if (declared.is_array()) {
      for (const auto& one : declared) recordBindings(file, w, event, one);
      return;
    }
    std::string target;
    std::vector<std::string> args;
    if (declared.is_string()) {
      target = declared.get<std::string>();
    } else if (declared.is_object()) {
      target = declared.value("call", std::string());
      // Arguments travel as text until OperationTable converts them: the number 3 becomes "3" and
      // true becomes "true". Strings are taken directly because dump would add quotes.
      for (const auto& a : declared.value("args", json::array()))
        args.push_back(a.is_string() ? a.get<std::string>() : a.dump());
    }
    // Splits at the first dot: "Shop.Buy" gives "Shop" and "Buy". "Shop", ".Buy" and "Shop." are
    // refused, and so is a declaration of another JSON type, which leaves target empty.
    const std::size_t dot = target.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == target.size())
      throw LayoutError(file + ": " + event + " of \"" + w->name() +
                        "\" must name Controller.Operation, not \"" + target + "\"");
    bindings.push_back({file, w, event, target.substr(0, dot), target.substr(dot + 1), std::move(args)});
  }

  Screen& screen_;
  // Held by reference, so the string given to the constructor must outlive the Builder.
  const std::string& assetsDir_;
};

// Binds one controller's fields: the layout's mapping first, then the field's own name, looked up
// inside the controller's object before the whole screen.
class ScreenBinder : public Binder {
 public:
  ScreenBinder(Screen& screen, std::string file, std::string controllerType, Widget* object, const json& decl,
               std::map<std::string, Widget*, std::less<>>& table)
      : screen_(screen),
        file_(std::move(file)),
        type_(std::move(controllerType)),
        object_(object),
        decl_(decl),
        table_(table) {}

  // A field missing from the declaration's "values" leaves out untouched, so whatever the
  // controller initialised it with acts as the default. The overloads below follow the same rule.
  void value(std::string_view field, float& out) override {
    if (const json* v = valueOf(field)) out = v->get<float>();
  }
  void value(std::string_view field, int& out) override {
    if (const json* v = valueOf(field)) out = v->get<int>();
  }
  void value(std::string_view field, bool& out) override {
    if (const json* v = valueOf(field)) out = v->get<bool>();
  }
  void value(std::string_view field, std::string& out) override {
    if (const json* v = valueOf(field)) out = v->get<std::string>();
  }
  // Uses the name as given, without the "fields" mapping, and creates the group if no toggle has
  // named it.
  ToggleGroup* group(std::string_view name) override { return screen_.group(name); }

 protected:
  // Plain names are tried inside the controller's object first. Targets containing '>' or '/' are
  // paths, which only resolvePath understands. A missing optional widget returns null and leaves
  // no entry in the table.
  Widget* resolve(std::string_view field, bool required) override {
    const std::string target = mapped(field);
    Widget* found = nullptr;
    if (object_ && target.find('>') == std::string::npos && target.find('/') == std::string::npos) {
      // Prefer the controller's own part of the tree where two panels use one name.
      found = object_->find(target);
    }
    // resolvePath also accepts "Controller.field", but only for fields already in the table, so a
    // mapping can refer to controllers declared earlier, not later.
    if (!found) found = screen_.resolvePath(target);
    if (!found && required) throw LayoutError(describe(field) + ": no widget \"" + target + "\"");
    if (found) table_[type_ + "." + std::string(field)] = found;
    return found;
  }
  // Templates are looked up across the whole screen by exact name, and are not entered in the
  // table of bound widgets.
  const Widget* resolveTemplate(std::string_view field, bool required) override {
    const std::string target = mapped(field);
    const Widget* found = screen_.rowTemplate(target);
    if (!found && required) throw LayoutError(describe(field) + ": no row template \"" + target + "\"");
    return found;
  }
  std::string describe(std::string_view field) const override {
    return file_ + ": " + type_ + "." + std::string(field);
  }

 private:
  std::string mapped(std::string_view field) const {
    if (auto fields = decl_.find("fields"); fields != decl_.end())
      if (auto it = fields->find(std::string(field)); it != fields->end()) return it->get<std::string>();
    return std::string(field);
  }
  // The pointer leads into decl_ and is valid only as long as that declaration.
  const json* valueOf(std::string_view field) const {
    if (auto values = decl_.find("values"); values != decl_.end())
      if (auto it = values->find(std::string(field)); it != values->end()) return &*it;
    return nullptr;
  }

  Screen& screen_;
  std::string file_;
  std::string type_;
  Widget* object_;
  // Refers to an element of Builder's controllers, which load keeps alive and unchanged while
  // binding.
  const json& decl_;
  std::map<std::string, Widget*, std::less<>>& table_;
};

// Checks one queued binding against its operation and attaches it to the widget's signal. The
// argument count and the event are checked at load time, but the text of the arguments is
// converted only when the event fires.
void connect(const PendingBinding& binding, const OperationTable::Entry& op, Screen& screen) {
  // Copied into the handlers because the queued binding is gone once load returns, while the
  // signals live on with the widgets.
  auto invoke = op.invoke;
  auto args = binding.args;
  WidgetResolver widgets = [&screen](std::string_view path) { return screen.resolvePath(path); };
  // An operation with one parameter more than the layout supplies receives the event's value last.
  // With arguments ["music"], an arity of 2 adds the value, 1 passes just "music", and 3 throws.
  const bool passesValue = op.arity == args.size() + 1;
  if (!passesValue && op.arity != args.size())
    throw LayoutError(binding.file + ": " + binding.event + " of \"" + binding.widget->name() + "\" gives " +
                      std::to_string(args.size()) + " arguments to " + binding.controller + "." +
                      binding.operation);
  if (auto* button = dynamic_cast<Button*>(binding.widget); button && binding.event == "onTap") {
    button->on_tap.connect([invoke, args, widgets] { invoke(args, widgets); });
  } else if (auto* toggle = dynamic_cast<Toggle*>(binding.widget);
             toggle && binding.event == "onValueChanged") {
    toggle->on_value_changed.connect([invoke, args, widgets, passesValue](bool on) {
      // A fresh copy per event, so the value appended now does not pile up in the stored
      // arguments.
      auto all = args;
      if (passesValue) all.push_back(on ? "true" : "false");
      invoke(all, widgets);
    });
  } else if (auto* input = dynamic_cast<InputField*>(binding.widget);
             input && (binding.event == "onValueChanged" || binding.event == "onEndEdit")) {
    // Both signals pass the text, so one handler serves either.
    auto& signal = binding.event == "onValueChanged" ? input->on_value_changed : input->on_end_edit;
    signal.connect([invoke, args, widgets, passesValue](const std::string& text) {
      auto all = args;
      if (passesValue) all.push_back(text);
      invoke(all, widgets);
    });
  } else if (auto* paged = dynamic_cast<PagedView*>(binding.widget);
             paged && binding.event == "onPageChanged") {
    paged->on_page_changed.connect([invoke, args, widgets, passesValue](std::size_t page) {
      auto all = args;
      if (passesValue) all.push_back(std::to_string(page));
      invoke(all, widgets);
    });
  } else {
    throw LayoutError(binding.file + ": \"" + binding.widget->name() + "\" is a " +
                      std::string(widgetKindName(binding.widget->kind())) + " and has no " + binding.event);
  }
}

}  // namespace

std::unique_ptr<Screen> LayoutLoader::load(std::string name, int position, const std::string& layoutFile) {
  auto screen = std::make_unique<Screen>(std::move(name), position, layoutFile);
  Builder builder(*screen, services_.assetsDir);
  std::vector<std::string> includeStack;
  builder.loadFile(layoutFile, *screen->root_, includeStack);
  // A layout without a root leaves the placeholder panel in place, so root_ is never null. The
  // child is detached before the assignment destroys the panel that held it.
  if (screen->root_->childCount() == 1) {
    // The layout's root widget becomes the screen's root.
    screen->root_ = screen->root_->detachChild(screen->root_->child(0));
  }

  // Each controller is bound before the next is created, so a later one can refer to fields of an
  // earlier one.
  for (const auto& [file, decl] : builder.controllers) {
    const std::string type = decl.value("type", std::string());
    const auto* factory = registry_.find(type);
    if (!factory) throw LayoutError(file + ": unknown controller \"" + type + "\"");
    Screen::ControllerEntry entry;
    entry.controller = (*factory)(services_, *screen);
    // A controller without an "object" entry lives on the root and so follows the visibility of
    // the whole screen.
    Widget* object = screen->root_.get();
    if (auto it = decl.find("object"); it != decl.end()) {
      object = screen->resolvePath(it->get<std::string>());
      if (!object)
        throw LayoutError(file + ": " + type + " lives on \"" + it->get<std::string>() +
                          "\", which is missing");
    }
    entry.controller->setObject(object);
    ScreenBinder binder(*screen, file, type, object, decl, screen->bindings_);
    entry.controller->bind(binder);
    entry.controller->registerOperations(entry.operations);
    // Moving the entry does not move the controller itself, which is held by pointer, so
    // operations that captured its address stay valid.
    screen->controllers_.push_back(std::move(entry));
  }

  // Runs after all controllers exist, so a widget may call one declared in any included file. When
  // two share a type, operations() picks the first.
  for (const auto& binding : builder.bindings) {
    const OperationTable* table = screen->operations(binding.controller);
    if (!table)
      throw LayoutError(binding.file + ": \"" + binding.widget->name() + "\" calls " + binding.controller +
                        "." + binding.operation + ", but the screen has no " + binding.controller);
    const auto* op = table->find(binding.operation);
    if (!op)
      throw LayoutError(binding.file + ": \"" + binding.widget->name() + "\" calls " + binding.controller +
                        "." + binding.operation + ", which " + binding.controller + " does not have");
    connect(binding, *op, *screen);
  }

  // The callback needs a bare pointer because ownership passes to the caller. The screen holds the
  // subscription and drops it first in its destructor.
  Screen* raw = screen.get();
  screen->frameSubscription_ = services_.scheduler.everyFrame([raw](double dt) { raw->frame(dt); });
  // Controllers whose object is shown start as the screen loads.
  screen->lifecycle(0, /*runUpdates=*/false);
  return screen;
}

}  // namespace pv
