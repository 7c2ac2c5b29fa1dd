#include "render/balls.h"

// The renderer draws no balls yet.
void SceneInitBallMeshA() {}
void SceneInitBallMeshB() {}
void SceneBallMeshNormalsA() {}
void SceneBallMeshNormalsB() {}
void SceneBuildStripeBand() {}
void SceneStripeBandNormals() {}
