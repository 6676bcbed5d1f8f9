/*
 * Converts between PNG or JPEG bytes and shared RGBA pictures, purely in memory. The stb
 * implementation is compiled here through the macros set before its headers; defining them in a
 * second source file would duplicate its symbols.
 */
#include "platform/ui/Picture.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wpedantic"
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include <cstring>
#include <limits>

namespace pv {

std::shared_ptr<Picture> decodePicture(std::string_view bytes) {
  // stb takes the length as an int, so larger input is refused before the cast could cut it short.
  if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
    return nullptr;
  int width = 0, height = 0, channels = 0;
  // The final 4 forces RGBA output whatever the file stores; channels only receives the file's own
  // count.
  unsigned char* pixels =
      stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                            static_cast<int>(bytes.size()), &width, &height, &channels, 4);
  if (!pixels) return nullptr;
  auto picture = std::make_shared<Picture>();
  picture->width = width;
  picture->height = height;
  // Copies width * height * 4 bytes, 24 for a 2 by 3 picture, so stb's buffer can be freed.
  picture->rgba = std::make_shared<const std::vector<std::uint8_t>>(
      pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  stbi_image_free(pixels);
  return picture;
}

// rgba must hold width * height * 4 bytes with no padding between rows.
std::string encodePng(int width, int height, const std::uint8_t* rgba) {
  std::string out;
  stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                   static_cast<std::size_t>(size));
      },
      &out, width, height, 4, rgba, width * 4);
  return out;
}

std::shared_ptr<const Picture> withAnchor(const std::shared_ptr<const Picture>& picture, Anchor anchor) {
  if (!picture) return nullptr;
  if (picture->anchor == anchor) return picture;
  // Copies the struct but shares the pixel vector.
  auto copy = std::make_shared<Picture>(*picture);
  copy->anchor = anchor;
  return copy;
}

}  // namespace pv
