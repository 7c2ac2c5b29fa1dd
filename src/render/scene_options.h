// How the scene is drawn: the options the preferences hand to rendering.
#pragma once

#include <cstdint>

struct SceneOptionsState {
  bool drawWholeRoom = false;   // draw the room behind the table, not only the table
  bool perPixelBalls = true;    // per-pixel balls above 8 bits per pixel
  bool texturesOn = false;
  bool shadedTable = true;
  uint8_t tableColour = 0;      // 0 to 3
  bool shadows = true;          // ball shadows; no preference sets this or the next
  bool ballDetail = true;
};
extern SceneOptionsState SceneOptions;
