#pragma once

#include "app/Client.h"
#include "core/GameManager.h"
#include "core/StaticStrings.h"
#include "platform-headless/ClientHarness.h"

namespace pv::testing {

// The whole client on the headless host, with the development deployment and a fresh session
// record, as a test of a feature wants it.
struct FreshSession {
  FreshSession() { GameManager::ResetForTests(); }
};

class AppHarness : private FreshSession, public ClientHarness {
 public:
  explicit AppHarness(HarnessOptions options = {}) : ClientHarness(definition(), std::move(options)) {}
  explicit AppHarness(Settings settings, HarnessOptions options = {})
      : ClientHarness(definition(std::move(settings)), std::move(options)) {}

  GameManager& session() { return GameManager::Instance(); }
  // An address on the development deployment's server.
  static std::string url(std::string_view path) { return buildDeployment().at("baseURL") + std::string(path); }

 private:
  static const ClientDefinition& definition() {
    static const ClientDefinition client = app::clientDefinition();
    return client;
  }
  static ClientDefinition definition(Settings settings) { return app::clientDefinition(std::move(settings)); }
};

}  // namespace pv::testing
