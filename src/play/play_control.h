// Play control's state that other subsystems read.
#pragma once

#include <atomic>

struct PlayControlState {
  // Finish the running shot at once, without sounds; also written by the window's exit confirmation.
  std::atomic<bool> skipShot{false};
};
extern PlayControlState PlayControl;
