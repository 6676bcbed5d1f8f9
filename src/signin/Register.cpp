/*
 * Ties the sign-in controller's type to the name the registry knows it by.
 */
#include "signin/Register.h"

#include "platform/ui/Controller.h"
#include "signin/AuthenticationController.h"

namespace pv {

void registerSigninControllers(ControllerRegistry& registry) {
  registry.add<AuthenticationController>("AuthenticationController");
}

}  // namespace pv
