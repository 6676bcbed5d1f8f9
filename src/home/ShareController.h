#pragma once

#include <string>
#include <string_view>

#include "platform/ui/Controller.h"

namespace pv {

// A stand-alone share control: hands any text to the device's share sheet.
class ShareController : public Controller {
 public:
  using Controller::Controller;
  std::string_view typeName() const override { return "ShareController"; }
  void registerOperations(OperationTable& ops) override;

  void ShareString(const std::string& textToShare);
};

}  // namespace pv
