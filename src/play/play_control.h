// Play control's options and the flags that other subsystems read and write.
#pragma once

#include <atomic>
#include <cstdint>

struct PlayControlState {
  uint8_t redraw = 0;  // the picture changed: the game loop renders and clears it
  // Finish the shot in motion at once, without sounds; also written by the window's exit confirmation.
  std::atomic<uint32_t> skipShot{0};
  std::atomic<uint32_t> remoteTurnWait{0};  // waiting for the remote player's turn
  uint8_t dropMouse = 0;   // the next input read discards mouse motion and buttons
  uint8_t dropKey = 0;     // the next input read does not read the keyboard
  uint8_t reshowing = 0;   // the shot on show is a rewind or a replay: it is not judged again
  double previewSpeed = 96.0;  // stroke speed of the tracking lines' preview shot
  uint8_t autoLineup = 1;    // line the cue up with the object ball
  uint8_t adversaryView = 1; // 0, 1 or 2
  uint8_t autoZoom = 1;      // follow the balls at a shot
  uint8_t aimMode = 0;       // aiming: the camera never looks upward or comes nearer than 16 to the look-at point
  uint8_t tableLines = 0;    // the table lines are shown
};
extern PlayControlState PlayControl;
