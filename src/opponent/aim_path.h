// The steps the aim solvers share: the cue ball's path from one strike in a reference direction, the point where
// it reaches a distance, the turn of the aim that puts that point on a target, and the contact with an object ball
// with the physics' own ball-ball impulse and throw.
#pragma once

#include "opponent/pocket_windows.h"
#include "opponent/shot_search.h"
#include "physics/balls.h"

#include <array>

inline constexpr int kCOPathRecords = 10;

struct COAimState {
  int kind = 0;  // the kind being aimed
  // The cue ball's motion phases from the strike on, struck along (0, 1); tState is each one's start time.
  std::array<BallMotion, kCOPathRecords> path{};
  int records = 0;
  COVec start{};  // the cue ball where it is struck
  COVec aim{};    // the running aim: the reference direction turned onto the target
  COVec target{}, object{}, pocket{}, direction{};  // G, O, P and the wanted direction D of the struck ball
  double cosine = 0.0;       // the struck ball's direction . D needed to accept the contact
  double requiredRun = 0.0;  // how far the struck ball must be able to run
  BallFrame contact{};       // the cue ball where it reaches G, turned onto the aim
  BallFrame objectFrame{};   // the struck ball just after the contact
  COVec throwDirection{};    // the throw's direction, taken at the first correction
  bool endsAirborne = false;
  COVec normal{}, rail{};    // the cushion kinds' cushion normal and rail point
};
extern COAimState COAim;

// Within the ball-centre limits of the table (with the solvers' hair of slack).
bool COWithinLimits(const COVec& p);
// The solver state cleared for a new solve of the current kind.
void COAimBegin();

// A frame as the start of a motion phase at time `start`, its slip computed when it slides.
BallMotion COPhase(const BallFrame& frame, double start);
// How long the phase lasts before its state changes; negative for a state that does not change by itself.
double COPhaseLength(const BallMotion& m);
BallFrame COAdvance(const BallMotion& m, double t);
// The smallest positive root of c0 + c1 t + c2 t^2, or -1 when it has none.
double COFirstPositiveRoot(double c0, double c1, double c2);

// Clears the path, sets params' aim to (0, -1) (the strike's reference) and strikes the cue ball at params' point
// into the first record. false on a miscue or a stroke that misses the ball.
bool COPathStart(COShotParams& params);
// Follows the path until it is as far from the start as m, for at most nine changes of motion state; false when
// the ball stops short (kind 14: it may) or a state has no law. Sets endsAirborne.
bool COPathMarch(const COVec& m);
// The contact frame: the cue ball where its path is r from the start; false when it never gets there.
bool COPathToDistance(double r);
// Turns the reference path about the start so that the contact frame lies on the target; sets the running aim and
// moves and turns the contact frame onto it.
void COAimRotate();
// The path to the target's distance and the turn onto it.
bool COAimAtTarget();
// The cue ball at the contact frame meets the object ball: the struck ball's frame into objectFrame; true when it
// leaves within the accepted cone about D.
bool COContactCheck();
// Whether the struck ball runs at least the required run.
bool CORunCheck();
// Moves the target so that the throw of the contact is allowed for; false when it leaves the table.
bool COThrowCorrection(int iteration);
// The pot steps from the target G := O - 2D on (the march is done): aim at it, then up to seven contact checks with
// throw corrections between them; false when aiming fails or the struck ball would not run far enough. A path
// that ends in flight is taken as it is, unless airborneFails.
bool COAimContact(bool airborneFails);
// The contact point on ball s that sends it along the unit direction d when it is struck by a ball coming from
// `from` at a cut of cosine `cut`, turned against the throw of a contact that sends s off at speed v. false for no
// cut (cut <= 0) or a point off the table.
bool COThrowGhost(const COVec& s, const COVec& d, const COVec& from, double v, double cut, COVec& ghost);
// The distance a ball runs from this frame until it stops.
double CORunToRest(const BallFrame& frame);
