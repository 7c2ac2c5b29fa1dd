#include "platform/window_host.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "platform/ddraw.h"
#include "platform/frame_picture.h"
#include "platform/sdl/input_sdl.h"
#include "platform/sdl/window_host_sdl.h"

namespace {
struct SdlHost {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int textureWidth = 0, textureHeight = 0;
  Frame shown;  // the size and mode of the frame on screen, for redraws after window events (no pixels)
  bool presented = false;
  bool redraw = true;  // something changed since the window was last presented
  bool fullScreen = false;
  int windowedX = SDL_WINDOWPOS_CENTERED, windowedY = SDL_WINDOWPOS_CENTERED;  // where the window goes back to
  bool quit = false;
  std::vector<uint32_t> xrgb;
  std::vector<WindowEventHandler> handlers;
  WindowOverlayDrawer overlay = nullptr;
  int topInset = 0;
  uint32_t lastPresentMs = 0;
};
// An overlay alone is redrawn at about 60 frames a second; events and new frames redraw at once.
constexpr uint32_t kOverlayFrameMs = 16;
SdlHost Host;

void ReportClientSize() {
  int width = 0, height = 0;
  SDL_GetWindowSize(Host.window, &width, &height);
  if (!Host.fullScreen) DxWindowSetClientRect(kDxMainWindow, {0, 0, width, std::max(height - Host.topInset, 1)});
}

// A full-screen frame turns the window into a borderless one over the whole desktop; a windowed frame turns it
// back, where it was. A borderless desktop-sized window is full screen under any window manager, and without one
// (where a full-screen request would change nothing but what the program believes the window's size is).
void FollowScreenMode(const Frame& frame) {
  if (frame.fullScreen == Host.fullScreen) return;
  Host.fullScreen = frame.fullScreen;
  if (frame.fullScreen) {
    SDL_GetWindowPosition(Host.window, &Host.windowedX, &Host.windowedY);
    SDL_Rect desktop{0, 0, 640, 480};
    if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(Host.window), 0), &desktop) != 0)
      std::fprintf(stderr, "Zandrel 2: the desktop's size is not known: %s\n", SDL_GetError());
    SDL_RestoreWindow(Host.window);
    SDL_SetWindowBordered(Host.window, SDL_FALSE);
    SDL_SetWindowPosition(Host.window, desktop.x, desktop.y);
    SDL_SetWindowSize(Host.window, desktop.w, desktop.h);
  } else {
    SDL_SetWindowBordered(Host.window, SDL_TRUE);
    // Its client area is the one the game draws for.
    if (frame.width > 0 && frame.height > 0)
      SDL_SetWindowSize(Host.window, static_cast<int>(frame.width), static_cast<int>(frame.height) + Host.topInset);
    SDL_SetWindowPosition(Host.window, Host.windowedX, Host.windowedY);
  }
  SDL_RaiseWindow(Host.window);
  ReportClientSize();
}

void Upload(const Frame& frame) {
  if (!Host.texture || Host.textureWidth != static_cast<int>(frame.width) ||
      Host.textureHeight != static_cast<int>(frame.height)) {
    if (Host.texture) SDL_DestroyTexture(Host.texture);
    Host.textureWidth = static_cast<int>(frame.width);
    Host.textureHeight = static_cast<int>(frame.height);
    Host.texture = SDL_CreateTexture(Host.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                     Host.textureWidth, Host.textureHeight);
    if (!Host.texture) std::fprintf(stderr, "Zandrel 2: cannot make the frame texture: %s\n", SDL_GetError());
  }
  if (!Host.texture) return;
  FrameToXrgb(frame, Host.xrgb);
  SDL_UpdateTexture(Host.texture, nullptr, Host.xrgb.data(), Host.textureWidth * 4);
}

void Draw() {
  SDL_SetRenderDrawColor(Host.renderer, 0, 0, 0, 255);
  SDL_RenderClear(Host.renderer);
  if (Host.presented && Host.texture) {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(Host.renderer, &width, &height);
    const int inset = Host.fullScreen ? 0 : std::min(Host.topInset, height - 1);
    const PictureRect place = FramePlacement(Host.shown, width, height - inset);
    const SDL_Rect target{place.x, place.y + inset, place.width, place.height};
    SDL_RenderCopy(Host.renderer, Host.texture, nullptr, &target);
  }
  if (Host.overlay) Host.overlay(Host.renderer);
}

