// What moves on the table is drawn as render objects, far to near: the balls that can be seen and the cue,
// sampled 32 times along its length. Merging the balls into the samples by depth decides where the cue is cut
// into segments, each drawn at its place among the balls. The cue is placed each frame from the live cue
// parameters. Game thread only.
#pragma once

#include "physics/vec.h"

#include <cstdint>
#include <vector>

inline constexpr uint8_t kRenderBall = 1, kRenderCue = 2, kRenderFlying = 16;
inline constexpr int kCueSamples = 32;

struct RenderObject {
  uint8_t flags = 0;  // & 3: 0 an inactive cue sample, kRenderBall, kRenderCue (a piece); kRenderFlying
  int index = 0;      // ball 0..15, or -1 - k for cue sample k
  double depth = 0.0;  // (point - camera) . view
  Vec3 point;
};

struct RenderObjectsState {
  std::vector<RenderObject> samples;  // the cue's, far end first
  std::vector<RenderObject> balls;
  std::vector<RenderObject> list;  // sorted far to near
  bool cueShown = false;
  bool tipDeeper = false;  // the tip is deeper than the butt
  Vec3 tip, butt;          // world centres of the tip and butt rings
  double tipDepth = 0.0, buttDepth = 0.0;
};
extern RenderObjectsState RenderObjects;

// The cue's 30 vertices and its face normals from the cue parameters; the cue ball turned so its marked point
// faces the contact point.
void SceneCuePlace();
// The cue samples (when cueShown) and the balls that can be seen, with their depths.
bool SceneBallHiddenByTable(const Vec3& p);
void SceneCollectRenderObjects(bool cueShown);
// The cue's pieces reset, the balls merged into the samples by depth, the cue cut where a ball comes between.
void SceneSortRenderObjects();
void SceneDrawRenderObject(const RenderObject& object);
// The list, the balls flying over the rails left out.
void SceneDrawRenderObjects();
// The balls flying over the rails with their shadows on the cushion tops, drawn apart from the cushions.
void SceneDrawFlyingBalls();
