/*
 * Stateless text helpers that work on single bytes and ASCII rules, so no locale plays a part and
 * UTF-8 bytes pass through the case functions unchanged. Each one takes a view and returns its own
 * string or a flag.
 */
#include "fantasy/FantasyText.h"

#include <cstdint>

namespace pv::fantasy {

namespace {
bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
bool keptInAddress(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  // '%' is left out, so a link that is already encoded is encoded once more: "%20" becomes
  // "%2520".
  for (char allowed : std::string_view("-._~!*'();/?:@&=+$,#[]"))
    if (c == static_cast<unsigned char>(allowed)) return true;
  return false;
}
}  // namespace

std::string trim(std::string_view text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && isBlank(text[begin])) ++begin;
  while (end > begin && isBlank(text[end - 1])) --end;
  return std::string(text.substr(begin, end - begin));
}

std::string lower(std::string_view text) {
  std::string result(text);
  for (char& c : result)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return result;
}

std::string upper(std::string_view text) {
  std::string result(text);
  for (char& c : result)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return result;
}

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

std::string removeAll(std::string_view text, std::string_view part) {
  // An empty part would be found at the same place for ever, since `from` would not advance.
  if (part.empty()) return std::string(text);
  std::string result;
  std::size_t from = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, from)) {
    result.append(text.substr(from, at - from));
    // The search goes on behind the match and does not look at joined text again: "aabb" without
    // "ab" gives "ab".
    from = at + part.size();
  }
  result.append(text.substr(from));
  return result;
}

std::string escapeUriString(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string result;
  result.reserve(text.size());
  for (char raw : text) {
    // Unsigned, because a negative char would index outside kHex; byte 0xC3 becomes "%C3".
    const auto c = static_cast<unsigned char>(raw);
    if (keptInAddress(c)) {
      result += raw;
    } else {
      result += '%';
      result += kHex[c >> 4];
      result += kHex[c & 0x0F];
    }
  }
  return result;
}

}  // namespace pv::fantasy
