// What moves on the table is drawn as render objects, far to near: the balls that can be seen and the cue,
// sampled 32 times along its length. Merging the balls into the samples by depth decides where the cue is cut
// into segments, each drawn at its place among the balls. The cue is placed each frame from the live cue
// parameters. Game thread only.
#pragma once

#include "physics/vec.h"

#include <cstdint>
#include <vector>

inline constexpr uint8_t kRenderBall = 1, kRenderCue = 2, kRenderFlying = 16;
// A cue piece at the cue's crossing: the part beyond the crossed jaw line (piece 7) alone, or before the segment.
inline constexpr uint8_t kRenderFarPart = 4, kRenderFarPartThenSegment = 8;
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
  bool crossing = false;  // the cue passes over a cushion or into a pocket this frame
  int lastPocket = 0;     // the pocket the cue was over last frame: a change walks the scene again
};
extern RenderObjectsState RenderObjects;

// The cue's 30 vertices and its face normals from the cue parameters; the cue ball turned so its marked point
// faces the contact point.
void SceneCuePlace();
// The cue samples (when cueShown) and the balls that can be seen, with their depths.
bool SceneBallHiddenByTable(const Vec3& p);
void SceneCollectRenderObjects(bool cueShown);
// The cue's pieces reset, its crossing of a cushion or pocket found and split off, the balls merged into the
// samples by depth, the cue cut where a ball comes between.
void SceneSortRenderObjects();
// Where the cue passes over a cushion or into a pocket mouth: the pocket, the crossed half-cushion (0..11) and
// the parameter along the cue from the tip; found false when the cue reaches no cushion line.
struct CueCrossing {
  bool found = false;
  int pocket = 0;  // 1..6, or 0
  int halfCushion = 0;
  int axis = 0;             // 0 x (a side cushion), 2 z (an end cushion)
  double lineValue = 0.0;   // the split across the cushion's top, halfway to its back
  double edgeValue = 0.0;   // the cushion's back line
  double t = 0.0;           // A + t D
};
CueCrossing SceneCueFindCrossing(const Vec3& tip, const Vec3& toButt);
void SceneDrawRenderObject(const RenderObject& object);
// The list, the balls flying over the rails left out.
void SceneDrawRenderObjects();
// The balls flying over the rails with their shadows on the cushion tops, drawn apart from the cushions.
void SceneDrawFlyingBalls();
