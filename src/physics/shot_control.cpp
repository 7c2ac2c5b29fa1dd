/*
 * Runs a live shot from cue strike to rest, and its rewind. PhysShotControl sets the mode and
 * starts the shot, PhysShotSimulate computes keyframes ahead of the clock within a time budget,
 * and PhysShotPlayback shows the ring at the clock's time. The two sides meet in PhysSim.pending:
 * PhysSeek sets it to what playback still needs, and StepAllowed holds the simulation back when
 * the ring is full. The preview and trial starts set up the balls and the stroke but leave the
 * shot's mode alone.
 */
#include "physics/shot_control.h"

#include "display/sound_events.h"
#include "opponent/shot_search.h"
#include "physics/balls.h"
#include "physics/clock.h"
#include "physics/cue_strike.h"
#include "physics/impact_sounds.h"
#include "physics/motion.h"
#include "physics/scheduler.h"
#include "physics/trace.h"
#include "platform/time.h"
#include "play/cue_pose.h"
#include "play/play_control.h"
#include "referee/match_state.h"
#include "referee/shot_recorder.h"
#include "referee/spotting.h"

#include <algorithm>
#include <cstdint>

PhysShotState PhysShot;

namespace {
constexpr uint32_t kMaxPendingSounds = 250;
constexpr double kFinalInterpolation = 100000.0;

// Sounds requested and not played yet.
uint32_t PendingSounds() { return SoundEvents.activeCount + SoundEvents.requestCount; }

void EndSimulation() {
  PhysShotFinalFrame();
  PhysShot.finalSlot = PhysSim.currentSlot;
  PhysShot.simDone = true;
}

// A shot that would not end: the balls stay where they are.
void StopShot() {
  DebugTrace(0, "shot stopped after %u event steps", PhysShot.stepCount);
  BallFrame* frames = PhysKeyframe(PhysSim.currentSlot);
  for (int b = 0; b < kBallCount; ++b) {
    if (frames[b].state == kBallOffTable) continue;
    // A ball caught in flight is set down on the cloth before it is stopped.
    frames[b].pos.y = 0.0;
    BallStop(frames[b]);
  }
  EndSimulation();
}

// One event step of the live shot; false when it ended the simulation.
bool ShotStep() {
  if (PhysShot.stepCount >= kShotStepCap) {
    StopShot();
    return false;
  }
  PhysFindNextEvent();
  ++PhysShot.stepCount;
  // Keeps the highest counter of the shot, from which StartRewind judges whether the ring still
  // holds its beginning.
  PhysShot.eventBufSize = std::max(PhysShot.eventBufSize, PhysSim.counter);
  if (PhysEvents.count == 0) {
    EndSimulation();
    return false;
  }
  PhysResolveShotEvents();
  return true;
}

bool StepAllowed() { return PhysSim.pending < kFrameRingKeyframes && PendingSounds() <= kMaxPendingSounds; }

// One pass of up to loopLimit iterations; false when the simulation ended. ranStep tells whether any step ran.
bool SimulationPass(bool& ranStep) {
  for (uint32_t i = 0; i < PhysShot.loopLimit; ++i) {
    if (StepAllowed()) {
      ranStep = true;
      if (!ShotStep()) return false;
    }
    if (PlayControl.skipShot) {
      // Nothing is shown until the end: the ring may be overwritten at will. The count starts again (after
      // this iteration's), so a pass of two or more computes the rest of the shot.
      PhysSim.pending = 1;
      i = 0;
    }
  }
  return true;
}

uint32_t BudgetMs() {
  // When the newest keyframe is a sixtieth of a second or more behind the clock, say 1.95 against
  // 2.0, the simulation gets 200 ms to catch up.
  if (ClockTicks() / 1000.0 - PhysSim.times[PhysSim.lastTimeSlot] >= 0.016667) return 200;
  return PhysShot.framesShown > 0 ? 66 : 33;
}

// The aim block of the match state: the stroke of the shot being played.
PlayAimBlock& LiveAim() { return RefMatch.game.aim; }

void StartFrom(double shotSpeed) {
  PhysLoadBalls(shotSpeed);
  PhysAimCueBall(LiveAim().cue);
}

void ShotEndTest() {
  // Playback can still be running after the simulation is done, so the outcome waits for the busy
  // flag.
  if (PhysShotBusy) return;
  if (TableBalls[0].state == kBallOffTable) {
    RefShot.outcome.scratch = 1;
    RefPlaceCueBallInKitchen();
  }
  PhysShot.mode = kShotIdle;
  const uint32_t ms = PlatformTimeMs() - PhysShot.shotStartMs;
  // Adding ms / 2 rounds to the nearest: 200 frames in 3005 ms give 67. The 64-bit product cannot
  // overflow.
  PhysShot.playbackFps = ms == 0 ? 0 : static_cast<uint32_t>((uint64_t{PhysShot.framesShown} * 1000 + ms / 2) / ms);
}

void FrameShown() {
  ++PhysShot.framesShown;
  PlayControl.redraw = 1;
}

void PlaybackShot() {
  bool shown = true;
  if (PlayControl.skipShot) {
    PhysShowFinal();
  } else {
    // PhysShotSimulate measures its budget from this moment.
    PhysShot.playbackRefMs = ClockNowMs();
    shown = PhysSeek(ClockTicks() / 1000.0) == 0;
  }
  if (shown) FrameShown();
  ShotEndTest();
  PhysShot.played = true;
}

void PlaybackRewind() {
  PlayControl.dropMouse = 1;
  PlayControl.dropKey = 1;
  const uint32_t now = ClockNowMs();
  PhysShot.playbackRefMs = now;
  // Scales real time so that the whole span runs back in one second: with a span of 8000 ms, 250
  // ms of waiting goes back 2000 ms.
  const int64_t elapsed = static_cast<int64_t>(uint64_t{now - PhysShot.rewindStartMs} * PhysShot.rewindSpanMs / 1000);
  const int64_t position = static_cast<int64_t>(PhysShot.rewindPositionMs) - elapsed;
  if (position > 0) {
    if (PhysSeek(static_cast<double>(position) / 1000.0) != 0) return;
  } else {
    PhysSeek(0.0);
    PhysShot.mode = kShotIdle;
    PhysShotBusy = false;
  }
  FrameShown();
}

int StartRewind() {
  PhysShotState& s = PhysShot;
  if (s.rewindBlocked) return 1;
  // A shot this long may have overwritten its first keyframes, so it cannot be run back to time 0.
  if (s.eventBufSize >= kFrameRingKeyframes - 1) {
    DebugTrace(0, "EventBufSize >= STATE_QUEUE_CNT - 1, %d", static_cast<int>(s.eventBufSize));
    return 1;
  }
  PlayControl.reshowing = 1;
  if (s.played) {
    s.rewindPositionMs = static_cast<uint32_t>(PhysSim.times[s.lastKeyframeIndex] * 1000.0);
    s.playbackRefMs = ClockNowMs();
  } else {
    s.rewindPositionMs = ClockTicks();
  }
  // Stays set until the next shot starts, so a shot is rewound once at most.
  s.rewindBlocked = true;
  PhysShotBusy = true;
  // The floor of 1000 keeps a shot shorter than a second from rewinding slower than it was played.
  s.rewindSpanMs = std::max<uint32_t>(s.rewindPositionMs, 1000);
  s.rewindStartMs = PlatformTimeMs();
  s.mode = kShotRewind;
  return 0;
}
}  // namespace

