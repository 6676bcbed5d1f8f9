/*
 * Splits UTF-8 text into lines no wider than a limit, using a caller's function for the width of
 * each code point. wrapByAdvance cuts the text at its line breaks and hands each paragraph to
 * wrapParagraph, which walks it once through nextCodePoint and appends finished lines to a shared
 * list. Positions are byte offsets into the whole text throughout.
 */
#include "platform-desktop/painter/TextWrap.h"

namespace pv::desktop {

// `at` must be below text.size(), since the lead byte is read unchecked. The lead gives the length
// and the top bits, and each further byte adds six: E2 82 AC goes 0x2, 0x82, 0x20AC.
char32_t nextCodePoint(std::string_view text, std::size_t& at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  int length = 0;
  char32_t cp = 0;
  if (lead < 0x80) {
    at += 1;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
    cp = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    cp = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    cp = lead & 0x07;
  } else {
    at += 1;
    return 0xFFFD;
  }
  if (at + static_cast<std::size_t>(length) > text.size()) {
    at += 1;
    return 0xFFFD;
  }
  for (int i = 1; i < length; ++i) {
    const unsigned char next = byte(at + static_cast<std::size_t>(i));
    if ((next & 0xC0) != 0x80) {
      at += 1;
      return 0xFFFD;
    }
    cp = (cp << 6) | (next & 0x3F);
  }
  at += static_cast<std::size_t>(length);
  return cp;
}

namespace {

// Widths are sums of floats: a line measured to fit exactly must still fit when its box was worked
// out from the same sum in another order.
constexpr float kTolerance = 0.05f;

void wrapParagraph(std::string_view text, std::size_t begin, std::size_t end, float maxWidth,
                   const std::function<float(char32_t)>& advance, std::vector<TextMeasurer::Line>& out) {
  // Only a real limit gets the tolerance: added to -0.01 it would give 0.04 and turn wrapping on.
  if (maxWidth >= 0) maxWidth += kTolerance;
  const auto widthOf = [&](std::size_t from, std::size_t to) {
    float w = 0;
    for (std::size_t i = from; i < to;) w += advance(nextCodePoint(text, i));
    return w;
  };
  const auto emit = [&](std::size_t from, std::size_t to, float width) {
    out.push_back({text.substr(from, to - from), width});
  };

  std::size_t lineStart = begin;
  float width = 0;
  std::size_t spaceStart = std::string_view::npos;  // where the last run of spaces in the line began
  float widthBeforeSpace = 0;
  bool previousWasSpace = false;

  for (std::size_t i = begin; i < end;) {
    std::size_t next = i;
    const char32_t cp = nextCodePoint(text, next);
    const bool space = cp == U' ';
    const float adv = advance(cp);
    if (space && !previousWasSpace) {
      spaceStart = i;
      widthBeforeSpace = width;
    }
    // With advances of 1 and a limit of 5, "ab cdef" overflows at 'e': "ab" is emitted with width
    // 2, and the new line starts at 'c' with width 2 for "cd". Spaces never trigger a break, and i
    // > lineStart keeps at least one character on a line, however narrow the limit.
    if (!space && maxWidth >= 0 && width + adv > maxWidth && i > lineStart) {
      if (spaceStart != std::string_view::npos && spaceStart > lineStart) {
        emit(lineStart, spaceStart, widthBeforeSpace);
        std::size_t resume = spaceStart;
        while (resume < end && text[resume] == ' ') ++resume;
        lineStart = resume;
        width = widthOf(lineStart, i);
      } else {
        emit(lineStart, i, width);
        lineStart = i;
        width = 0;
      }
      spaceStart = std::string_view::npos;
      previousWasSpace = false;
      // Leaves i where it is, so the same character is tested again; with spaceStart now cleared,
      // that pass cuts right before it.
      if (width + adv > maxWidth && i > lineStart) continue;  // still too long: break inside the word
    }
    width += adv;
    previousWasSpace = space;
    i = next;
  }
  // Trailing spaces take no room.
  std::size_t last = end;
  while (last > lineStart && text[last - 1] == ' ') --last;
  // Runs for an empty paragraph too, giving an empty line, so blank lines in the text keep their
  // place.
  emit(lineStart, last, last == end ? width : widthOf(lineStart, last));
}

}  // namespace

std::vector<TextMeasurer::Line> wrapByAdvance(std::string_view text, float maxWidth,
                                              const std::function<float(char32_t)>& advance) {
  std::vector<TextMeasurer::Line> lines;
  std::size_t begin = 0;
  while (true) {
    const std::size_t newline = text.find('\n', begin);
    const std::size_t end = newline == std::string_view::npos ? text.size() : newline;
    std::size_t paragraphEnd = end;
    // Drops the '\r' of a Windows line ending so it is neither measured nor drawn.
    if (paragraphEnd > begin && text[paragraphEnd - 1] == '\r') --paragraphEnd;
    wrapParagraph(text, begin, paragraphEnd, maxWidth, advance, lines);
    if (newline == std::string_view::npos) break;
    begin = newline + 1;
  }
  return lines;
}

}  // namespace pv::desktop
