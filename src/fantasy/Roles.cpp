/*
 * Maps roles to their fixed texts and squad role texts back to roles. The readers try their words
 * in a fixed order and the first hit decides, so the order of the tests is part of the result.
 */
#include "fantasy/Roles.h"

#include "fantasy/FantasyText.h"

namespace pv::fantasy {

std::string_view roleKey(Role role) {
  switch (role) {
    case Role::Wicketkeeper:
      return "Wicketkeeper";
    case Role::Batsman:
      return "Batsman";
    case Role::Allrounder:
      return "Allrounder";
    case Role::Bowler:
      return "Bowler";
  }
  // Reached only by a value without a case above. groundRole would find this empty key in every
  // text, so a new role needs its own case.
  return "";
}

std::string_view tabPrefix(Role role) {
  switch (role) {
    case Role::Wicketkeeper:
      return "WK (";
    case Role::Batsman:
      return "BAT (";
    case Role::Allrounder:
      return "ALL (";
    case Role::Bowler:
      return "BOWL (";
  }
  return "";
}

std::optional<Role> countedRole(std::string_view roleText) {
  if (roleText == "Wicketkeeper") return Role::Wicketkeeper;
  // "Wicketkeeper Batsman" passes both whole-text tests and counts as no role, while groupedRole
  // makes it a Wicketkeeper.
  if (roleText == "Batsman") return Role::Batsman;
  if (contains(lower(roleText), "allrounder")) return Role::Allrounder;
  if (contains(roleText, "Bowler")) return Role::Bowler;
  return std::nullopt;
}

std::optional<Role> groupedRole(std::string_view roleText) {
  if (contains(roleText, "Wicketkeeper")) return Role::Wicketkeeper;
  if (contains(roleText, "Batsman")) return Role::Batsman;
  if (contains(lower(roleText), "allrounder")) return Role::Allrounder;
  if (contains(roleText, "Bowler")) return Role::Bowler;
  return std::nullopt;
}

std::string filterCategory(std::string_view roleText) {
  const std::string folded = lower(trim(roleText));
  // With two words in the text the earlier category wins: "Batsman / Bowler" gives "bowler".
  for (std::string_view category : {"wicketkeeper", "allrounder", "bowler", "batsman"})
    if (contains(folded, category)) return std::string(category);
  return {};
}

}  // namespace pv::fantasy

namespace pv::fantasy {
std::optional<Role> groundRole(std::string_view roleText) {
  for (Role role : kRoles)
    if (contains(roleText, roleKey(role))) return role;
  return std::nullopt;
}
}  // namespace pv::fantasy
