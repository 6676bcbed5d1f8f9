#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/ui/Widget.h"

// Small builders for the host's own widget trees (the browser panel, the notice), styled with the
// same vocabulary as the layout files so the painter draws them like any screen.
namespace pv::desktop::overlay {

std::unique_ptr<Widget> panel(std::string name, nlohmann::json style);
std::unique_ptr<Text> text(std::string name, std::string content, nlohmann::json style,
                           Color color = colors::white);
std::unique_ptr<Button> button(std::string name, std::string label, nlohmann::json style);

template <typename W>
W* add(Widget& parent, std::unique_ptr<W> child) {
  return static_cast<W*>(parent.addChild(std::move(child)));
}
// Free room that pushes its neighbours apart.
Widget* spacer(Widget& parent);

}  // namespace pv::desktop::overlay
