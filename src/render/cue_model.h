// The cue model: the normals of its eight face groups and its texture set, loaded through the renderer library
// from the install folder. Game thread only.
#pragma once

#include <cstdint>

inline constexpr const char* kCueTexturesSoftware = "cuestick.raw";
inline constexpr const char* kCueTexturesD3D = "cued3d.raw";

struct CueModelState {
  uint32_t textureSet = 0;  // 0 when no set is loaded
};
extern CueModelState CueModel;

// Group normals, texture set and material handles; 0, or the library's failure code with the handles kept.
// A missing texture file is no failure: the set is 0.
int32_t SceneLoadCueModel();
// Gives the texture set back to the library and forgets its handles; before the library goes, so that no
// handle of it reaches the next one.
void SceneCueUnloadTextures();
