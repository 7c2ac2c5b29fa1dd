/*
 * Plays one candidate's stroke through the physics event loop and turns the events into the fields
 * of COTrialOutcome. COSimulateCandidate lays out the balls, then repeats find, advance and
 * respond until no event is left or the step cap is reached, handing each (ball, code) pair to
 * Trial::Record. Record sorts a pair by its code range and updates the outcome through the
 * contact, cushion and drop helpers, which share the contacted flag. At the end COBallTable holds
 * the final layout in place of the starting one.
 */
#include "opponent/trial.h"

#include "opponent/shot_search.h"
#include "physics/airborne.h"
#include "physics/impact_sounds.h"
#include "physics/motion.h"
#include "physics/pocket_models.h"
#include "physics/scheduler.h"
#include "physics/shot_control.h"
#include "physics/table_geometry.h"
#include "play/play_control.h"
#include "referee/match_state.h"

#include <algorithm>
#include <cmath>
#include <vector>

COOutcome COTrialOutcome;

namespace {
constexpr int kCueBall = 0;

// The ball whose drop the candidate plans, or -1.
int PlannedBall(const COShotCandidate& c) {
  if ((c.kind >= 5 && c.kind <= 7) || (c.kind >= 13 && c.kind <= 18)) return c.objectBall;
  if (c.kind >= 8 && c.kind <= 10) return c.secondBall;
  // Kind 11 works with or without a second ball; 0 there means none, and the object ball is then
  // the planned one.
  if (c.kind == 11) return c.secondBall != 0 ? c.secondBall : c.objectBall;
  return -1;
}

double Speed(const BallFrame& f) { return f.speed; }

COVec At(const BallFrame& f) { return {f.pos.x, f.pos.z}; }

// The references bind to the global outcome and candidate, and pushOut and planned are fixed at
// construction, so one Trial serves one stroke. It does not clear the outcome; the caller must do
// that first.
struct Trial {
  COOutcome& out = COTrialOutcome;
  const COShotCandidate& candidate = COSearch.current;
  const bool pushOut = (RefMatch.game.flags & kRefFlagPushOut) != 0;
  const int planned = PlannedBall(candidate);
  bool contacted = false;  // the cue ball has touched a ball
  bool cushionAfter = false;

  // A full path keeps its length: its last point is overwritten, and measured from the one before.
  void AddPathPoint(const COVec& p) {
    const int at = std::min(out.pathCount, kCOPathPoints - 1);
    if (at > 0) out.pathLength += std::hypot(p[0] - out.path[at - 1][0], p[1] - out.path[at - 1][1]);
    out.path[at] = p;
    out.pathCount = at + 1;
  }

  // The cue ball touched ball `other` (a plain ball number); before: the cue ball's frame at the contact.
  void CueBallContact(int other, const BallFrame& cue) {
    if (other < 1) return;
    if (!contacted) {
      contacted = true;
      out.firstBallHit = static_cast<int8_t>(other);
      if (candidate.kind >= 2 && candidate.kind <= 4) out.firstContactSpeed = Speed(cue);
      // In a push out the first contact counts towards contactSpeeds too; otherwise the sum starts
      // with the second.
      if (pushOut) out.contactSpeeds += Speed(cue);
      AddPathPoint(At(cue));
      return;
    }
    if (out.secondBallHit == 0) {
      out.secondBallHit = static_cast<int8_t>(other);
      // Decided once, at the second contact: touching 3 then 3 sets it, while 3, 5, 3 leaves it
      // clear.
      out.doubleHit = other == out.firstBallHit;
    }
    out.contactSpeeds += Speed(cue);
    AddPathPoint(At(cue));
  }

  void CushionAfterContact(int cushion, const BallFrame& cue) {
    ++out.cushionsAfterContact;
    if (!cushionAfter) {
      cushionAfter = true;
      const COVec& first = out.path[0];
      const COVec& latest = out.path[out.pathCount - 1];
      COVec d{latest[0] - first[0], latest[1] - first[1]};
      const double length = std::hypot(d[0], d[1]);
      const COVec& dir = COPocketWindows.cushionDirections[cushion - 1];
      out.firstRailCosine = length == 0.0 ? 0.0 : (d[0] * dir[0] + d[1] * dir[1]) / length;
    }
    // The absolute values fold the table into one quarter. Cushions 1 to 4 run along z and have
    // the side pocket near z = 0 and a corner at the far end; the others run along x, with corners
    // at both ends.
    const TablePocketTerms& t = TableGeometry.terms;
    const double x = std::fabs(cue.pos.x), z = std::fabs(cue.pos.z);
    const bool near = cushion <= 4 ? (z < t.sideCut + 1.0 || z > kTableEndLimit - t.cornerCut)
                                   : x > kTableSideLimit - t.cornerCut;
    if (near) ++out.nearPocketRails;
  }

  void Dropped(int ball, int pocket, const BallFrame& f) {
    out.pocketOf[ball] = static_cast<int8_t>(pocket);
    out.pocketedMask |= 1u << ball;
    // Set before the speed is stored, so the planned ball's own drop is recorded and later drops
    // overwrite it. A planned value of -1 matches no ball.
    if (ball == planned) out.plannedBallMade = 1;
    if (out.plannedBallMade) out.pocketingSpeed = Speed(f);
  }

