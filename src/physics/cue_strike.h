// The cue strike: the stroke's aim, English, elevation and speed turned into the cue ball's velocity and spin,
// through the tip's contact point, its grip on the ball and the cloth's hold; a stroke that slips twice miscues.
#pragma once

#include "physics/balls.h"
#include "play/cue_pose.h"

struct COShotParams;

// The working values of the last strike; the stroke sounds read them.
struct PhysStrikeState {
  double sinE = 0.0, cosE = 0.0;
  double side = 0.0, vert = 0.0;  // English after the tip-offset reduction
  double r = 0.0;                 // offset distance after the reduction
  Vec3 contactNormal;             // P: from the contact point toward the centre
  Vec3 cueDir;                    // D: the cue's motion
  double cueSpeed = 0.0;
  double vN = 0.0;        // push along the contact normal
  Vec3 tangentDir;        // T^
  double tangent = 0.0;   // t, capped by the grip
  Vec3 horizontalDir;     // H
  double horizontal = 0.0;  // h, capped by the vertical limit
  double clothHold = 0.0;   // m: the cloth's limit on h per unit of the downward push
  bool gripSlip = false;
  bool verticalLimit = false;
  bool upward = false;
};
extern PhysStrikeState PhysStrike;

// The stroke of a live shot, on the cue ball of keyframe 0. 0 when the tip misses the ball's face (nothing
// happens), else 1 unless the stroke pushes upward.
int PhysCueStrike(const PlayAimBlock& aim, BallFrame* keyframe0);
// The stroke of a record; 0 and the frame untouched when the tip misses or the stroke miscues, else 1.
int PhysCueStrikeTrial(const COShotParams& record, BallFrame& cueBall);
// Whether the last strike miscued; writes the contact normal's y.
bool PhysCueMiscue(double& contactNormalY);
double PhysCueSpeed();
// The downward push of the last strike; 0 after a miscue.
double PhysStrikeImpact();
// The cue ball of keyframe 0 heads away from the cue.
void PhysAimCueBall(const CueState& cue);
void PhysAimCueBallFromRecord(const COShotParams& record);
