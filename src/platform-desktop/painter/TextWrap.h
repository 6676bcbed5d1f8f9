#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "platform-desktop/painter/Layout.h"

namespace pv::desktop {

// Decodes one UTF-8 code point at `at`, moving `at` past it; a broken sequence reads as U+FFFD and
// moves one byte, so any text can be measured and drawn.
char32_t nextCodePoint(std::string_view text, std::size_t& at);

// Greedy word wrapping with additive glyph advances: lines break at spaces, a word longer than the
// line breaks between its characters, and a line break in the text always breaks. Spaces at a
// break belong to no line. A negative width never wraps.
std::vector<TextMeasurer::Line> wrapByAdvance(std::string_view text, float maxWidth,
                                              const std::function<float(char32_t)>& advance);

}  // namespace pv::desktop
