#include "platform-desktop/painter/Fonts.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <imgui.h>

#include "platform-desktop/painter/TextWrap.h"

namespace pv::desktop {

namespace {

std::string readWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the font " + path + " (Debian package fonts-dejavu-core)");
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// What the client's texts use: Latin with its accents, typographic punctuation, currency signs with
// the rupee, arrows, shapes and check marks.
const ImWchar kFullRanges[] = {0x0020, 0x017F, 0x2010, 0x2044, 0x20A0, 0x20BF, 0x2190, 0x21FF, 0x2212,
                               0x2212, 0x25A0, 0x25FF, 0x2605, 0x2606, 0x2713, 0x2718, 0};
// Large sizes are headings and amounts: fewer glyphs keep the atlas small.
const ImWchar kLargeRanges[] = {0x0020, 0x00FF, 0x2013, 0x2026, 0x20B9, 0x20B9, 0x2713, 0x2713, 0};

constexpr float kLadder[] = {14, 18, 24, 32, 44, 60};
constexpr float kLargeFrom = 40;

}  // namespace

Fonts::Fonts(FontFiles files) : regularData_(readWhole(files.regular)), boldData_(readWhole(files.bold)) {}

bool Fonts::prepare(float scale) {
  scale = std::clamp(scale, 0.25f, 8.0f);
  // Small changes of window size reuse the atlas; drawing scales the nearest size.
  if (scale_ > 0 && std::abs(scale - scale_) / scale_ < 0.12f) return false;
  scale_ = scale;
  ImFontAtlas* atlas = ImGui::GetIO().Fonts;
  atlas->Clear();
  baked_.clear();
  for (bool bold : {false, true}) {
    std::string& data = bold ? boldData_ : regularData_;
    for (float points : kLadder) {
      const float pixels = std::round(points * scale);
      ImFontConfig config;
      config.FontDataOwnedByAtlas = false;
      config.OversampleH = pixels < 30 ? 2 : 1;
      config.OversampleV = 1;
      config.PixelSnapH = false;
      ImFont* font = atlas->AddFontFromMemoryTTF(data.data(), static_cast<int>(data.size()), pixels, &config,
                                                 points >= kLargeFrom ? kLargeRanges : kFullRanges);
      if (!font) throw std::runtime_error("the font atlas cannot take DejaVu Sans");
      baked_.push_back({pixels, bold, font});
    }
  }
  if (!atlas->Build()) throw std::runtime_error("the font atlas cannot be built");
  // The default face: what ImGui's own items use (the text inputs set theirs).
  ImGui::GetIO().FontDefault = pick(18 * scale, false);
  return true;
}

ImFont* Fonts::pick(float pixels, bool bold) const {
  ImFont* best = nullptr;
  ImFont* largest = nullptr;
  for (const auto& b : baked_) {
    if (b.bold != bold) continue;
    largest = b.font;
    if (!best && b.pixels >= pixels * 0.92f) best = b.font;
  }
  return best ? best : largest;
}

std::vector<TextMeasurer::Line> Fonts::wrap(std::string_view text, float fontSize, bool bold,
                                            float maxWidth) {
  const ImFont* font = pick(fontSize * scale_, bold);
  if (!font) return wrapByAdvance(text, maxWidth, [fontSize](char32_t) { return fontSize * 0.55f; });
  const float toPoints = fontSize / font->FontSize;
  return wrapByAdvance(text, maxWidth, [font, toPoints](char32_t cp) {
    const ImWchar c = cp <= 0xFFFF ? static_cast<ImWchar>(cp) : static_cast<ImWchar>(0xFFFD);
    return font->GetCharAdvance(c) * toPoints;
  });
}

}  // namespace pv::desktop
