/*
 * Owns the SDL window, its renderer and the ImGui context, and runs one frame at a time through
 * them. The caller's loop goes pollEvents, render, deliver: events feed ImGui first, render lets
 * the painter lay out and draw from that input, and deliver then runs the resulting actions. The
 * constructor builds each layer on the one before it, and release takes them down for both the
 * destructor and a failed start.
 */
#include "platform-desktop/window/DesktopWindow.h"

#include <stdexcept>

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

namespace pv::desktop {

namespace {

// Call it right after the failing SDL call, as a later one may replace the error text.
std::runtime_error sdlFailure(const std::string& what) {
  return std::runtime_error(what + ": " + SDL_GetError());
}

}  // namespace

DesktopWindow::DesktopWindow(WindowOptions options) {
  // The first click on a window that is not focused still counts, as a tap on a phone would.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // Keeps SDL from asking an X11 window manager to switch off desktop compositing for this window;
  // it has to be set before the window is made.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) throw sdlFailure("cannot start SDL video");
  try {
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               options.width, options.height, SDL_WINDOW_RESIZABLE);
    if (!window_) throw sdlFailure("cannot open the window");
    SDL_SetWindowMinimumSize(window_, 270, 480);
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // No graphics driver (a virtual display): the software renderer draws the same picture.
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) throw sdlFailure("cannot make a renderer for the window");

    IMGUI_CHECKVERSION();
    imgui_ = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // Without these two nulls ImGui would use settings and log files in the working directory.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    fonts_ = std::make_unique<Fonts>(options.fonts);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    fonts_->prepare(Painter::scaleFor(static_cast<float>(w), static_cast<float>(h)));
    if (!ImGui_ImplSDL2_InitForSDLRenderer(window_) || !ImGui_ImplSDLRenderer_Init(renderer_))
      throw std::runtime_error("cannot start Dear ImGui's SDL backends");
    backendsReady_ = true;
    textures_ = std::make_unique<SdlTextures>(renderer_);
    painter_ = std::make_unique<Painter>(*fonts_, *textures_);
    SDL_StartTextInput();
  } catch (...) {
    // A constructor that throws gets no destructor call, so what was built so far is released
    // here. The exception already carries SDL's message, which the cleanup can no longer change.
    release();
    throw;
  }
}

DesktopWindow::~DesktopWindow() {
  release();
}

// Copes with a half-built window, since each member is empty or null until made. The order counts:
// the painter refers to the fonts and textures, and the textures must be destroyed while their
// renderer still exists.
void DesktopWindow::release() {
  painter_.reset();
  textures_.reset();
  // The backends keep their state in the ImGui context, so they shut down before it is destroyed.
  if (backendsReady_) {
    ImGui_ImplSDLRenderer_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    backendsReady_ = false;
  }
  if (imgui_) {
    ImGui::DestroyContext(imgui_);
    imgui_ = nullptr;
  }
  fonts_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  renderer_ = nullptr;
  window_ = nullptr;
  SDL_Quit();
}

std::string DesktopWindow::rendererName() const {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) != 0) return "unknown";
  return info.name;
}

bool DesktopWindow::pollEvents() {
  bool open = true;
  SDL_Event event;
  // Closing does not end the loop: the remaining events are still drained and their handlers still
  // run before false is returned.
  while (SDL_PollEvent(&event)) {
    ImGui_ImplSDL2_ProcessEvent(&event);
    switch (event.type) {
      case SDL_QUIT:
        open = false;
        break;
      case SDL_WINDOWEVENT:
        if (event.window.windowID != SDL_GetWindowID(window_)) break;
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
        if (onFocus && event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) onFocus(true);
        if (onFocus && event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) onFocus(false);
        break;
      case SDL_KEYDOWN:
        // Holding Escape goes back once, because repeats are skipped. While an ImGui item is
        // active, as a text field being edited is, the key is left to it.
        if (onBack && event.key.keysym.sym == SDLK_ESCAPE && !event.key.repeat && !ImGui::IsAnyItemActive())
          onBack();
        break;
      default:
        break;
    }
  }
  return open;
}

void DesktopWindow::render(Widget& root, const std::vector<OverlayRoot>& overlays, double dt,
                           Capture* capture) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  // A window resized far enough gets its fonts baked again, so text stays sharp.
  if (fonts_->prepare(Painter::scaleFor(static_cast<float>(w), static_cast<float>(h)))) {
    // The backend's texture still holds the old glyphs, so it is replaced before the new frame
    // starts using the new ones.
    ImGui_ImplSDLRenderer_DestroyFontsTexture();
    ImGui_ImplSDLRenderer_CreateFontsTexture();
  }
  ImGui_ImplSDLRenderer_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  // Replaces the time the SDL backend just measured with the caller's own. ImGui needs a positive
  // step, so zero or less becomes 1/60 s, while the painter below still gets dt unchanged.
  ImGui::GetIO().DeltaTime = static_cast<float>(dt > 0 ? dt : 1.0 / 60.0);
  ImGui::NewFrame();
  painter_->paint(root, overlays, dt);
  ImGui::Render();
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
  // Read before presenting, because the back buffer's contents are not defined afterwards.
  if (capture) {
    capture->width = w;
    capture->height = h;
    capture->rgba.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, capture->rgba.data(), w * 4) != 0)
      throw sdlFailure("cannot read the window's picture");
    // What is on screen is opaque, whatever the framebuffer keeps in its alpha.
    for (std::size_t i = 3; i < capture->rgba.size(); i += 4) capture->rgba[i] = 255;
  }
  SDL_RenderPresent(renderer_);
  // Comes after the draw data has been rendered, since that data refers to textures this call may
  // destroy.
  textures_->endFrame();
}

}  // namespace pv::desktop
