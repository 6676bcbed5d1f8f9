#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pv::automation {

// The words of a command line. Words are separated by blanks (spaces or tabs). A word that begins
// with a double quote is a JSON string and may hold blanks and escapes; a word that begins with
// '#' starts a comment that runs to the end of the line. Throws std::invalid_argument for a
// quoted word that is not a JSON string.
std::vector<std::string> splitWords(std::string_view text);

// Takes the next word off the front of `rest` (blanks before it skipped); `rest` then starts at
// the blank after the word, so the caller can take the rest of the line byte for byte.
std::string_view takeWord(std::string_view& rest);

// The text after the single blank that follows a word: "type Name  two words" gives " two words"
// after the path "Name"; nothing at all gives an empty text.
std::string_view afterSingleBlank(std::string_view rest);

bool isBlank(char c);

}  // namespace pv::automation
