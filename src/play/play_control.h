// Play control's state that other subsystems read.
#pragma once

#include <atomic>
#include <cstdint>

struct PlayControlState {
  uint8_t redraw = 0;     // the picture changed: the game loop renders and clears it
  // Finish the running shot at once, without sounds; also written by the window's exit confirmation.
  std::atomic<bool> skipShot{false};
  uint8_t dropMouse = 0;  // the next input read discards mouse motion and buttons
  uint8_t dropKey = 0;    // the next input read does not read the keyboard
  uint8_t reshowing = 0;  // the shot on show is a rewind or a replay: it is not judged again
  double previewSpeed = 96.0;  // stroke speed of the tracking lines' preview shot
};
extern PlayControlState PlayControl;
