#pragma once

#include "platform/runtime/ClientDefinition.h"

namespace pv::app {

// The whole client: its screen list, every controller type, and the deployment it runs against.
ClientDefinition clientDefinition(Settings settings);
// The same with the build's own deployment.
ClientDefinition clientDefinition();
// Where the layouts and pictures are: the build's assets folder unless PITCHVALE_ASSETS says
// otherwise.
std::string assetsDir();

}  // namespace pv::app
