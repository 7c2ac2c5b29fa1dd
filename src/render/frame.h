// Redraw requests for the next frame.
#pragma once

#include <cstdint>

struct SceneFrameState {
  uint8_t fullRedraw = 0;  // walk the whole scene on the next frame
};
extern SceneFrameState SceneFrame;
