// The scene file (".scn"): the room, the table and its lights, read into the scene arena as vertex lists,
// normal lists, a space-partitioning tree of plane nodes and the objects at its leaves.
#pragma once

#include "physics/vec.h"
#include "render/rnd_abi.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>

struct SceneVertexList {
  uint16_t flags = 0;  // bit 8: never transformed
  int16_t count = 0;
  Vec3* positions = nullptr;
  DrawVertex* work = nullptr;  // camera-space and screen positions, filled by each walk
};

struct SceneNormalList {
  uint16_t flags = 0;  // bits 1, 2, 4: the values mirrored in x, in z, and in both are kept too
  int16_t count = 0;
  Vec3* normals = nullptr;
  double* values = nullptr;  // per-frame plane value of each entry: normal . camera position
  double* values1 = nullptr;
  double* values2 = nullptr;
  double* values4 = nullptr;
};

struct SceneNode;
struct SceneObject;

// A child of a node: a node or an object, never both.
struct SceneRef {
  SceneNode* node = nullptr;
  SceneObject* object = nullptr;
};

inline constexpr uint16_t kSceneNodeRailsAndBalls = 1;
inline constexpr uint16_t kSceneNodeTable = 2;
inline constexpr uint16_t kSceneNodeTableRoot = 3;

struct SceneNode {
  uint16_t kind = 0;
  uint16_t axis = 0;
  SceneRef childA, childB;
  SceneNormalList* normals = nullptr;
  uint32_t word = 0;
  double offset = 0.0;
  std::array<double, 6> box{};
};

inline constexpr uint32_t kSceneMaterialFlat = 0;
inline constexpr uint32_t kSceneMaterialTextured = 2;
inline constexpr uint32_t kSceneMaterialTransparent = 3;

struct SceneMaterial {
  uint32_t type = 0;
  uint32_t colour = 0;   // palette index (8-bit scenes) or renderer colour
  uint32_t texture = 0;  // 0 when no texture set is loaded
  std::array<uint8_t, 3> rgb{};  // the file's colour bytes, whatever the display's pixel encoding
};

struct SceneTexVertex {
  int32_t index = 0;
  float u = 0.0f, v = 0.0f;
};

struct SceneFace {
  uint8_t colourIndex = 0;  // 8-bit scenes
  uint16_t faceWord = 0;    // low byte: the entry of the face's normal
  uint32_t vertexCount = 0;
  double distance = 0.0;
  uint16_t* vertices = nullptr;  // indices into the object's vertex list (draw types below 3)
};

struct SceneFaceCompanion {
  uint32_t vertexCount = 0;
  SceneTexVertex* vertices = nullptr;  // draw types below 3
  SceneMaterial* material = nullptr;
};

inline constexpr uint32_t kSceneObjectCloth = 1;
inline constexpr uint32_t kSceneObjectSpecial = 128;

struct SceneObject {
  uint32_t kind = 0;
  uint8_t drawType = 0;  // bits 0-2 as stored; bits 3-5 pocket number, 6-7 face group, set after the load
  int16_t faceCount = 0;
  SceneObject* link = nullptr;
  SceneVertexList* vertices = nullptr;
  SceneNormalList* normals = nullptr;
  uint32_t word = 0;
  Vec3 centre;
  SceneFace* faces = nullptr;
  SceneFaceCompanion* companions = nullptr;
};

struct SceneFileState {
  int32_t shadingStyle = 2;  // 1 to 10
  int32_t tableVariant = 1;  // 1 or 2
  int32_t colourKind = 0;    // 2 palette indices, 3 RGB
  int32_t paletteShift = 0;
  std::array<SceneVertexList*, 256> vertexLists{};
  std::array<SceneNormalList*, 256> normalLists{};
  SceneNode* nodes = nullptr;
  int32_t nodeCount = 0;
  SceneObject* objects = nullptr;  // slot 0 stays empty
  int32_t objectCount = 0;
  SceneObject* cloth = nullptr;
  SceneObject* special = nullptr;
  SceneNode* railsAndBalls = nullptr;
  SceneNode* tableRoot = nullptr;
  bool loaded = false;
};
extern SceneFileState SceneFile;

// The renderer's texture set of the last load; it outlives the scene until the next load.
struct SceneTexturesState {
  uint32_t set = 0;
  bool loaded = false;
  uint8_t rendererKind = 0;  // the 3D renderer flag at that load
};
extern SceneTexturesState SceneTextures;

inline constexpr uint32_t kSceneMissingFileDialog = 313;
inline constexpr uint32_t kSceneResolutionDialog = 370;

inline constexpr int kSceneOk = 0;
inline constexpr int kSceneBad = 1;
inline constexpr int kSceneWrongDepth = 2;

// Loads the scene for the display's colour depth and adapts it to the table. 0 success; 1 a missing or bad
// file, or above 8 bits per pixel no ball-texture file beside it; 2 a colour kind that does not suit the depth.
int SceneLoad(const std::filesystem::path& path);
// Reads a whole scene file image into the arena for a display of bitsPerPixel. 0 success, 1 a bad file
// (truncated, over-long, any index or reference out of range, a cycle or too deep a tree), 2 a colour kind that
// does not suit the depth, decided from the header alone (the scene in memory is then untouched).
int SceneReadImage(std::span<const uint8_t> bytes, uint32_t bitsPerPixel);
// The same for a file on disk; a missing or unreadable file is 1.
int SceneReadFile(const std::filesystem::path& path, uint32_t bitsPerPixel);
// 0 when the ball-texture file beside the scene exists (it is then loaded); otherwise "Missing File" names it, and 1.
int SceneCheckDig(const std::filesystem::path& scenePath);
// The loaded objects with number 1 to objectCount.
std::span<SceneObject> SceneObjects();
