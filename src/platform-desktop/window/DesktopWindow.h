#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform-desktop/painter/Fonts.h"
#include "platform-desktop/painter/Painter.h"
#include "platform-desktop/painter/Textures.h"

struct SDL_Window;
struct SDL_Renderer;
struct ImGuiContext;

namespace pv::desktop {

struct WindowOptions {
  int width = 540;
  int height = 960;
  std::string title = "Pitchvale";
  FontFiles fonts;
};

// A window's picture: 8-bit RGBA, rows from the top.
struct Capture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

// The SDL2 window in phone proportions, its renderer, and the Dear ImGui context that paints the
// widget tree into it through ImGui's SDL backends.
class DesktopWindow {
 public:
  // Throws std::runtime_error with SDL's reason when the window cannot be made.
  explicit DesktopWindow(WindowOptions options = {});
  ~DesktopWindow();
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  // Takes the events waiting; false once the person closed the window.
  bool pollEvents();
  // Paints one frame of the tree and shows it; with `capture`, the frame's picture is read back
  // before it is shown.
  void render(Widget& root, const std::vector<OverlayRoot>& overlays, double dt, Capture* capture = nullptr);
  // Runs what the person did in the frame just shown.
  void deliver() { painter_->deliver(); }

  // The application gained or lost the keyboard focus.
  std::function<void(bool focused)> onFocus;
  // The system's back action: Escape while no text is being edited.
  std::function<void()> onBack;

  Painter& painter() { return *painter_; }
  SDL_Window* sdlWindow() const { return window_; }
  SDL_Renderer* renderer() const { return renderer_; }
  std::string rendererName() const;

 private:
  void release();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  ImGuiContext* imgui_ = nullptr;
  bool backendsReady_ = false;
  std::unique_ptr<Fonts> fonts_;
  std::unique_ptr<SdlTextures> textures_;
  std::unique_ptr<Painter> painter_;
};

}  // namespace pv::desktop
