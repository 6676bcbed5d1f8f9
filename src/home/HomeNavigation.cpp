/*
 * Shows at most one page name of the hub at a time by setting the active flag of the container's
 * children. No current page is stored; the flags are the only state.
 */
#include "home/HomeNavigation.h"

#include "platform/log/Log.h"
#include "platform/runtime/Services.h"

namespace pv {

void HomeNavigation::bind(Binder& b) {
  b.widget("HubPages", HubPages);
}

void HomeNavigation::registerOperations(OperationTable& ops) {
  ops.add("Show", this, &HomeNavigation::Show);
  ops.add("ShowHome", this, &HomeNavigation::ShowHome);
  ops.add("Close", this, &HomeNavigation::Close);
}

void HomeNavigation::Show(const std::string& page) {
  // The name is looked up before any flag changes, so an unknown page leaves the present one on
  // screen.
  bool found = false;
  for (const auto& child : HubPages->children()) found = found || child->name() == page;
  if (!found) {
    services_.log.warning("The home screen has no page \"" + page + "\"");
    return;
  }
  for (const auto& child : HubPages->children()) child->setActive(child->name() == page);
}

void HomeNavigation::ShowHome() {
  for (const auto& child : HubPages->children()) child->setActive(false);
}

void HomeNavigation::Close(Widget* window) {
  window->setActive(false);
}

}  // namespace pv
