// Shot control against a fake clock: live shots against the trial path, playback timing, skip, rewind and its
// refusals, the end of a shot with the cue ball off the table, and the simulation's adaptive pace.
#include "physics/shot_control.h"

#include "display/sound_events.h"
#include "fresh_table.h"
#include "physics/clock.h"
#include "physics/impact_sounds.h"
#include "platform/headless/fake_time.h"
#include "referee/shot_recorder.h"
#include "shot_runner.h"
#include "support/trace_capture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
struct Keyframes {
  std::vector<double> times;
  std::vector<BallFrame> frames;
};

// Every keyframe of the shot in the ring, up to its end marker.
Keyframes Capture() {
  Keyframes k;
  for (uint32_t i = 0; i < kFrameRingKeyframes; ++i) {
    k.times.push_back(PhysSim.times[i]);
    // The frames are copied before the marker is tested, so the end marker's own row is part of
    // the capture. Code that wants the final resting positions has to step back over it.
    k.frames.insert(k.frames.end(), PhysKeyframe(i * kBallCount), PhysKeyframe(i * kBallCount) + kBallCount);
    if (PhysSim.times[i] == kPhysNoEvent) break;
  }
  return k;
}

void ExpectSame(const Keyframes& a, const Keyframes& b) {
  ASSERT_EQ(a.times, b.times);
  // Equal sizes are asserted before the loop because it indexes both captures by the same i. The
  // values are compared exactly, without a tolerance: the live shot has to repeat the trial's
  // arithmetic, not merely come close.
  ASSERT_EQ(a.frames.size(), b.frames.size());
  for (size_t i = 0; i < a.frames.size(); ++i) {
    if (a.frames[i].state == kBallOffTable) continue;
    EXPECT_EQ(a.frames[i].state, b.frames[i].state) << i;
    EXPECT_EQ(a.frames[i].pos, b.frames[i].pos) << i;
    EXPECT_EQ(a.frames[i].speed, b.frames[i].speed) << i;
    EXPECT_EQ(a.frames[i].orient, b.frames[i].orient) << i;
  }
}

// Ball 0 is aimed along +z and would pass 1.5 beside the centre of ball 1. Balls touch at a centre
// distance of 2, so this is a cut and not a full hit.
const std::vector<ShotBall> kTwoBalls = {{0, 0.0, -20.0, {}, {}}, {1, 1.5, 0.0, {}, {}}, {2, -6.0, 12.0, {}, {}}};
const CueState kCut = ShotStroke(0.0, 1.0, 150.0, 0.2, -0.3);

std::vector<ShotBall> Rack() {
  std::vector<ShotBall> balls = {{0, 0.0, -33.0, {}, {}}};
  // Neighbours stand 0.0005 short of touching. The row distance is the gap times half the root of
  // 3, so balls in adjoining rows are also 2.0005 apart: half a gap sideways and 1.7325 along z.
  const double gap = 2.0005, row = gap * 0.8660254037844386;
  int ball = 1;
  for (int r = 0; r < 5; ++r) {
    for (int k = 0; k <= r; ++k) balls.push_back({ball++, (k - r * 0.5) * gap, 22.21875 + r * row, {}, {}});
  }
  return balls;
}
const CueState kBreak = ShotStroke(0.0, 1.0, 450.0);

class ShotControlTest : public FreshTableTest {
 protected:
  void SetUp() override {
    FreshTableTest::SetUp();
    ShotSetUp({});
    // The physics, playback, referee and clock states are globals that outlive a test, so they go
    // back to their defaults here; otherwise a test could start with the previous one's shot still
    // marked as done or busy.
    PhysShot = PhysShotState{};
    PhysSound = PhysSoundState{};
    PlayControl.skipShot = false;
    PlayControl.redraw = PlayControl.dropMouse = PlayControl.dropKey = PlayControl.reshowing = 0;
    PhysShotBusy = false;
    RefShot = RefShotState{};
    FrameClock = FrameClockState{};
    FakeTimeSetMs(50000);
    ClockReset();
    SndEventsInit();
  }
  void TearDown() override {
    SndEventsInit();
    ClockSetCallback(nullptr);
    FrameClock = FrameClockState{};
    PlayControl.skipShot = false;
    PhysShot = PhysShotState{};
    FreshTableTest::TearDown();
  }

  // The balls of the shot at rest on the table, and the stroke in the aim block.
  static void Prepare(const std::vector<ShotBall>& balls, const CueState& cue) {
    // The live path takes its balls from TableBalls and its stroke from the aim block, whereas the
    // trial path gets both as arguments. Clearing the table first drops the balls an earlier shot
    // of the same test left behind.
    TableBalls = {};
    for (const ShotBall& b : balls) {
      TableBalls[b.ball].state = kBallStopped;
      TableBalls[b.ball].pos = Vec3{b.x, 0.0, b.z};
    }
    RefMatch.game.aim.cue = cue;
  }

