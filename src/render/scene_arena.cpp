/*
 * Bump allocation from one block: each request advances a rounded offset, nothing is released
 * singly, and a reset zeroes the bytes under every pointer handed out before.
 */
#include "render/scene_arena.h"

#include <cstring>

SceneArenaState SceneArena;

void SceneArenaReset() {
  if (!SceneArena.block) SceneArena.block = std::make_unique<std::byte[]>(kSceneArenaBytes);
  std::memset(SceneArena.block.get(), 0, kSceneArenaBytes);
  SceneArena.used = 0;
}

void* SceneArenaAlloc(size_t size) {
  if (!SceneArena.block) SceneArenaReset();
  const size_t rounded = (size + 7) & ~size_t{7};
  if (rounded < size || rounded > kSceneArenaBytes - SceneArena.used) return nullptr;
  void* p = SceneArena.block.get() + SceneArena.used;
  SceneArena.used += rounded;
  return p;
}
