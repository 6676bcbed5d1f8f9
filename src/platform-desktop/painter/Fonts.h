#pragma once

#include <string>
#include <vector>

#include "platform-desktop/painter/Layout.h"

struct ImFont;

namespace pv::desktop {

// DejaVu Sans, the face with the rupee sign that Debian's fonts-dejavu-core installs.
struct FontFiles {
  std::string regular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  std::string bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
};

// The faces in Dear ImGui's atlas, baked at a ladder of sizes for the current pixels per point, and
// the text measurer of the layout (in points). The current ImGui context owns the atlas.
class Fonts : public TextMeasurer {
 public:
  // Line height as a multiple of the font size, so wrapped lines do not touch.
  static constexpr float kLineSpacing = 1.25f;

  // Throws std::runtime_error naming the file when a face cannot be read.
  explicit Fonts(FontFiles files = {});

  // Bakes the faces for `scale` pixels per point unless the atlas already fits it; true when the
  // atlas was rebuilt, so the renderer must upload it again.
  bool prepare(float scale);
  float scale() const { return scale_; }

  // The baked face that draws `pixels` tall text best.
  ImFont* pick(float pixels, bool bold) const;

  std::vector<Line> wrap(std::string_view text, float fontSize, bool bold, float maxWidth) override;
  float lineHeight(float fontSize, bool) override { return fontSize * kLineSpacing; }

 private:
  struct Baked {
    float pixels;
    bool bold;
    ImFont* font;
  };
  std::string regularData_, boldData_;
  std::vector<Baked> baked_;
  float scale_ = 0;
};

}  // namespace pv::desktop
