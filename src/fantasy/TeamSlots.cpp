/*
 * Reads the players of a saved team out of its numbered slots. findLeaders visits the slots in
 * order through readSlot and passes over those that give no player.
 */
#include "fantasy/TeamSlots.h"

namespace pv::fantasy {

std::string slotKey(int n) {
  std::string key = "p";
  key += std::to_string(n);
  key += "_id";
  return key;
}

std::optional<SlotPlayer> readSlot(JsonNode team, int n) {
  JsonNode slot = team[slotKey(n)];
  // Null is tested before the text is taken, because JSON null reads as the text "null", not as
  // empty.
  if (slot.absent() || json::isNull(slot)) return std::nullopt;
  // A server that stores the player as an object rather than as text is read the same way.
  const std::string text = json::text(slot);
  if (text.empty()) return std::nullopt;
  SlotPlayer player{JsonReply(text)};
  if (!player.parsed.valid()) return std::nullopt;
  return player;
}

TeamLeaders findLeaders(JsonNode team) {
  TeamLeaders leaders;
  // Slots count from 1. The two marks are tested separately, so one player can fill both places.
  for (int n = 1; n <= kTeamSlots; ++n) {
    auto player = readSlot(team, n);
    if (!player) continue;
    if (json::text((*player)["captain"]) == "yes") {
      leaders.captainName = json::text((*player)["playerName"]);
      leaders.captainImage = json::text((*player)["image"]);
    }
    if (json::text((*player)["vicecaptain"]) == "yes") {
      leaders.viceCaptainName = json::text((*player)["playerName"]);
      leaders.viceCaptainImage = json::text((*player)["image"]);
    }
  }
  return leaders;
}

}  // namespace pv::fantasy
