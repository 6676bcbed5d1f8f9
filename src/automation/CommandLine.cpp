/*
 * Splits command lines into words, either one at a time from a shrinking view or all at once with
 * quoting and comments.
 */
#include "automation/CommandLine.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

namespace pv::automation {

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

// Moves rest past the word but leaves the blank behind it: "  tap Play" gives "tap" and leaves "
// Play". Blanks alone give an empty word and an empty rest.
std::string_view takeWord(std::string_view& rest) {
  std::size_t start = 0;
  while (start < rest.size() && isBlank(rest[start])) ++start;
  std::size_t end = start;
  while (end < rest.size() && !isBlank(rest[end])) ++end;
  const std::string_view word = rest.substr(start, end - start);
  rest.remove_prefix(end);
  return word;
}

std::string_view afterSingleBlank(std::string_view rest) {
  if (!rest.empty() && isBlank(rest.front())) rest.remove_prefix(1);
  return rest;
}

std::vector<std::string> splitWords(std::string_view text) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && isBlank(text[i])) ++i;
    // A # starts a comment only where a word would begin, so a#b stays one word.
    if (i >= text.size() || text[i] == '#') break;
    if (text[i] == '"') {
      // A backslash skips two characters, so an escaped quote does not end the argument. That step
      // can pass the end of the text, which the >= test below covers.
      std::size_t end = i + 1;
      while (end < text.size() && text[end] != '"') end += text[end] == '\\' ? 2 : 1;
      if (end >= text.size()) throw std::invalid_argument("a quoted argument has no closing quote");
      const std::string_view quoted = text.substr(i, end - i + 1);
      try {
        words.push_back(nlohmann::json::parse(quoted).get<std::string>());
      } catch (const nlohmann::json::exception&) {
        throw std::invalid_argument("not a JSON string: " + std::string(quoted));
      }
      i = end + 1;
      if (i < text.size() && !isBlank(text[i]))
        throw std::invalid_argument("a quoted argument must end at a blank: " + std::string(text.substr(i)));
    } else {
      std::size_t end = i;
      while (end < text.size() && !isBlank(text[end])) ++end;
      words.emplace_back(text.substr(i, end - i));
      i = end;
    }
  }
  return words;
}

}  // namespace pv::automation
