#pragma once

#include "platform/ui/Controller.h"

namespace pv {

// Erases every stored preference; a control of a tester's or a settings panel calls it.
class ClearPlayerPrefs : public Controller {
 public:
  using Controller::Controller;
  std::string_view typeName() const override { return "ClearPlayerPrefs"; }
  void registerOperations(OperationTable& ops) override;
  void clear();
};

}  // namespace pv
