#pragma once

#include <string>
#include <string_view>

#include "platform/ui/Controller.h"

namespace pv {

// The navigation bar of the hub: shows one page of the home screen (the fixtures, and the panels
// later features add) above the home page, or none, and closes windows.
class HomeNavigation : public Controller {
 public:
  using Controller::Controller;
  std::string_view typeName() const override { return "HomeNavigation"; }
  void bind(Binder& b) override;
  void registerOperations(OperationTable& ops) override;

  // Shows the page of that name and hides the other pages.
  void Show(const std::string& page);
  // Back to the home page: every page hidden.
  void ShowHome();
  void Close(Widget* window);

 private:
  // The container whose children are the pages.
  Widget* HubPages = nullptr;
};

}  // namespace pv
