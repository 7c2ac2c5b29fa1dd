// The cue model of the renderer.
#pragma once

#include <cstdint>

// Loads the cue's normals, texture and materials; callers do not use the result.
int32_t SceneLoadCueModel();
