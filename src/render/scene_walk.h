// The walk of the scene tree: plane nodes draw their far child first, objects are transformed into camera space
// and their visible faces handed to the polygon clipper, and the table node draws the cloth before the rest of
// the table. Game thread only, inside a locked frame.
#pragma once

#include "render/rnd_abi.h"
#include "render/scene_file.h"

#include <array>
#include <cstdint>

inline constexpr int kSceneNearStackDepth = 8;
inline constexpr double kSceneNearDefault = 2.0;

struct SceneWalkState {
  bool silhouetteLeaf = false;  // objects are drawn clipped to outside the table's silhouette
  double nearValue = kSceneNearDefault;
  std::array<double, kSceneNearStackDepth> nearStack{};
  int nearDepth = 0;
  uint8_t cameraMoved = 0;
  uint8_t sceneChanged = 0;    // plane values and cushion distances are recomputed at the next walk
  int32_t highlightPocket = -1;  // the pocket the call-shot dialog lights up, 0 to 5
  // The pocket the cue reaches into, 1 to 6 (0 none), and per face group of its parts the vertical faces left
  // before the cue's piece in that group is drawn (-1 drawn or none). Set by the cue placement each frame.
  int32_t cuePocket = 0;
  std::array<int32_t, 3> pocketCounters{-1, -1, -1};
};
extern SceneWalkState SceneWalk;

void SceneDrawTree();
void SceneWalkRef(const SceneRef& ref);
void SceneWalkNode(const SceneNode& node);
// The stack is bounded: a push beyond it keeps the current value and is ignored by its pop.
void SceneNearPush(double value);
void SceneNearPop();
void SceneNearSwap();
// The near value a walk starts with: cameras far from the room's middle looking into it lose what lies between.
double SceneChooseNear();
void SceneComputePlaneValues();
void SceneTransformVertices(const Vec3* positions, DrawVertex* vertices, int32_t count);
// The same with the table silhouette's bits; a vertex inside the silhouette is not projected.
void SceneTransformVerticesClip(const Vec3* positions, DrawVertex* vertices, int32_t count);
void ScenePrepareVertices(const SceneVertexList& list);
void SceneDrawObject(const SceneObject& object);
void SceneDrawObjectFaces(const SceneObject& object);
void SceneDrawTableNode(const SceneNode& node);
void SceneDrawCloth(const SceneObject& object);
void SceneDrawTableObjects(const SceneNode& node);
