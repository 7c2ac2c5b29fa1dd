// A memory frame as the pixel routines see it: the view's size in ViewState and the row table over the frame.
#pragma once

#include <cstdint>

#include "render/frame_prims.h"
#include "render/view.h"

// Also resets the camera to its defaults: at the origin looking along +z, y down the screen.
inline void PixelTestView(void* bits, int32_t pitch, int32_t width, int32_t height, uint32_t bytesPerPixel) {
  ViewState = ViewStateRecord{};
  ViewState.width = static_cast<uint32_t>(width);
  ViewState.height = static_cast<uint32_t>(height);
  DrawSetPixelFormat(bytesPerPixel, 0, 0, 0);
  DrawSetRowTable(static_cast<uint32_t>(pitch), static_cast<uint32_t>(height), static_cast<uint8_t*>(bits));
}

// The camera for views of the table: at position, looking along view (unit), right horizontal.
inline void PixelTestCamera(const Vec3& position, const Vec3& right, const Vec3& up, const Vec3& view, double focal,
                            int32_t centreX, int32_t centreY) {
  ViewState.position = position;
  ViewState.right = right;
  ViewState.up = up;
  ViewState.view = view;
  ViewState.focal = focal;
  ViewState.projCentreX = centreX;
  ViewState.projCentreY = centreY;
}
