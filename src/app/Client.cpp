/*
 * Assembles the client definition by joining a fixed screen list, one shared controller registry,
 * the given or built-in settings and the assets folder.
 */
#include "app/Client.h"

#include <cstdlib>

#include "core/ClearPlayerPrefs.h"
#include "core/StaticStrings.h"
#include "fantasy/Register.h"
#include "home/Register.h"
#include "leagues/Register.h"
#include "notifications/Register.h"
#include "signin/Register.h"
#include "startup/Register.h"
#include "wallet/Register.h"

namespace pv::app {

namespace {

const ControllerRegistry& registry() {
  // Built on the first call and kept until the program ends. clientDefinition hands out its
  // address, so it must not become a local object.
  static const ControllerRegistry all = [] {
    ControllerRegistry r;
    r.add<ClearPlayerPrefs>("ClearPlayerPrefs");
    registerStartupControllers(r);
    registerSigninControllers(r);
    registerHomeControllers(r);
    registerFantasyControllers(r);
    registerLeaguesControllers(r);
    registerWalletControllers(r);
    registerNotificationsControllers(r);
    return r;
  }();
  return all;
}

}  // namespace

std::string assetsDir() {
  // A variable set to empty text counts as unset, and the folder fixed at build time is used.
  if (const char* overridden = std::getenv("PITCHVALE_ASSETS"); overridden && *overridden) return overridden;
  return PITCHVALE_ASSETS_DIR;
}

ClientDefinition clientDefinition(Settings settings) {
  ClientDefinition client;
  // Position 0 is the start-up screen; the start-up opens position 2 once the version is current.
  client.screens = {
      {"Splash", "startup.json"},
      {"Authentication", "authentication.json"},
      {"Home", "home.json"},
  };
  // The profile's sign-out opens "login": the sign-in screen.
  client.screenAliases = {{"login", "Authentication"}};
  // Only a pointer is stored, so all definitions share the one registry.
  client.registry = &registry();
  client.settings = std::move(settings);
  client.assetsDir = assetsDir();
  return client;
}

ClientDefinition clientDefinition() {
  return clientDefinition(buildDeployment());
}

}  // namespace pv::app
