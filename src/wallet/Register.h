#pragma once

namespace pv {
class ControllerRegistry;
// Makes the controllers of this feature known to the layouts by their type names.
void registerWalletControllers(ControllerRegistry& registry);
}  // namespace pv
