// The back room: a pool table built to the game's table geometry, standing in a warm wood-panelled room under a
// lamp, as a scene image ready to be written.
#pragma once

#include "render/scene_writer.h"

#include <cstdint>
#include <vector>

// colourKind 2 gives an 8-bit scene (palette indices), 3 an RGB scene.
SceneImage RoomModelBuild(int32_t colourKind);
// The textures of the RGB scenes, in the software renderer's texture file: wood, then floor planks.
std::vector<uint8_t> RoomTexturesBuild();