  // The same shot stepped by the trial path to its end.
  static Keyframes Trial(const std::vector<ShotBall>& balls, const CueState& cue) {
    // Trial and live shots share one keyframe ring, so the result is copied out before the next
    // shot overwrites it.
    ShotStrike(balls, cue);
    ShotRun(20000);
    return Capture();
  }

  // One game-loop pass ms after the last.
  static void Pass(uint32_t ms) {
    // The clock moves first so that simulation and playback work with the new time, and simulation
    // precedes playback so that fresh keyframes can be shown in the same pass. A rewind only
    // replays the ring, so it skips the simulation.
    FakeTimeAdvanceMs(ms);
    ClockUpdate();
    if (PhysShot.mode == kShotPlay) PhysShotSimulate();
    if (PhysShot.mode != kShotIdle) PhysShotPlayback();
  }

  // Passes until the shot or rewind is over; the wall-clock ms it took.
  static uint32_t RunToIdle(uint32_t ms, uint32_t maxPasses = 100000) {
    uint32_t elapsed = 0;
    // The pass limit turns a shot that never finishes into a failed expectation instead of a hang.
    // Inside the loop, pending may not exceed the ring's size, or the simulation would have
    // overwritten keyframes still to be shown.
    for (uint32_t i = 0; i < maxPasses && PhysShot.mode != kShotIdle; ++i) {
      Pass(ms);
      elapsed += ms;
      EXPECT_LE(PhysSim.pending, kFrameRingKeyframes);
    }
    EXPECT_EQ(PhysShot.mode, kShotIdle);
    return elapsed;
  }

  static void ExpectLiveBallsAtRestAsIn(const Keyframes& k) {
    // The last row of a capture belongs to the end marker, so the final resting state begins two
    // rows from the end. This needs a capture that reached its marker.
    const BallFrame* last = &k.frames[k.frames.size() - 2 * kBallCount];
    for (int b = 0; b < kBallCount; ++b) {
      EXPECT_EQ(TableBalls[b].state, last[b].state) << b;
      if (last[b].state != kBallOffTable) {
        EXPECT_EQ(TableBalls[b].pos, last[b].pos) << b;
      }
    }
  }
};

TEST_F(ShotControlTest, LiveShotsRepeatTheTrialPathWhateverTheClock) {
  const Keyframes trial = Trial(kTwoBalls, kCut);
  struct Case {
    uint32_t msPerPass, shift;
  };
  uint32_t realTime = 0;
  // The unshifted 16 ms case has to run before the shifted one, which compares against its
  // realTime.
  for (const Case c : {Case{16, 0}, Case{3, 0}, Case{16, 1}}) {
    SCOPED_TRACE(c.msPerPass);
    ClockSetShift(c.shift);
    Prepare(kTwoBalls, kCut);
    ASSERT_EQ(PhysShotControl(kShotPlay), 0);
    EXPECT_TRUE(PhysShotBusy);
    const uint32_t ms = RunToIdle(c.msPerPass);
    ExpectSame(trial, Capture());
    ExpectLiveBallsAtRestAsIn(trial);
    EXPECT_FALSE(PhysShotBusy);
    EXPECT_GT(PhysShot.framesShown, 0u);
    if (c.shift == 0 && c.msPerPass == 16) realTime = ms;
    // At half the replay rate the shot takes twice as long to show.
    if (c.shift == 1) {
      // Both durations are rounded up to whole 16 ms passes, and doubling realTime doubles its
      // rounding too, so up to 32 ms of difference is expected even at exactly half rate.
      EXPECT_NEAR(static_cast<double>(ms), 2.0 * realTime, 40.0);
    }
  }
  ClockSetShift(0);
}

TEST_F(ShotControlTest, BreakShownLiveEndsAsTheTrialPathDoes) {
  const Keyframes trialEnd = [] {
    ShotStrike(Rack(), kBreak);
    ShotRun(20000);
    Keyframes k;
    // Only the newest keyframe is copied, directly from currentSlot, so the test does not depend
    // on the ring still holding the whole break.
    k.frames.assign(PhysKeyframe(PhysSim.currentSlot), PhysKeyframe(PhysSim.currentSlot) + kBallCount);
    return k;
  }();
  Prepare(Rack(), kBreak);
  PhysShotControl(kShotPlay);
  RunToIdle(16);
  for (int b = 0; b < kBallCount; ++b) {
    EXPECT_EQ(TableBalls[b].state, trialEnd.frames[b].state) << b;
    if (trialEnd.frames[b].state != kBallOffTable && b != 0) {
      EXPECT_EQ(TableBalls[b].pos, trialEnd.frames[b].pos) << b;
    }
  }
}

