// The scene arena: one 1 MB block that every record of the loaded scene comes from, cleared at each load.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

inline constexpr size_t kSceneArenaBytes = 1 << 20;

struct SceneArenaState {
  std::unique_ptr<std::byte[]> block;
  size_t used = 0;
};
extern SceneArenaState SceneArena;

// Clears the whole arena and starts allocating from its beginning.
void SceneArenaReset();
// Zeroed storage of size bytes, rounded up to 8 so that doubles stay aligned; nullptr when the arena is full.
void* SceneArenaAlloc(size_t size);

// count default-constructed records of T, or nullptr when the arena is full.
template <typename T>
T* SceneArenaNew(size_t count) {
  if (count > kSceneArenaBytes / sizeof(T)) return nullptr;
  void* p = SceneArenaAlloc(sizeof(T) * count);
  if (!p) return nullptr;
  T* first = static_cast<T*>(p);
  for (size_t i = 0; i < count; ++i) new (first + i) T();
  return first;
}
