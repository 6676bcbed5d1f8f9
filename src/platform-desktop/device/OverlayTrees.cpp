/*
 * Builds widgets that are complete before they join a tree: each builder assigns the whole style
 * and hands ownership to the caller, who passes it on to a parent.
 */
#include "platform-desktop/device/OverlayTrees.h"

namespace pv::desktop::overlay {

std::unique_ptr<Widget> panel(std::string name, nlohmann::json style) {
  auto p = std::make_unique<Panel>(std::move(name));
  p->style() = std::move(style);
  return p;
}

std::unique_ptr<Text> text(std::string name, std::string content, nlohmann::json style, Color color) {
  auto t = std::make_unique<Text>(std::move(name));
  t->setText(std::move(content));
  t->style() = std::move(style);
  t->setColor(color);
  return t;
}

std::unique_ptr<Button> button(std::string name, std::string label, nlohmann::json style) {
  auto b = std::make_unique<Button>(std::move(name));
  b->setText(std::move(label));
  b->style() = std::move(style);
  return b;
}

// The returned pointer does not own the spacer; the parent does.
Widget* spacer(Widget& parent) {
  return parent.addChild(panel("", {{"grow", 1}}));
}

}  // namespace pv::desktop::overlay
