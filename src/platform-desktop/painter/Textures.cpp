#include "platform-desktop/painter/Textures.h"

#include <SDL.h>

namespace pv::desktop {

namespace {
constexpr std::uint64_t kKeepFrames = 600;  // ten seconds unseen
}

SdlTextures::~SdlTextures() {
  for (auto& [key, entry] : entries_)
    if (entry.texture) SDL_DestroyTexture(entry.texture);
}

void* SdlTextures::texture(const Picture& picture) {
  if (picture.empty() || !picture.rgba) return nullptr;
  const std::size_t expected =
      static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 4;
  if (picture.rgba->size() < expected) return nullptr;
  const void* key = picture.rgba.get();
  auto it = entries_.find(key);
  if (it != entries_.end() && it->second.pixels.lock().get() == key) {
    it->second.lastUsed = frame_;
    return it->second.texture;
  }
  if (it != entries_.end()) {
    // The old pixels are gone and new ones took their address.
    if (it->second.texture) SDL_DestroyTexture(it->second.texture);
    entries_.erase(it);
  }
  Entry entry;
  entry.pixels = picture.rgba;
  entry.lastUsed = frame_;
  // Bytes R, G, B, A in memory order.
  entry.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                    picture.width, picture.height);
  if (entry.texture) {
    SDL_UpdateTexture(entry.texture, nullptr, picture.rgba->data(), picture.width * 4);
    SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(entry.texture, SDL_ScaleModeLinear);
  }
  // A picture the renderer cannot take is remembered too, so it is not tried every frame.
  return entries_.emplace(key, entry).first->second.texture;
}

void SdlTextures::endFrame() {
  ++frame_;
  for (auto it = entries_.begin(); it != entries_.end();) {
    const bool gone = it->second.pixels.expired() || frame_ - it->second.lastUsed > kKeepFrames;
    if (gone) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace pv::desktop
