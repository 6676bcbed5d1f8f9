/*
 * Adds the fantasy controllers to the registry it is given, each under a text equal to its class
 * name; the text is separate from the type, so renaming a class does not change it.
 */
#include "fantasy/Register.h"

#include "fantasy/FantasyContestDetailsManager.h"
#include "fantasy/FantasyContestManager.h"
#include "fantasy/FantasyManager.h"
#include "fantasy/FantasyPlayerManager.h"
#include "fantasy/FantasyTeamJoinManager.h"
#include "platform/ui/Controller.h"

namespace pv {

void registerFantasyControllers(ControllerRegistry& registry) {
  registry.add<FantasyManager>("FantasyManager");
  registry.add<FantasyPlayerManager>("FantasyPlayerManager");
  registry.add<FantasyContestManager>("FantasyContestManager");
  registry.add<FantasyTeamJoinManager>("FantasyTeamJoinManager");
  registry.add<FantasyContestDetailsManager>("FantasyContestDetailsManager");
}

}  // namespace pv
