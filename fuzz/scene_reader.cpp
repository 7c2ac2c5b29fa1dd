// Scene files come from preferences and from files the player picks: any bytes must load or be refused cleanly,
// and a scene that loads must survive the post-load passes and a walk of its whole tree.
#include "render/draw_list.h"
#include "render/scene_file.h"
#include "render/scene_options.h"
#include "render/scene_post_load.h"
#include "render/scene_walk.h"
#include "render/view.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The walk records into the draw list, whose arena exists before any scene is drawn.
  static const bool arena = (DrawListInit(), true);
  (void)arena;
  for (uint32_t depth : {8u, 16u}) {
    ViewState.bitDepth = depth;
    if (SceneReadImage({data, size}, depth) != kSceneOk) continue;
    ScenePostLoadPasses();
    SceneOptions.drawWholeRoom = true;
    ViewState.position = {3, -20, -60};
    ViewState.view = {0, 0.3, 0.95};
    SceneDrawTree();
  }
  return 0;
}