  // One (ball, code) pair of a step; before: the frames at the event, after: once it was resolved.
  void Record(int ball, uint32_t code, const BallFrame* before) {
    const BallFrame& f = before[ball];
    const bool cue = ball == kCueBall;
    if (code < kBallCount) {
      if (static_cast<int>(code) == ball) return;  // its own change of motion
      // The cue ball touched or was touched by another ball.
      if (cue) CueBallContact(static_cast<int>(code), f);
      else if (code == kCueBall) CueBallContact(ball, before[kCueBall]);
      return;
    }
    if (code >= kCodePocketFirst && code < kCodeSegmentFirst) {
      Dropped(ball, static_cast<int>(code - kCodePocketFirst), f);
      return;
    }
    if (code < kCodeAirborneFirst) {
      const bool rail = code < kCodePocketFirst;  // a cushion line; else a nose or a jaw
      if (cue) out.cushionTouched = 1;
      if (contacted) out.railAfterContact = 1;
      if (!rail && ((cue && contacted) || pushOut)) ++out.noseAndJawHits;
      // Makes the cushion number 1-based, as CushionAfterContact expects: code 16 becomes cushion
      // 1.
      if (rail && cue && contacted) CushionAfterContact(static_cast<int>(code) - 15, f);
      return;
    }
    if (code == kCodeOffTable) {
      out.ballOffTable = 1;
      return;
    }
    if (code == kCodeLanding) return;
    const PhysAirborneCode c = PhysAirborneDecode(code);
    if (c.pocket >= 0) {
      Dropped(ball, c.pocket, f);
      return;
    }
    if (c.model < 0) return;
    if (cue) out.cushionTouched = 1;
    if (contacted) out.railAfterContact = 1;
    if (c.model >= kFirstPocketModel && ((cue && contacted) || pushOut)) ++out.noseAndJawHits;
    // A flight that strikes a cushion's nose edge counts as a hit on that cushion; models count
    // from 0, so model 2 is cushion 3.
    if (cue && contacted && c.model < kCushionTopModels && c.edge == kNoseEdge) CushionAfterContact(c.model + 1, f);
  }
};
}  // namespace

void COSimulateCandidate() {
  const COShotParams& stroke = COSearch.params;
  COTrialOutcome = COOutcome{};
  PlayControl.skipShot = 0;
  PlayControl.reshowing = 0;
  TableBall& cue = TableBalls[kCueBall];
  // The cue ball starts where the stroke puts it, not at entry 0 of the ball table.
  cue.pos = Vec3{stroke.cueBallX, 0.0, stroke.cueBallZ};
  cue.state = kBallStopped;
  for (int b = 1; b < kBallCount; ++b) {
    TableBall& t = TableBalls[b];
    const COVec& p = COBallTable[b];
    t.state = p[0] == kCOOffTable ? kBallOffTable : kBallStopped;
    t.pos = Vec3{p[0], 0.0, p[1]};
  }
  // The earlier setting is kept so that a trial run while the sound is already muted does not
  // unmute it.
  const bool wasMuted = PhysSound.mute;
  PhysSound.mute = true;
  PhysShotStartTrial(stroke);
  Trial trial;
  std::vector<BallFrame> before(kBallCount);
  for (int step = 0; step < kCOTrialSteps; ++step) {
    PhysFindNextEvent();
    if (PhysEvents.count == 0) break;
    PhysAdvanceAll(PhysEvents.dt);
    // The frames at the event, before the responses change them.
    const BallFrame* advanced = PhysKeyframe(PhysSim.nextSlot);
    before.assign(advanced, advanced + kBallCount);
    PhysRespondToEvents();
    // count is the number of entries, not of pairs: a count of 4 means two (ball, code) pairs.
    for (uint32_t e = 0; e < PhysEvents.count; e += 2) {
      trial.Record(static_cast<int>(PhysEvents.entries[e]), PhysEvents.entries[e + 1], before.data());
    }
  }
  PhysSound.mute = wasMuted;
  PhysShotFinalFrame();
  const BallFrame* final = PhysKeyframe(PhysSim.currentSlot);
  // Closes the path at the cue ball's final position. If it touched no ball, this is the sole
  // point and pathLength stays 0.
  if (final[kCueBall].state != kBallOffTable) trial.AddPathPoint(At(final[kCueBall]));
  for (int b = 0; b < kBallCount; ++b) {
    const bool off = final[b].state == kBallOffTable;
    // Overwrites the layout the trial started from, so a caller that needs it again must have
    // saved it.
    COBallTable[b] = off ? COVec{kCOOffTable, kCOOffTable} : At(final[b]);
    if (!off) {
      ++COTrialOutcome.ballsLeft;
      // The loop runs upwards, so the highest index left wins; the cue ball counts as index 0.
      COTrialOutcome.lastBallLeft = static_cast<uint8_t>(b);
    }
  }
}