void HandleEvent(const SDL_Event& event) {
  if (event.type == SDL_QUIT) Host.quit = true;
  if (event.type == SDL_WINDOWEVENT) Host.redraw = true;
  if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) ReportClientSize();
  InputFeedSdlEvent(event);
  for (WindowEventHandler handler : Host.handlers) handler(event);
}
// The game draws its pictures on the CPU. Without a GPU a GL driver is a software rasteriser of its own that
// costs tens of MiB and more time than it saves, so SDL's software renderer draws straight to the window then.
SDL_Renderer* CreateRenderer(SDL_Window* window) {
  std::error_code error;
  if (!std::filesystem::exists("/dev/dri", error)) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE)) return renderer;
  }
  return SDL_CreateRenderer(window, -1, 0);
}
}  // namespace

bool WindowHostOpen(const char* title, int clientWidth, int clientHeight) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "Zandrel 2: cannot start the video system: %s\n", SDL_GetError());
    return false;
  }
  InputSdlInit();
  SDL_DisplayMode desktop;
  if (SDL_GetDesktopDisplayMode(0, &desktop) == 0)
    DxSetDesktopSize(static_cast<uint32_t>(desktop.w), static_cast<uint32_t>(desktop.h),
                     static_cast<uint32_t>(desktop.refresh_rate));
  Host.window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, clientWidth, clientHeight,
                                 SDL_WINDOW_RESIZABLE);
  if (Host.window) Host.renderer = CreateRenderer(Host.window);
  if (!Host.renderer) {
    std::fprintf(stderr, "Zandrel 2: cannot open the window: %s\n", SDL_GetError());
    WindowHostClose();
    return false;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  ReportClientSize();
  return true;
}

void WindowHostClose() {
  if (Host.texture) SDL_DestroyTexture(Host.texture);
  if (Host.renderer) SDL_DestroyRenderer(Host.renderer);
  if (Host.window) SDL_DestroyWindow(Host.window);
  if (Host.window || Host.renderer) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // The other modules' hooks outlive the window, so that a reopened window keeps them.
  std::vector<WindowEventHandler> handlers = std::move(Host.handlers);
  const WindowOverlayDrawer overlay = Host.overlay;
  Host = SdlHost{};
  Host.handlers = std::move(handlers);
  Host.overlay = overlay;
}

bool WindowHostPump() {
  if (!Host.window) return false;
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, 4)) {
    HandleEvent(event);
    while (SDL_PollEvent(&event)) HandleEvent(event);
    Host.redraw = true;
  }
  if (const Frame* frame = FrameMailboxTake()) {
    FollowScreenMode(*frame);
    Upload(*frame);
    // The pixels live on in the texture; the placement needs only the frame's size and mode.
    Host.shown = Frame{frame->width, frame->height, frame->bitsPerPixel, frame->fullScreen, {}, {}, frame->serial};
    Host.presented = true;
    Host.redraw = true;
  }
  // An overlay may change every turn; the frame alone only when it, or the window, changed.
  const uint32_t now = SDL_GetTicks();
  if (Host.redraw || (Host.overlay && now - Host.lastPresentMs >= kOverlayFrameMs)) {
    Draw();
    SDL_RenderPresent(Host.renderer);
    Host.redraw = false;
    Host.lastPresentMs = now;
  }
  return !Host.quit;
}

bool WindowHostReadPicture(std::vector<uint32_t>& pixels, int& width, int& height) {
  if (!Host.presented) return false;
  SDL_GetRendererOutputSize(Host.renderer, &width, &height);
  pixels.assign(static_cast<size_t>(width) * height, 0);
  Draw();
  const bool read = SDL_RenderReadPixels(Host.renderer, nullptr, SDL_PIXELFORMAT_RGB888, pixels.data(), width * 4) == 0;
  SDL_RenderPresent(Host.renderer);
  if (!read) return false;
  for (uint32_t& p : pixels) p &= 0x00FFFFFF;
  return true;
}

void WindowHostAddEventHandler(WindowEventHandler handler) { Host.handlers.push_back(handler); }
void WindowHostSetOverlayDrawer(WindowOverlayDrawer drawer) { Host.overlay = drawer; }
void WindowHostSetTopInset(int pixels) {
  if (pixels == Host.topInset) return;
  const int change = pixels - Host.topInset;
  Host.topInset = pixels;
  if (!Host.window) return;
  if (!Host.fullScreen && !(SDL_GetWindowFlags(Host.window) & SDL_WINDOW_MAXIMIZED)) {
    int width = 0, height = 0;
    SDL_GetWindowSize(Host.window, &width, &height);
    SDL_SetWindowSize(Host.window, width, std::max(height + change, 1));
  }
  ReportClientSize();
}
int WindowHostTopInset() { return Host.fullScreen ? 0 : Host.topInset; }
bool WindowHostFullScreen() { return Host.fullScreen; }
SDL_Window* WindowHostWindow() { return Host.window; }
SDL_Renderer* WindowHostRenderer() { return Host.renderer; }
