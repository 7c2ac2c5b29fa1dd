// What the program adapts in a loaded scene: the table's colours in the palette and on the cloth, the shade
// ramps, the shading style, and what one walk of the table's subtree collects (the faces the cue must clear, the
// pocket tags, the cushion objects and the pocket-mouth vertices that follow the pocket sizes).
#pragma once

#include "render/scene_file.h"

#include <array>
#include <cstdint>
#include <vector>

struct RgbRow {
  uint8_t red = 0, green = 0, blue = 0;
  friend bool operator==(const RgbRow&, const RgbRow&) = default;
};
// Row = table colour x 2 + shaded; colours 0 to 3 are green, tan, red and cyan.
using TableColourTable = std::array<RgbRow, 8>;
extern TableColourTable TableColourCloth, TableColourTop, TableColourSide, TableColourSlant;

// A face that the cue must clear and the object it belongs to (for a placed object, the object it is drawn from).
struct SceneCollisionFace {
  const SceneFace* face = nullptr;
  const SceneObject* object = nullptr;
  const SceneObject* placed = nullptr;  // the object as drawn: its draw type and centre place the face
};

struct SceneMovableVertex {
  int32_t kind = 0;  // 1 to 22
  double* coordinate = nullptr;
};

inline constexpr double kSceneTableBottom = 6.04443359375;
inline constexpr double kSceneTableBottomDeep = 10.080505371094;

struct ScenePostLoadState {
  std::vector<SceneCollisionFace> collisionFaces;  // SceneCollisionFaces
  std::vector<SceneMovableVertex> movableVertices;  // SceneMovableVertices
  std::vector<const SceneVertexList*> scannedLists;
  int32_t lightingStyle = 2;  // the ball lighting record's style: 1, 2 or 3
  int32_t rampStep = 437;     // the shaded cloth spans' ramp step
  double tableBottom = kSceneTableBottom;
};
extern ScenePostLoadState ScenePostLoad;

void SceneSetTableColour();
void SceneBuildShadeRamps();
uint32_t SceneSetClothColour(uint8_t red, uint8_t green, uint8_t blue);
void SceneShadeSetup();
void SceneClassifyTable(const SceneNode* node);
void SceneClassifyTableObject(SceneObject& object);
void SceneTagPocketObject(SceneObject& object, const SceneFace& face);
void SceneCollectMovableVertices(const SceneObject& object);
void SceneAssignRailObjects(const SceneNode* node);
void SceneMovePocketVertices();
void SceneApplyTableOption(int32_t choice);
// The passes that follow every load, in order, ending with the redraw requests.
void ScenePostLoadPasses();
// The faces the cue pose's clearance tests read.
const std::vector<SceneCollisionFace>& SceneCollisionFaces();
