// Seen from above the rail tops, what lies on the floor side of the table's bottom is drawn before the table and
// mostly hidden by it. Those objects are drawn clipped to outside the table's silhouette: the region bounded by
// the planes through the camera and the edges of a box round the table, so that the pixels the table covers
// anyway are not filled twice. Game thread only, inside a locked frame.
#pragma once

#include "physics/vec.h"
#include "render/rnd_abi.h"
#include "render/scene_file.h"

#include <array>
#include <cstdint>

inline constexpr uint32_t kSilhouetteFirstBit = 32;  // plane k owns bit 32 << k

struct SilhouetteState {
  std::array<Vec3, 6> planes{};  // camera space; a point with n . v < 0 lies on the table's side
  int count = 0;                 // 4 over the box, else 6
};
extern SilhouetteState Silhouette;

// The planes for the camera's place, once per walk.
void SceneBuildSilhouette();
// The plane through the camera and the box edge a-b, in camera space.
Vec3 SceneSilhouettePlane(const Vec3& a, const Vec3& b);
// The bits of the planes whose table side the camera-space vertex lies on.
uint32_t SceneSilhouetteCode(const DrawVertex& v);
// All of the built planes' bits: a vertex with all of them lies inside the silhouette.
uint32_t SceneSilhouetteInside();
// The leaf routine of the walk above the rail tops.
void SceneDrawObjectSilhouette(const SceneObject& object);
void SceneDrawFacesSilhouette(const SceneObject& object);
