#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/runtime/Services.h"
#include "platform/ui/Controller.h"
#include "platform/ui/ScreenManager.h"

namespace pv {

// What the client is made of, as the composition root gives it.
struct ClientDefinition {
  std::vector<ScreenEntry> screens;
  std::map<std::string, std::string, std::less<>> screenAliases;
  const ControllerRegistry* registry = nullptr;
  Settings settings;
  std::string assetsDir;
};

}  // namespace pv
