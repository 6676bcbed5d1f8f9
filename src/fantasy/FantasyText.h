#pragma once

#include <string>
#include <string_view>

namespace pv::fantasy {

// Blanks (space, tab, line breaks) cut from both ends.
std::string trim(std::string_view text);
// ASCII letters lowered; the role words and tab names are plain ASCII.
std::string lower(std::string_view text);
bool contains(std::string_view text, std::string_view part);
// Every occurrence of `part` removed.
std::string removeAll(std::string_view text, std::string_view part);
// Upper case of ASCII letters, as the status lines show a state.
std::string upper(std::string_view text);
// The address form of a picture link: characters that may not stand in an address (blanks,
// quotes, angle brackets, '%', bytes beyond ASCII) percent-encoded; reserved and unreserved
// characters kept as they are.
std::string escapeUriString(std::string_view text);

}  // namespace pv::fantasy
