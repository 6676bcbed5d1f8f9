#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/json/Reading.h"

namespace pv::fantasy {

// One player of a team as the client sends it. The member names are the field names, in this
// order; the stored form the server returns spells three of them differently ("playerId",
// "playerName", "vicecaptain").
struct PlayerData {
  std::string id;
  std::string name;
  std::string role;
  std::string points = "0";
  std::string image;
  std::string captain = "no";
  std::string viceCaptain = "no";
  std::string team;

  Json toJson() const;
  static PlayerData fromJson(JsonNode node);
};

// The body of the create and update requests. `team_id` is absent on create and written as JSON
// null, the member still present.
struct FantasyTeamPayload {
  std::string user_id;
  std::string match_id;
  std::optional<std::string> team_id;
  std::vector<PlayerData> players;

  Json toJson() const;
  // Compact text: members in order, no blanks between tokens, UTF-8 as it is.
  std::string toText() const;
};

// Compact JSON text of one record, as the log and the body write it.
std::string compactText(const Json& value);

}  // namespace pv::fantasy
