// Play control's options and the flags the shell reads and writes.
#pragma once

#include <atomic>
#include <cstdint>

struct PlayControlState {
  std::atomic<uint32_t> skipShot{0};        // finish the shot in motion at once
  std::atomic<uint32_t> remoteTurnWait{0};  // waiting for the remote player's turn
  uint8_t autoLineup = 1;                   // line the cue up with the object ball
  uint8_t adversaryView = 1;                // 0, 1 or 2
  uint8_t autoZoom = 1;                     // follow the balls at a shot
};
extern PlayControlState PlayControl;
