#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace pv::fantasy {

// The four role keys of a fantasy team, in the order the captain list groups them.
enum class Role { Wicketkeeper, Batsman, Allrounder, Bowler };
inline constexpr std::array<Role, 4> kRoles{Role::Wicketkeeper, Role::Batsman, Role::Allrounder,
                                            Role::Bowler};

// "Wicketkeeper", "Batsman", "Allrounder", "Bowler".
std::string_view roleKey(Role role);
// The tab label's prefix: "WK (", "BAT (", "ALL (", "BOWL (".
std::string_view tabPrefix(Role role);

// The three readings of a squad's role text differ on purpose, and each caller uses its own:
// counting takes "Wicketkeeper" and "Batsman" only as the whole text, grouping finds them inside
// it, and the filter ignores letter case throughout. All three take a text with "allrounder" in
// any case as an all-rounder, also when it names "Bowler" too.
std::optional<Role> countedRole(std::string_view roleText);
std::optional<Role> groupedRole(std::string_view roleText);
// The filter category: "wicketkeeper", "allrounder", "bowler", "batsman" or empty.
std::string filterCategory(std::string_view roleText);

}  // namespace pv::fantasy

namespace pv::fantasy {
// The ground view's line for a stored player: the four role words found in the text as written,
// letter case included. A role with none of them has no line.
std::optional<Role> groundRole(std::string_view roleText);
}  // namespace pv::fantasy
