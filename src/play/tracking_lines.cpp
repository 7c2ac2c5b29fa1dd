/*
 * Plays the coming shot through the physics from event to event and draws the path of each ball
 * that moves. PlayTrackingLinesDraw notes where and when each ball's present motion began; when an
 * event ends that motion, the piece from there to the ball's new place is drawn and a new start is
 * noted. Starts, start times and the preview clock are shared through TrackingLines, so the clock
 * must advance before a step's pieces are drawn. The shot-control fields saved at the start are
 * put back at the end.
 */
#include "play/tracking_lines.h"

#include "app/shell.h"
#include "physics/impact_sounds.h"
#include "physics/motion.h"
#include "physics/scheduler.h"
#include "physics/shot_control.h"
#include "play/mouse.h"
#include "play/play_control.h"
#include "render/world_lines.h"

#include <algorithm>
#include <cmath>

TrackingLinesState TrackingLines;

namespace {

constexpr uint32_t kPollFromStep = 20;
constexpr uint8_t kStripeColour = 239;

bool Moving(uint8_t state) { return state == kBallRolling || state == kBallSliding || state == kBallAirborne; }

void Line(const Vec3& a, const Vec3& b, uint32_t pair) {
  if (TrackingLines.sink) TrackingLines.sink(a, b, pair);
  else DrawWorldLine(a, b, pair);
}

// Both bytes hold the ball's own colour, except that stripe pieces of a two-coloured ball get the
// stripe colour in the low byte: colour index 5 gives 20 in both, or 239 and 20 on a stripe piece.
uint32_t Pair(int ball, bool stripePiece) {
  const uint32_t c = (TableBalls[ball].colourIndex + 15u) & 0xFF;
  const uint32_t first = (TableBalls[ball].alternateColour && stripePiece) ? kStripeColour : c;
  return first | c << 8;
}

void RecordStart(int ball, const BallFrame& frame) {
  TrackingLines.starts[ball] = frame;
  TrackingLines.startTimes[ball] = TrackingLines.time;
}

// The path from the segment start to the ball's new place, by the motion it had; pieces of a sliding or flying
// ball follow the physics' own law at even times.
void DrawSegment(int ball, const BallFrame& now) {
  const BallFrame& s = TrackingLines.starts[ball];
  const double dt = TrackingLines.time - TrackingLines.startTimes[ball];
  if (s.state == kBallRolling) {
    Line({s.pos.x, 0.0, s.pos.z}, {now.pos.x, 0.0, now.pos.z}, Pair(ball, false));
    return;
  }
  const bool flying = s.state == kBallAirborne;
  const double dx = std::fabs(now.pos.x - s.pos.x), dy = std::fabs(now.pos.y - s.pos.y);
  const double dz = std::fabs(now.pos.z - s.pos.z);
  // Longer or slower paths get more pieces: a slide with dx 3.2, dz 1.5 and dt 8 sums to 5.7, so 5
  // pieces. A flight gets at least six, which lets its arc show.
  const int n = std::max(flying ? 6 : 1, static_cast<int>(std::trunc(dx + (flying ? dy : 0.0) + dz + 0.125 * dt)));
  BallMotion m;
  BallFrameToMotion(s, m);
  if (!flying) BallComputeSlip(m);
  bool stripe = true;
  Vec3 from = flying ? s.pos : Vec3{s.pos.x, 0.0, s.pos.z};
  for (int i = 1; i < n; ++i) {
    BallFrame at;
    BallApplyLaw(m, dt * i / n, at, true);
    const Vec3 to = flying ? at.pos : Vec3{at.pos.x, 0.0, at.pos.z};
    Line(from, to, Pair(ball, stripe));
    stripe = !stripe;
    from = to;
  }
  if (flying && now.state == kBallOffTable) return;  // it left the table: the line ends in the air
  Line(from, flying ? now.pos : Vec3{now.pos.x, 0.0, now.pos.z}, Pair(ball, stripe));
}

bool InEvent(const PhysEventList& list, int ball) {
  for (uint32_t i = 0; i + 1 < list.count && i + 1 < list.entries.size(); i += 2) {
    if (list.entries[i] == static_cast<uint32_t>(ball)) return true;
  }
  return false;
}

// With a step given, a moving ball outside its events keeps its old start, so one segment can span
// several events; a null step draws every ball that was still moving.
void DrawFinished(const BallFrame* before, const BallFrame* after, const PhysEventList* step) {
  for (int b = 0; b < kBallCount; ++b) {
    if (Moving(before[b].state)) {
      if (step && !InEvent(*step, b)) continue;
      DrawSegment(b, after[b]);
      RecordStart(b, after[b]);
    } else if (Moving(after[b].state)) {
      RecordStart(b, after[b]);
    }
  }
}

}  // namespace

void PlayTrackingLinesDraw() {
  PlayControlState& pc = PlayControl;
  // Only on the game thread, between shots: never while a shot, its rewind or the flow after it is under way.
  if (!pc.trackingLines || PhysShotBusy || PhysShot.mode != kShotIdle || pc.endOfShotStep != 4 || AppIsUIThread()) {
    return;
  }
  // The preview must not change how the shot on show is judged.
  const uint32_t skip = pc.skipShot;
  const uint8_t reshowing = pc.reshowing;
  const int8_t replayCount = pc.replayCount;
  pc.skipShot = 0;
  pc.reshowing = 0;
  TrackingLines.steps = 0;
  pc.previewSpeed = pc.storedForce;
  PhysShotStartPreview();
  TrackingLines.time = 0.0;
  const BallFrame* current = PhysKeyframe(PhysSim.currentSlot);
  for (int b = 0; b < kBallCount; ++b) RecordStart(b, current[b]);
  std::array<BallFrame, kBallCount> before;
  PhysFindNextEvent();
  while (PhysEvents.count != 0) {
    const PhysEventList step = PhysEvents;
    std::copy_n(PhysKeyframe(PhysSim.currentSlot), kBallCount, before.begin());
    PhysSound.mute = true;
    PhysMotion.skipOrientation = true;
    PhysResolveEvents();
    TrackingLines.time += step.dt;
    PhysSound.mute = false;
    PhysMotion.skipOrientation = false;
    DrawFinished(before.data(), PhysKeyframe(PhysSim.currentSlot), &step);
    // The mouse is not polled in the first 19 steps, so a preview shorter than that is drawn
    // whole.
    if (++TrackingLines.steps >= kPollFromStep && MousePoll()) break;
    PhysFindNextEvent();
  }
  // An empty list means the preview ran out of events; the last motions still have to be drawn up
  // to the final frame.
  if (PhysEvents.count == 0) {
    std::copy_n(PhysKeyframe(PhysSim.currentSlot), kBallCount, before.begin());
    PhysShotFinalFrame();
    DrawFinished(before.data(), PhysKeyframe(PhysSim.currentSlot), nullptr);
  }
  pc.skipShot = skip;
  pc.reshowing = reshowing;
  pc.replayCount = replayCount;
}
