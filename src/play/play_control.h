// Play control's options and the flags that other subsystems read and write.
#pragma once

#include <atomic>
#include <cstdint>

struct PlayControlState {
  // Finish the shot in motion at once, without sounds; also written by the window's exit confirmation.
  std::atomic<uint32_t> skipShot{0};
  std::atomic<uint32_t> remoteTurnWait{0};  // waiting for the remote player's turn
  uint8_t autoLineup = 1;                   // line the cue up with the object ball
  uint8_t adversaryView = 1;                // 0, 1 or 2
  uint8_t autoZoom = 1;                     // follow the balls at a shot
};
extern PlayControlState PlayControl;
