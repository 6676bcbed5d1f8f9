/*
 * Keeps a copy of what is set, and answers with it when video is not running or the clipboard is
 * empty or unreadable.
 */
#include "platform-desktop/device/SdlClipboard.h"

#include <SDL.h>

namespace pv::desktop {

void SdlClipboard::setText(const std::string& text) {
  own_ = text;
  SDL_SetClipboardText(text.c_str());
}

std::string SdlClipboard::text() {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || !SDL_HasClipboardText()) return own_;
  char* held = SDL_GetClipboardText();
  if (!held) return own_;
  std::string copy = held;
  SDL_free(held);
  return copy;
}

}  // namespace pv::desktop
