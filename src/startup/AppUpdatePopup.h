#pragma once

#include <optional>
#include <string>

#include "platform/ui/Controller.h"

namespace pv {

class SplashController;

// The version check and its update window: asks the server for the newest version, compares it
// with the installed one as decimal numbers, and sets the start-up controller's version signal.
// When an update is required the window shows and its button opens the server's download page.
class AppUpdatePopup : public Controller {
 public:
  using Controller::Controller;
  std::string_view typeName() const override { return "AppUpdatePopup"; }
  void bind(Binder& b) override;
  void registerOperations(OperationTable& ops) override;

  // Starts the check on behalf of the start-up controller it reports to.
  void startCheck(SplashController& splash);
  Task<> CheckVersion();

  SplashController* authObjectUsed = nullptr;
  Button* button = nullptr;

 private:
  void offerDownload(std::optional<std::string> address);

  std::optional<Signal<>::Id> buttonHandler_;
};

}  // namespace pv
