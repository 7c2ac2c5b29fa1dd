// The cue model of the renderer.
#pragma once

#include "physics/vec.h"

#include <cstdint>

// Loads the cue's normals, texture and materials; callers do not use the result.
int32_t SceneLoadCueModel();

// A line between two world points in a pair of palette colours (first in the low byte), over the scene.
// Nothing is drawn until the renderer's 3D lines exist.
void DrawWorldLine(const Vec3& from, const Vec3& to, uint32_t colourPair);