int PhysShotControl(uint32_t mode) {
  PhysShotState& s = PhysShot;
  if (mode == kShotRewind) return StartRewind();
  if (mode == kShotPlay) {
    s.framesShown = 0;
    s.lastShownTime = 0.0;
    s.stepCount = 0;
    s.eventBufSize = 0;
    s.played = false;
    PhysShotStart();
    s.rewindBlocked = false;
    s.simDone = false;
    s.shotStartMs = s.playbackRefMs = PlatformTimeMs();
    // Comes after the strike has been computed, so that playback starts at time 0 of the shot.
    ClockResetTicks();
  }
  s.mode = mode;
  return 0;
}

// The balls must be loaded and aimed before the strike changes keyframe 0. The predictions are
// reset after it, since cached events would belong to the earlier motion, and the sounds read the
// strike's results.
void PhysShotStart() {
  PhysShotBusy = true;
  StartFrom(LiveAim().cue.shotSpeed);
  PhysCueStrike(LiveAim(), PhysKeyframe(0));
  PhysResetPredictions();
  double contactNormalY = 0.0;
  const bool miscue = PhysCueMiscue(contactNormalY);
  PhysSoundCueStrike(PhysCueSpeed(), miscue, contactNormalY);
  PhysSoundHardStrike(PhysStrikeImpact());
}

