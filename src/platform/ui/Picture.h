#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pv {

// Where a picture is pinned inside its widget, as a fraction of its size from the lower left.
struct Anchor {
  float x = 0.5f, y = 0.5f;
  static constexpr Anchor lowerLeft() { return {0.0f, 0.0f}; }
  static constexpr Anchor centre() { return {0.5f, 0.5f}; }
  friend bool operator==(const Anchor&, const Anchor&) = default;
};

// A decoded picture: 8-bit RGBA pixels, rows from the top. The pixels are shared, so giving a
// picture another anchor copies no pixels.
struct Picture {
  int width = 0;
  int height = 0;
  std::shared_ptr<const std::vector<std::uint8_t>> rgba;
  Anchor anchor;
  std::string source;  // the address or file it came from, for tools and logs

  bool empty() const { return width <= 0 || height <= 0; }
};

// Decodes PNG or JPEG bytes; no picture when the bytes are not an image.
std::shared_ptr<Picture> decodePicture(std::string_view bytes);
// Encodes RGBA pixels as PNG bytes.
std::string encodePng(int width, int height, const std::uint8_t* rgba);
// The same picture with another anchor (pictures are shared and never changed in place).
std::shared_ptr<const Picture> withAnchor(const std::shared_ptr<const Picture>& picture, Anchor anchor);

}  // namespace pv
