// Renderer-library binding. Only the renderer-selection flags exist so far.
#pragma once

#include <cstdint>

struct DrvFlagsRecord {
  uint8_t no3DHardware = 0;
  uint8_t direct3DScene = 0;
  uint8_t hwDetected = 0;
  uint8_t hwCompatible = 0;
  uint8_t hwRendererInUse = 0;
  uint8_t separate3DDevice = 0;
};
extern DrvFlagsRecord DrvFlags;
