#pragma once

namespace pv {
class ControllerRegistry;
// Makes the controllers of this feature known to the layouts by their type names.
void registerLeaguesControllers(ControllerRegistry& registry);
}  // namespace pv
