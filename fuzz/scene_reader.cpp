// Scene files come from preferences and from files the player picks: any bytes must load or be refused cleanly,
// and a scene that loads must survive the post-load passes.
#include "render/scene_file.h"
#include "render/scene_post_load.h"
#include "render/view.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (uint32_t depth : {8u, 16u}) {
    ViewState.bitDepth = depth;
    if (SceneReadImage({data, size}, depth) == kSceneOk) ScenePostLoadPasses();
  }
  return 0;
}