TEST_F(ShotControlTest, ShotOfAFullRingCannotBeWoundBack) {
  Prepare(kTwoBalls, kCut);
  PhysShotControl(kShotPlay);
  RunToIdle(16);
  PhysShot.eventBufSize = kFrameRingKeyframes - 1;  // as a shot of 255 keyframes leaves it
  TraceCapture trace;
  // This shot alone is short enough to wind back; the count of 255 set above is what brings the
  // refusal, which must return 1 and leave both the mode and the reshowing flag as they were.
  EXPECT_EQ(PhysShotControl(kShotRewind), 1);
  EXPECT_TRUE(trace.Contains("EventBufSize >= STATE_QUEUE_CNT - 1, " + std::to_string(PhysShot.eventBufSize)));
  EXPECT_EQ(PlayControl.reshowing, 0);
  EXPECT_EQ(PhysShot.mode, kShotIdle);
}

TEST_F(ShotControlTest, RewindRunsBackInTheShotsTimeUpToASecond) {
  for (const double speed : {3.0, 60.0}) {
    SCOPED_TRACE(speed);
    Prepare({{0, 0.0, -20.0, {}, {}}}, ShotStroke(0.0, 1.0, speed));
    PhysShotControl(kShotPlay);
    RunToIdle(16);
    const Vec3 end = TableBalls[0].pos;
    ASSERT_EQ(PhysShotControl(kShotRewind), 0);
    EXPECT_EQ(PlayControl.reshowing, 1);
    EXPECT_TRUE(PhysShotBusy);
    const uint32_t t = PhysShot.rewindPositionMs;
    EXPECT_GT(t, 0u);
    const uint32_t ms = RunToIdle(1);
    // The rewind lasts the shot's own time but at most a second: 700 ms of shot takes 700 ms, 5000
    // ms takes 1000. With passes of 1 ms, the upper bound below allows one extra pass.
    EXPECT_GE(ms, std::min<uint32_t>(t, 1000));
    EXPECT_LE(ms, std::min<uint32_t>(t, 1000) + 1);
    EXPECT_FALSE(PhysShotBusy);
    EXPECT_EQ(TableBalls[0].pos, (Vec3{0.0, 0.0, -20.0}));
    EXPECT_NE(end, TableBalls[0].pos);
    EXPECT_EQ(PlayControl.dropMouse, 1);
    EXPECT_EQ(PlayControl.dropKey, 1);
    // Once per shot.
    PlayControl.reshowing = 0;
    // The flag was cleared by hand just before, so finding it still 0 after the call proves that
    // the refused rewind did not set it.
    EXPECT_EQ(PhysShotControl(kShotRewind), 1);
    EXPECT_EQ(PlayControl.reshowing, 0);
  }
}

TEST_F(ShotControlTest, RewindRefusedAfterAPreview) {
  Prepare(kTwoBalls, kCut);
  PhysShotControl(kShotPlay);
  RunToIdle(16);
  PhysShotStartPreview();
  EXPECT_EQ(PhysShotControl(kShotRewind), 1);
  EXPECT_EQ(PlayControl.reshowing, 0);
  EXPECT_EQ(PhysShot.mode, kShotIdle);
}

TEST_F(ShotControlTest, SkipFinishesTheShotInOnePassWithoutSound) {
  ShotStrike(Rack(), kBreak);
  ShotRun(20000);
  std::vector<BallFrame> end(PhysKeyframe(PhysSim.currentSlot), PhysKeyframe(PhysSim.currentSlot) + kBallCount);
  Prepare(Rack(), kBreak);
  PhysShotControl(kShotPlay);
  Pass(16);
  Pass(16);
  ASSERT_NE(PhysShot.mode, kShotIdle);
  PlayControl.skipShot = true;
  // Requests and active sounds are compared as a sum, so a request that merely becomes active
  // during the pass does not count as a new sound.
  const uint32_t requests = SoundEvents.requestCount, active = SoundEvents.activeCount;
  Pass(16);
  EXPECT_EQ(PhysShot.mode, kShotIdle);
  EXPECT_TRUE(PhysShot.simDone);
  EXPECT_EQ(SoundEvents.requestCount + SoundEvents.activeCount, requests + active);
  for (int b = 1; b < kBallCount; ++b) {
    EXPECT_EQ(TableBalls[b].state, end[b].state) << b;
    if (end[b].state != kBallOffTable) {
      EXPECT_EQ(TableBalls[b].pos, end[b].pos) << b;
    }
  }
}

