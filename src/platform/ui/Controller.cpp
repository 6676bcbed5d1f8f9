/*
 * Builds the controller's task scope where Services is a complete type, unlike in the header.
 */
#include "platform/ui/Controller.h"

#include "platform/runtime/Services.h"

namespace pv {

Controller::Controller(Services& services, Screen& screen)
    : services_(services), screen_(screen), tasks_(services.scheduler, services.log) {}

Controller::~Controller() = default;

}  // namespace pv
