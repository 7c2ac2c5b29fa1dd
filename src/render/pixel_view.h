// The locked frame and the camera as the hand-written pixel routines (discs, per-pixel balls, cloth spans) see
// them for one frame.
#pragma once

#include <cstdint>

#include "physics/vec.h"

struct PixelFrame {
  uint8_t* bits = nullptr;  // row 0 of the viewport
  int32_t pitch = 0;        // bytes from one row to the next
  int32_t width = 0, height = 0;
  uint32_t bytesPerPixel = 2;

  uint8_t* Row(int32_t y) const { return bits + static_cast<intptr_t>(y) * pitch; }
};

struct PixelCamera {
  Vec3 position;
  Vec3 right{1, 0, 0}, up{0, 1, 0}, view{0, 0, 1};
  double focal = 768.0;
  double projCentreX = 0.0, projCentreY = 0.0;  // pixel onto which the view axis projects
};

struct PixelViewState {
  PixelFrame frame;
  PixelCamera camera;
};
extern PixelViewState PixelView;

// Takes this frame's copy of the locked frame and the camera; called once per frame before any pixel routine.
void PixelViewSet(const PixelFrame& frame, const PixelCamera& camera);
