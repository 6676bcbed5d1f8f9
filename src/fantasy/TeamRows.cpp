/*
 * Fills saved-team rows by child position, skipping a row or child that is null. fillTeamLines
 * also returns the leaders it found, so the caller has their image texts without going through the
 * slots again.
 */
#include "fantasy/TeamRows.h"

namespace pv::fantasy {

void setPartText(Widget* row, std::size_t position, std::string text) {
  if (Widget* element = row ? row->child(position) : nullptr) setWidgetText(*element, std::move(text));
}

Image* leaderPhoto(Widget* line) {
  Widget* frame = line ? line->child(0) : nullptr;
  Widget* mask = frame ? frame->child(0) : nullptr;
  return mask ? dynamic_cast<Image*>(mask->child(0)) : nullptr;
}

TeamLeaders fillTeamLines(Widget* row, JsonNode team) {
  TeamLeaders leaders = findLeaders(team);
  setPartText(row, 0, "Team " + json::text(team["team_no"]));
  setPartText(row, 1, "C: " + leaders.captainName);
  setPartText(row, 2, "VC: " + leaders.viceCaptainName);
  return leaders;
}

}  // namespace pv::fantasy
