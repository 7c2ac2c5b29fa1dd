// Ball meshes of the renderer, built once the scene is loaded at game start.
#pragma once

void SceneInitBallMeshA();
void SceneInitBallMeshB();
void SceneBallMeshNormalsA();
void SceneBallMeshNormalsB();
void SceneBuildStripeBand();
void SceneStripeBandNormals();
