#pragma once

#include "fantasy/TeamSlots.h"
#include "platform/ui/Widget.h"

namespace pv::fantasy {

// Typed child by position; null when the row lacks it or it is of another kind.
template <typename W>
W* part(Widget* row, std::size_t position) {
  return row ? dynamic_cast<W*>(row->child(position)) : nullptr;
}
void setPartText(Widget* row, std::size_t position, std::string text);

// The photo of a captain or vice-captain line: the first child of the first child of its first
// child.
Image* leaderPhoto(Widget* line);

// Positions 0 to 2 of a saved-team row, as the my-teams list and the team choice both fill them:
// "Team " and the number, "C: " and the captain, "VC: " and the vice-captain.
TeamLeaders fillTeamLines(Widget* row, JsonNode team);

}  // namespace pv::fantasy