void PhysShotSimulate() {
  PhysShotState& s = PhysShot;
  if (s.simDone) return;
  uint32_t passes = 0;
  for (;;) {
    bool ranStep = false;
    if (!SimulationPass(ranStep)) return;
    // Waiting out the budget while no step can run would only spin.
    if (!ranStep || PlatformTimeMs() - s.playbackRefMs >= BudgetMs()) break;
    ++passes;
  }
  // Tunes loopLimit to the machine: more than five passes with time to spare make each pass
  // longer, and none make it shorter, down to one iteration. The pass that ends the loop is not
  // counted.
  if (passes > 5) {
    ++s.loopLimit;
    DebugTrace(0, "loopLimit being increased, new value = %d", static_cast<int>(s.loopLimit));
  } else if (passes == 0 && s.loopLimit >= 2) {
    --s.loopLimit;
    DebugTrace(0, "loopLimit being decreased, new value = %d", static_cast<int>(s.loopLimit));
  }
}

void PhysShotPlayback() {
  if (PhysShot.mode == kShotPlay) {
    PlaybackShot();
  } else if (PhysShot.mode == kShotRewind) {
    PlaybackRewind();
  }
}

int PhysSeek(double t) {
  PhysShotState& s = PhysShot;
  PhysSim.pending = 1;
  uint32_t slot = PhysSim.currentSlot, index = PhysSim.lastTimeSlot;
  const double newest = PhysSim.times[index];
  if (t >= newest) {
    // Past the newest keyframe, that one is shown only if it is at least 0.1 s later than the last
    // shown time: after 1.0, one at 1.05 returns 1 and one at 1.12 is shown.
    if (newest < s.lastShownTime + 0.1) return 1;
    TableBallsFromFrame(PhysKeyframe(slot));
    s.lastShownTime = newest;
    return 0;
  }
  uint32_t count = 0;
  while (PhysSim.times[index] > t && count < kFrameRingKeyframes - 1) {
    slot = slot == 0 ? kFrameRingLastSlot : slot - kBallCount;
    // The mask wraps index 0 to the last keyframe, which needs a ring size that is a power of two.
    // slot steps back in parallel, by kBallCount frames.
    index = (index + kFrameRingKeyframes - 1) & (kFrameRingKeyframes - 1);
    ++count;
  }
  TableBallsInterpolate(PhysKeyframe(slot), t - PhysSim.times[index]);
  // Counts the shown keyframe and those after it, which the simulation must not overwrite yet.
  PhysSim.pending = count + 1;
  s.lastKeyframeIndex = index;
  s.lastShownTime = t;
  return 0;
}

void PhysShowFinal() {
  // The keyframe to show is this shot's own last one: a skip before the simulation is done finishes it first.
  while (!PhysShot.simDone) ShotStep();
  // Takes the keyframe before finalSlot, wrapping at the start of the ring, and evaluates it at a
  // time far beyond it.
  const uint32_t last = PhysShot.finalSlot == 0 ? kFrameRingLastSlot : PhysShot.finalSlot - kBallCount;
  TableBallsInterpolate(PhysKeyframe(last), kFinalInterpolation);
}

void PhysShotStartPreview() {
  StartFrom(PlayControl.previewSpeed);
  // The strike reads its speed from the aim block, so the preview speed is stored there first;
  // this overwrites the live one.
  LiveAim().cue.shotSpeed = PlayControl.previewSpeed;
  PhysCueStrike(LiveAim(), PhysKeyframe(0));
  PhysResetPredictions();
}

void PhysShotStartTrial(const COShotParams& record) {
  PhysLoadBalls(record.speed);
  PhysAimCueBallFromRecord(record);
  PlayAimBlock& aim = LiveAim();
  CueState& cue = aim.cue;
  cue.englishSide = -record.englishSide;
  cue.englishVertical = record.englishVertical;
  cue.elevation = record.elevation;
  cue.shotSpeed = record.speed;
  // The horizontal aim is reversed from the record, like the side english above: aimX = 0, aimZ =
  // 1 gives the direction (0, 0, -1) and the side axis (-1, 0, 0).
  cue.aimDir = Vec3{-record.aimX, 0.0, -record.aimZ};
  // Axes as a level camera looking along the aim would give them.
  aim.aimAxes = {Vec3{-record.aimZ, 0.0, record.aimX}, Vec3{0.0, 1.0, 0.0}, cue.aimDir};
  PhysCueStrike(aim, PhysKeyframe(0));
  PhysResetPredictions();
}
