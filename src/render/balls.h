// The sixteen balls as the renderer draws them: flat anti-aliased discs with small meshes on the unit sphere that
// turn with the ball (the stripe band, the white circles, the cue ball's spot, the number marks), or per-pixel lit
// textured balls. The meshes are built once the scene is loaded at game start. Game thread only.
#pragma once

#include "physics/vec.h"

#include <array>
#include <cstdint>
#include <vector>

struct BallFace {
  std::array<int16_t, 4> v{};  // vertex indices; a triangle repeats none and has count 3
  int16_t count = 0;
  Vec3 normal;  // model space, pointing into the ball
};

struct BallMesh {
  std::vector<Vec3> vertices;  // on the unit sphere
  std::vector<BallFace> faces;
};

struct BallsState {
  std::array<BallMesh, 16> numbers;  // mesh A, balls 1..15
  std::array<BallMesh, 9> circles;   // mesh B, balls 0..8 (0: the cue ball's spot)
  BallMesh stripeBand;
  bool perPixel = false;  // the ball callback
};
extern BallsState Balls;

inline constexpr uint32_t kBallWhiteBase = 224;  // the white ramp of the striped balls' discs
inline constexpr uint32_t kBallCircleColour = 239, kBallNumberColour = 0;
inline constexpr uint32_t kBallSpotColour = 127, kBallSpotTouchingColour = 175;

void SceneInitBallMeshA();
void SceneInitBallMeshB();
void SceneBallMeshNormalsA();
void SceneBallMeshNormalsB();
void SceneBuildStripeBand();
void SceneStripeBandNormals();

// Per-pixel balls when perPixel is nonzero (only above 8 bits), else discs.
void SceneSetDrawBallMode(int perPixel);
// Ball 0..15 of TableBalls by the current mode, into the locked frame; nothing for a ball behind the camera.
// Never kept in the frame list; a disc's decoration is kept in the ball's own list unless it flies over the rails.
void SceneDrawBall(int ball, bool flying);
