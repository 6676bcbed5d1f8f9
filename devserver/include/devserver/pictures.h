// The devserver's pictures (side logos, cricketer photos, banners, avatars), drawn once into the
// data folder as real PNG files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace devserver {

struct Rgb {
  uint8_t r, g, b;
};

class Canvas {
 public:
  Canvas(int width, int height, Rgb background);
  void fillRect(int x, int y, int w, int h, Rgb color);
  void fillCircle(int cx, int cy, int radius, Rgb color);
  void fillEllipse(int cx, int cy, int rx, int ry, Rgb color);
  void verticalGradient(Rgb top, Rgb bottom);
  // Text in a blocky bitmap font; scale multiplies its 7-pixel height.
  void text(int x, int y, int scale, const std::string& text, Rgb color);
  void centredText(int y, int scale, const std::string& text, Rgb color);
  static int textWidth(const std::string& text, int scale);
  std::string png() const;

 private:
  void put(int x, int y, Rgb color);
  int width_, height_;
  std::vector<uint8_t> pixels_;
};

std::string drawSideLogo(const std::string& shortName, Rgb primary, Rgb secondary);
std::string drawCricketerPhoto(Rgb jersey, Rgb skin, int variant);
std::string drawBanner(const std::string& title, const std::string& subtitle, Rgb from, Rgb to);
std::string drawAvatar(int number);

}  // namespace devserver
