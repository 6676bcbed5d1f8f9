#pragma once

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Prefs.h"
#include "platform/json/Reading.h"
#include "support/AppHarness.h"

namespace pv::testing {

// The fixture screen on its own: the fantasy layout loaded as the screen "Home", so its
// controllers run exactly as they do inside the home screen, without the home refresh around them.
class FantasyHarness : private FreshSession, public ClientHarness {
 public:
  explicit FantasyHarness(HarnessOptions options = {}) : ClientHarness(definition(), std::move(options)) {
    prefs::PID.write(prefs(), "7");
    // Pictures answer with a real PNG, whatever their address.
    server().on(".png").reply(200, onePixelPng());
  }

  GameManager& session() { return GameManager::Instance(); }

  // Shows the panel, as the home screen's button does; its controllers start in that frame.
  void open() {
    get("FantasyPanel").setActive(true);
    frame();
  }

  // A text of a row's child by position.
  std::string partText(Widget& row, std::size_t position) {
    const std::string* t = row.child(position) ? widgetText(*row.child(position)) : nullptr;
    return t ? *t : std::string("<none>");
  }
  Widget& list(std::string_view controllerField) { return get(controllerField); }
  std::size_t rows(std::string_view controllerField) { return get(controllerField).childCount(); }
  Widget& row(std::string_view controllerField, std::size_t index) {
    Widget* r = get(controllerField).child(index);
    if (!r)
      throw std::runtime_error("no row " + std::to_string(index) + " in " + std::string(controllerField));
    return *r;
  }

  // The form field of the last request to the path.
  std::string lastField(std::string_view path, std::string_view name) {
    auto sent = server().requestsTo(path);
    if (sent.empty()) return "<not sent>";
    for (const auto& [key, value] : sent.back()->request.fields)
      if (key == name) return value;
    return "<no field>";
  }

  static std::string onePixelPng() {
    const std::uint8_t pixel[4] = {200, 30, 30, 255};
    return encodePng(1, 1, pixel);
  }

  // The harness's clock starts here; fixtures are placed relative to it.
  static UtcTime startOfClock() { return HarnessOptions{}.utcStart; }

 private:
  static const ClientDefinition& definition() {
    static const ClientDefinition client = [] {
      ClientDefinition d = app::clientDefinition();
      d.screens = {{"Home", "fantasy.json"}};
      return d;
    }();
    return client;
  }
};

// ---- Reply builders: realistic data, small enough to read in a test --------------------------

std::string isoTime(UtcTime t);

struct FixtureData {
  std::string id = "1001";
  std::string status = "NS";
  std::string ms = "fixture";
  std::string startsAt;  // ISO text; empty gives one day from the start of the clock
  std::string t1 = "India", t2 = "Australia";
  std::string t1img = "http://127.0.0.1:8080/pictures/ind.png";
  std::string t2img = "http://127.0.0.1:8080/pictures/aus.png";
};
Json fixture(const FixtureData& given);
std::string fixtureReply(const std::vector<FixtureData>& list);

struct SquadPlayer {
  std::string id, name, role, side;
  std::string lineUp = "yes";
};
// 22 players of two sides: 2 wicket-keepers, 8 batsmen, 4 all-rounders, 8 bowlers.
std::vector<SquadPlayer> standardSquad();
std::string squadReply(const std::vector<SquadPlayer>& players);

// A saved team as the server returns it: eleven slots of JSON text in the stored form.
Json savedTeam(const std::string& id, const std::string& teamNo, const std::vector<SquadPlayer>& players,
               const std::string& captainId, const std::string& viceCaptainId);
std::string savedTeamsReply(const std::vector<Json>& teams, const std::string& matchStatus = "NS");

}  // namespace pv::testing
