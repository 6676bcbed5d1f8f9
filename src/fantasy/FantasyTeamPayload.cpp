/*
 * Converts squad players and a whole team to JSON for saving, and reads a player back from JSON.
 * FantasyTeamPayload builds its body from each player's toJson, and compactText turns the result
 * into the text to send.
 */
#include "fantasy/FantasyTeamPayload.h"

namespace pv::fantasy {

Json PlayerData::toJson() const {
  Json record = Json::object();
  record["id"] = id;
  record["name"] = name;
  record["role"] = role;
  record["points"] = points;
  record["image"] = image;
  record["captain"] = captain;
  record["viceCaptain"] = viceCaptain;
  record["team"] = team;
  return record;
}

PlayerData PlayerData::fromJson(JsonNode node) {
  PlayerData player;
  player.id = json::text(node["id"]);
  player.name = json::text(node["name"]);
  player.role = json::text(node["role"]);
  // An absent field leaves the value a new PlayerData starts with; the same goes for the two
  // leader marks below.
  if (node["points"].present()) player.points = json::text(node["points"]);
  player.image = json::text(node["image"]);
  if (node["captain"].present()) player.captain = json::text(node["captain"]);
  if (node["viceCaptain"].present()) player.viceCaptain = json::text(node["viceCaptain"]);
  player.team = json::text(node["team"]);
  return player;
}

Json FantasyTeamPayload::toJson() const {
  Json body = Json::object();
  body["user_id"] = user_id;
  body["match_id"] = match_id;
  // Without a team id the key is still written, as an explicit null.
  body["team_id"] = team_id ? Json(*team_id) : Json(nullptr);
  Json list = Json::array();
  for (const auto& player : players) list.push_back(player.toJson());
  body["players"] = std::move(list);
  return body;
}

std::string compactText(const Json& value) {
  // A name with broken UTF-8 from the squad must not stop the save: such bytes are replaced.
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string FantasyTeamPayload::toText() const {
  return compactText(toJson());
}

}  // namespace pv::fantasy
