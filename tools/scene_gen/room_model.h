// The back room: a pool table built to the game's table geometry, standing in a warm wood-panelled room under a
// lamp, as a scene image ready to be written.
#pragma once

#include "render/scene_writer.h"

// colourKind 2 gives an 8-bit scene (palette indices), 3 an RGB scene.
SceneImage RoomModelBuild(int32_t colourKind);