// A preview leaves its own end marker in the ring; a skip before the shot's simulation is done still shows the
// shot's own end.
TEST_F(ShotControlTest, SkipBeforeTheEndIsComputedShowsThisShotsEnd) {
  // Captured first, because the short shot below reuses the ring and leaves its earlier end marker
  // there.
  const Keyframes trial = Trial(kTwoBalls, kCut);
  PhysLoadBalls(0.0);
  ShotStrike({{0, 5.0, 5.0, {}, {}}}, ShotStroke(1.0, 0.0, 20.0));
  ShotRun(20000);
  Prepare(kTwoBalls, kCut);
  PhysShotControl(kShotPlay);
  PlayControl.skipShot = true;
  // Playback is called without PhysShotSimulate before it, so the skip itself has to compute the
  // rest of the shot.
  PhysShotPlayback();
  EXPECT_EQ(PhysShot.mode, kShotIdle);
  ExpectLiveBallsAtRestAsIn(trial);
}

TEST_F(ShotControlTest, CueBallOffTheTableIsPlacedInTheKitchenAtTheEnd) {
  // Straight into the corner pocket at (+x, +z).
  Prepare({{0, 18.0, 40.0, {}, {}}}, ShotStroke(0.6, 0.8, 40.0));
  PhysShotControl(kShotPlay);
  RunToIdle(16);
  // The shot ends with ball 0 in a pocket, yet the table must show it standing again, so the
  // scratch is read from the referee's outcome and not from the ball's state.
  EXPECT_EQ(RefShot.outcome.scratch, 1);
  EXPECT_EQ(TableBalls[0].state, kBallStopped);
  EXPECT_EQ(TableBalls[0].pos.z, -33.328125);
}

TEST_F(ShotControlTest, SeekShowsNothingWhenTheNewestKeyframeIsBarelyNewer) {
  PhysSim.times[0] = 0.0;
  PhysSim.times[1] = 0.5;
  PhysSim.currentSlot = kBallCount;
  PhysSim.lastTimeSlot = 1;
  PhysShot.lastShownTime = 0.45;
  // The newest keyframe, at 0.5, is only 0.05 past the last shown time, so the seek returns 1.
  // With 0.3 as the last shown time the lead is 0.2, and 0.5 is shown although 0.6 was asked for.
  EXPECT_EQ(PhysSeek(0.6), 1);
  PhysShot.lastShownTime = 0.3;
  EXPECT_EQ(PhysSeek(0.6), 0);
  EXPECT_EQ(PhysShot.lastShownTime, 0.5);
  EXPECT_EQ(PhysSeek(0.2), 0);  // between keyframes 0 and 1
  EXPECT_EQ(PhysShot.lastKeyframeIndex, 0u);
  // Keyframes 0 and 1 both count as pending, since the time 0.2 lies between them.
  EXPECT_EQ(PhysSim.pending, 2u);
}

TEST_F(ShotControlTest, PassSizeAdaptsToTheBudget) {
  Prepare(Rack(), kBreak);
  PhysShotControl(kShotPlay);
  TraceCapture trace;
  // The playback lags 215 keyframes behind; the clock stands still through the call, so passes run until the
  // ring is full, eight of five steps.
  PhysSim.pending = kFrameRingKeyframes - 40;
  PhysShotSimulate();
  EXPECT_FALSE(PhysShot.simDone);
  // The limit starts at 5, so the 40 free keyframes take eight passes; as no time goes by on the
  // clock, it rises by one.
  EXPECT_EQ(PhysShot.loopLimit, 6u);
  EXPECT_TRUE(trace.Contains("loopLimit being increased, new value = 6"));
  // The budget is gone before the first pass ends.
  FakeTimeAdvanceMs(500);
  // Seeking recounts pending from the real keyframes and so removes the backlog faked above; with
  // the ring still full, the next call would have no room to step.
  PhysSeek(0.0);
  PhysShotSimulate();
  EXPECT_EQ(PhysShot.loopLimit, 5u);
  EXPECT_TRUE(trace.Contains("loopLimit being decreased, new value = 5"));
}

TEST_F(ShotControlTest, ShotThatWillNotEndIsStopped) {
  Prepare(Rack(), kBreak);
  PhysShotControl(kShotPlay);
  // Three steps remain before the cap, fewer than the five of one pass, so the very first call
  // runs into it.
  PhysShot.stepCount = kShotStepCap - 3;
  TraceCapture trace;
  PhysShotSimulate();
  EXPECT_TRUE(PhysShot.simDone);
  EXPECT_TRUE(trace.Contains("shot stopped after"));
  RunToIdle(16);
  // Even a shot cut off in mid-run must leave each ball either stopped or off the table, never
  // still rolling or sliding.
  for (int b = 0; b < kBallCount; ++b) {
    EXPECT_TRUE(TableBalls[b].state == kBallStopped || TableBalls[b].state == kBallOffTable) << b;
  }
}
}  // namespace
