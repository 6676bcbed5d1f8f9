#pragma once

#include <optional>
#include <string>

#include "platform/json/Reading.h"

namespace pv::fantasy {

// A saved team keeps its eleven players in the slots "p1_id" to "p11_id", each one player as
// JSON held as text.
inline constexpr int kTeamSlots = 11;
std::string slotKey(int n);

// The player of one slot, parsed; nothing when the slot is missing, null, empty or not JSON.
struct SlotPlayer {
  JsonReply parsed;
  JsonNode operator[](std::string_view key) const { return parsed[key]; }
};
std::optional<SlotPlayer> readSlot(JsonNode team, int n);

// The captain and the vice-captain of a saved team as its slots mark them; when several slots
// claim one mark the last wins, and without a mark both texts are empty.
struct TeamLeaders {
  std::string captainName, captainImage;
  std::string viceCaptainName, viceCaptainImage;
};
TeamLeaders findLeaders(JsonNode team);

}  // namespace pv::fantasy
