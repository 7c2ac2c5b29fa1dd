// Redraw requests for the next frame.
#pragma once

#include <atomic>

struct SceneFrameState {
  // Walk the whole scene on the next frame. The preferences raise it too, which may run on the UI thread.
  std::atomic<bool> fullRedraw{false};
};
extern SceneFrameState SceneFrame;
