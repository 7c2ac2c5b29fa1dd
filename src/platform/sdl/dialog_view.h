// The open dialogs drawn with Dear ImGui, on the main thread inside its frame.
//
// Drawing only records what the user did; DlgViewDeliver, called once the frame is finished, hands it to the
// runtime. A procedure may then open a nested modal dialog, whose loop runs frames of its own, so nothing may be
// delivered while a frame is being built.
#pragma once

#include <cstdint>
#include <functional>

#include <vector>

struct DlgWindow;
struct SDL_Renderer;
struct SDL_Texture;

// A View control's picture on the renderer, kept while the control shows it.
struct DlgPictureTexture {
  uint32_t serial = 0;
  SDL_Texture* texture = nullptr;
  bool drawn = false;  // in the frame being built
};

struct DlgViewState {
  std::function<void()> pending;  // the first thing the user did in the last frame
  SDL_Renderer* renderer = nullptr;  // the one ImGui draws with: the pictures' textures are made on it
  std::vector<DlgPictureTexture> pictures;
};
extern DlgViewState DlgView;

// The renderer the pictures go to; nullptr frees their textures (before the renderer goes).
void DlgViewSetRenderer(SDL_Renderer* renderer);

// Inside an ImGui frame: every open modal dialog, the top one taking the input.
void DlgViewDraw();
// After the frame: what the user did reaches the dialog procedures.
void DlgViewDeliver();
