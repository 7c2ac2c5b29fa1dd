// Runs shots on the cloth in tests and benchmarks: balls placed and set moving in keyframe 0, then event steps until no event
// is left, with a hook that sees every step.
#pragma once

#include "display/sound_events.h"
#include "physics/balls.h"
#include "physics/motion.h"
#include "physics/params.h"
#include "physics/pocket_models.h"
#include "physics/scheduler.h"
#include "physics/shot_control.h"
#include "play/cue_pose.h"
#include "play/play_control.h"
#include "referee/match_state.h"
#include "physics/table_geometry.h"

#include <cmath>
#include <functional>
#include <vector>

struct ShotBall {
  int ball;
  double x, z;
  Vec3 velocity;  // y 0
  Vec3 spin;
};

struct ShotResult {
  int steps = 0;
  bool ended = false;
};

// The given balls stopped on the table and set moving in keyframe 0, the others off the table.
inline void ShotPlace(const std::vector<ShotBall>& balls) {
  TableBalls = {};
  for (const ShotBall& b : balls) {
    TableBalls[b.ball].state = kBallStopped;
    TableBalls[b.ball].pos = Vec3{b.x, 0.0, b.z};
  }
  PhysLoadBalls(0.0);
  for (const ShotBall& b : balls) {
    BallFrame& f = PhysKeyframe(0)[b.ball];
    Vec3 v = b.velocity, w = b.spin;
    f.speed = VecNormalize(v);
    if (f.speed != 0.0) f.dir = v;
    f.spinRate = VecNormalize(w);
    f.spinAxis = w;
    BallClassifyMotion(f);
  }
  PhysResetPredictions();
}

// A full rack: the apex on the foot spot, rows toward the foot cushion, balls a hair apart; the cue ball on the
// head spot with the given velocity and spin.
inline std::vector<ShotBall> ShotRack(Vec3 cueVelocity = {}, Vec3 cueSpin = {}) {
  std::vector<ShotBall> balls = {{0, 0.0, -22.21875, cueVelocity, cueSpin}};
  const double gap = 2.0005, row = gap * std::sqrt(3.0) / 2.0;
  int ball = 1;
  for (int r = 0; r < 5; ++r) {
    for (int k = 0; k <= r; ++k) balls.push_back({ball++, (k - r * 0.5) * gap, 22.21875 + r * row, {}, {}});
  }
  return balls;
}

// A fresh physics on the standard table.
inline void ShotResetPhysics() {
  PhysSim = PhysSimState{};
  PhysEvents = PhysEventList{};
  PhysScheduler = PhysSchedulerState{};
  TableGeometry = TableGeometryState{};
  PocketModels = PocketModelsState{};
  TableConditions = TableConditionsState{};
  PhysParamsStandard();
  TablePocketTermsReset();
}

// A fresh physics with the standard table and the given balls on it.
inline void ShotSetUp(const std::vector<ShotBall>& balls) {
  ShotResetPhysics();
  SoundEvents.requestCount = 0;
  ShotPlace(balls);
}

// The given balls stopped on the table (their velocities unused) and the cue ball, ball 0, struck by the stroke
// through the tracking lines' start.
inline void ShotStrike(const std::vector<ShotBall>& balls, const CueState& cue) {
  TableBalls = {};
  for (const ShotBall& b : balls) {
    TableBalls[b.ball].state = kBallStopped;
    TableBalls[b.ball].pos = Vec3{b.x, 0.0, b.z};
  }
  RefMatch.game.aim.cue = cue;
  PlayControl.previewSpeed = cue.shotSpeed;
  PhysShotStartPreview();
}

// A stroke that sends the cue ball along the unit direction (dx, dz).
inline CueState ShotStroke(double dx, double dz, double speed, double side = 0.0, double vertical = 0.0,
                           double elevation = 0.0) {
  CueState cue;
  cue.aimDir = Vec3{-dx, 0.0, -dz};
  cue.englishSide = side;
  cue.englishVertical = vertical;
  cue.elevation = elevation;
  cue.shotSpeed = speed;
  return cue;
}

// Event steps until the list is empty or maxSteps; onStep sees the list and the advanced keyframe before the
// responses, then the keyframe after them.
inline ShotResult ShotRun(int maxSteps,
                          const std::function<void(const BallFrame* before, const BallFrame* after)>& onStep = {}) {
  ShotResult r;
  for (; r.steps < maxSteps; ++r.steps) {
    PhysFindNextEvent();
    if (PhysEvents.count == 0) {
      PhysShotFinalFrame();
      r.ended = true;
      break;
    }
    const uint32_t next = PhysSim.nextSlot;
    PhysAdvanceAll(PhysEvents.dt);
    std::vector<BallFrame> before(PhysKeyframe(next), PhysKeyframe(next) + kBallCount);
    PhysRespondToEvents();
    if (onStep) onStep(before.data(), PhysKeyframe(next));
  }
  return r;
}
