#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/ui/Picture.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace pv::desktop {

// Turns pictures into something the renderer draws; null when it cannot.
class PictureTextures {
 public:
  virtual ~PictureTextures() = default;
  virtual void* texture(const Picture& picture) = 0;
};

// SDL textures of decoded pictures, made on first draw and kept while the picture lives and is
// drawn. Pictures share their pixels, so one texture serves every copy of a picture.
class SdlTextures : public PictureTextures {
 public:
  explicit SdlTextures(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~SdlTextures() override;
  SdlTextures(const SdlTextures&) = delete;
  SdlTextures& operator=(const SdlTextures&) = delete;

  void* texture(const Picture& picture) override;
  // After the frame is on screen: drops the textures of pictures that are gone or were not drawn
  // for a while.
  void endFrame();
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::weak_ptr<const std::vector<std::uint8_t>> pixels;
    SDL_Texture* texture = nullptr;
    std::uint64_t lastUsed = 0;
  };
  SDL_Renderer* renderer_;
  std::map<const void*, Entry> entries_;
  std::uint64_t frame_ = 0;
};

}  // namespace pv::desktop
