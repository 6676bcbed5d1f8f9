/*
 * Draws simple pictures in memory and returns them as PNG bytes. A Canvas holds three bytes per
 * pixel, row after row, and its shapes and text all end in put, which clips to the edges. The draw
 * functions at the end create a canvas, paint from back to front, since later shapes cover earlier
 * ones, and finish with png.
 */
#include "devserver/pictures.h"

#include <algorithm>

#include <stb/stb_easy_font.h>

// The reader checks uploaded pictures; its one definition lives here with the writer.
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace devserver {

Canvas::Canvas(int width, int height, Rgb background)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width * height * 3)) {
  fillRect(0, 0, width, height, background);
}

void Canvas::put(int x, int y, Rgb color) {
  // Clipping here lets callers draw shapes that hang over an edge without writing outside pixels_.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  std::size_t i = static_cast<std::size_t>((y * width_ + x) * 3);
  pixels_[i] = color.r;
  pixels_[i + 1] = color.g;
  pixels_[i + 2] = color.b;
}

void Canvas::fillRect(int x, int y, int w, int h, Rgb color) {
  for (int j = std::max(0, y); j < std::min(height_, y + h); ++j)
    for (int i = std::max(0, x); i < std::min(width_, x + w); ++i) put(i, j, color);
}

void Canvas::fillCircle(int cx, int cy, int radius, Rgb color) {
  fillEllipse(cx, cy, radius, radius, color);
}

void Canvas::fillEllipse(int cx, int cy, int rx, int ry, Rgb color) {
  // The ellipse test i*i/(rx*rx) + j*j/(ry*ry) <= 1 is multiplied out, so it stays in integers and
  // a zero radius causes no division by zero.
  for (int j = -ry; j <= ry; ++j)
    for (int i = -rx; i <= rx; ++i)
      if (static_cast<long>(i) * i * ry * ry + static_cast<long>(j) * j * rx * rx <=
          static_cast<long>(rx) * rx * ry * ry)
        put(cx + i, cy + j, color);
}

void Canvas::verticalGradient(Rgb top, Rgb bottom) {
  for (int j = 0; j < height_; ++j) {
    // The last row gets exactly the bottom colour: with a height of 240, j = 239 gives a + (b - a)
    // * 239 / 239 = b. The max keeps a one-row canvas from dividing by zero.
    auto mix = [&](uint8_t a, uint8_t b) {
      return static_cast<uint8_t>(a +
                                  (static_cast<int>(b) - static_cast<int>(a)) * j / std::max(1, height_ - 1));
    };
    fillRect(0, j, width_, 1, Rgb{mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b)});
  }
}

void Canvas::text(int x, int y, int scale, const std::string& text, Rgb color) {
  // The font builds each glyph from axis-aligned quads; ~270 bytes of vertices per character.
  std::vector<char> buffer(text.size() * 300 + 300);
  std::string copy = text;
  int quads = stb_easy_font_print(0, 0, copy.data(), nullptr, buffer.data(), static_cast<int>(buffer.size()));
  const float* v = reinterpret_cast<const float*>(buffer.data());
  // Each vertex is x, y, z and four colour bytes: 16 bytes, four floats.
  for (int q = 0; q < quads; ++q) {
    // A quad is four vertices of four floats, so 16 floats. Vertex 0 starts at index 0 and the
    // opposite corner, vertex 2, at index 8.
    const float* quad = v + q * 16;
    float x0 = quad[0], y0 = quad[1], x1 = quad[8], y1 = quad[9];
    fillRect(x + static_cast<int>(x0 * scale), y + static_cast<int>(y0 * scale),
             static_cast<int>((x1 - x0) * scale), static_cast<int>((y1 - y0) * scale), color);
  }
}

int Canvas::textWidth(const std::string& text, int scale) {
  std::string copy = text;
  return stb_easy_font_width(copy.data()) * scale;
}

void Canvas::centredText(int y, int scale, const std::string& t, Rgb color) {
  text((width_ - textWidth(t, scale)) / 2, y, scale, t, color);
}

std::string Canvas::png() const {
  std::string out;
  // The callback appends to out, so the string holds the whole file however many pieces the writer
  // hands over. The stride is width_ * 3 because the rows have no padding.
  stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                   static_cast<std::size_t>(size));
      },
      &out, width_, height_, 3, pixels_.data(), width_ * 3);
  return out;
}

std::string drawSideLogo(const std::string& shortName, Rgb primary, Rgb secondary) {
  Canvas c(128, 128, Rgb{255, 255, 255});
  c.fillCircle(64, 64, 62, secondary);
  c.fillCircle(64, 64, 54, primary);
  c.centredText(50, 4, shortName, Rgb{255, 255, 255});
  return c.png();
}

std::string drawCricketerPhoto(Rgb jersey, Rgb skin, int variant) {
  Canvas c(96, 96, Rgb{226, 236, 244});
  // The centre lies on the bottom edge, so put cuts off the lower half and the shoulders remain.
  c.fillEllipse(48, 96, 40, 30, jersey);
  c.fillRect(40, 58, 16, 12, skin);
  c.fillEllipse(48, 42, 19, 22, skin);
  // The product is taken before the remainder, so variant 7 gives 84 % 60 = 24 and a red value of
  // 54.
  Rgb hair{static_cast<uint8_t>(30 + variant * 12 % 60), 24, 20};
  c.fillEllipse(48, 26, 19, 9, hair);
  c.fillCircle(41, 42, 2, Rgb{20, 20, 20});
  c.fillCircle(55, 42, 2, Rgb{20, 20, 20});
  c.fillRect(43, 52, 10, 2, Rgb{150, 70, 60});
  c.centredText(78, 1, std::to_string(variant), Rgb{255, 255, 255});
  return c.png();
}

std::string drawBanner(const std::string& title, const std::string& subtitle, Rgb from, Rgb to) {
  Canvas c(640, 240, from);
  c.verticalGradient(from, to);
  // A ball in the lower corner, clear of the text.
  c.fillCircle(600, 215, 52, Rgb{255, 255, 255});
  c.fillCircle(600, 215, 44, Rgb{200, 30, 40});
  c.centredText(70, 6, title, Rgb{255, 255, 255});
  c.centredText(150, 3, subtitle, Rgb{255, 236, 150});
  return c.png();
}

std::string drawAvatar(int number) {
  static const Rgb palette[] = {{231, 76, 60},  {52, 152, 219}, {46, 204, 113}, {155, 89, 182},
                                {241, 196, 15}, {230, 126, 34}, {26, 188, 156}, {52, 73, 94}};
  // Numbers from 8 on reuse the colours, so 10 takes index 2. The number must not be negative, as
  // the index would be too.
  Rgb back = palette[number % 8];
  Canvas c(128, 128, back);
  c.fillCircle(64, 50, 26, Rgb{255, 224, 189});
  c.fillEllipse(64, 122, 44, 34, Rgb{255, 255, 255});
  c.fillCircle(55, 48, 3, Rgb{40, 40, 40});
  c.fillCircle(73, 48, 3, Rgb{40, 40, 40});
  c.fillRect(56, 62, 16, 3, Rgb{180, 80, 70});
  c.text(4, 4, 2, std::to_string(number), Rgb{255, 255, 255});
  return c.png();
}

}  // namespace devserver
