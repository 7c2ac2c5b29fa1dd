// Impact sounds of the ball physics, requested with a delay so that each plays when the playback reaches it.
#pragma once

struct PhysSoundState {
  bool mute = false;  // PhysMute: trial simulations make no sound
};
extern PhysSoundState PhysSound;

// Each at the current simulated time; nothing while muted or while the shot is being skipped.
void PhysSoundBallClick(double speed);
void PhysSoundCushionHit(double impulse);
void PhysSoundPocketDrop(double speed);
void PhysSoundLanding(double verticalSpeed);
// The stroke: the cue (a miscue chooses its slot by the contact normal's y) and the hard strike of a downward push.
void PhysSoundCueStrike(double cueSpeed, bool miscue, double contactNormalY);
void PhysSoundHardStrike(double downwardPush);
