#pragma once

#include "platform/ui/Controller.h"

namespace pv {

// Asks for the fine-location permission when the start-up screen starts and starts the location
// service once the permission is there, so the position is warm by the time the checks ask.
class LocationPermission : public Controller {
 public:
  using Controller::Controller;
  std::string_view typeName() const override { return "LocationPermission"; }
  void registerOperations(OperationTable& ops) override;
  void start() override;
  void onFocus(bool focused) override;

  void StartLocationService();
};

}  // namespace pv
