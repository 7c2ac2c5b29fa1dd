// A real shot through the game loop on the virtual device: the physics requests its impact sounds while it
// simulates ahead, and each sounds on the mixer output when the shot clock reaches its event.
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "physics/shot_runner.h"
#include "sound_fixture.h"

namespace {

enum class Impact { kStrike, kClick, kCushion, kPocket };

// The slots each kind of impact plays.
std::vector<int> SlotsOf(Impact kind) {
  switch (kind) {
    case Impact::kStrike: return {5, 16};
    case Impact::kClick: return {1, 2, 3, 4};
    case Impact::kCushion: return {6};
    case Impact::kPocket: return {7, 8, 9, 10, 11, 12};
  }
  return {};
}

Impact KindOfSlot(int slot) {
  for (Impact kind : {Impact::kStrike, Impact::kClick, Impact::kCushion, Impact::kPocket})
    for (int s : SlotsOf(kind))
      if (s == slot) return kind;
  ADD_FAILURE() << "slot " << slot;
  return Impact::kStrike;
}

// The impacts of the events in the list: pairs of balls, cushions (rails, their noses and jaws) and pockets.
std::set<Impact> ImpactsOfEvents() {
  std::set<Impact> kinds;
  for (uint32_t e = 0; e < PhysEvents.count; e += 2) {
    const uint32_t ball = PhysEvents.entries[e], code = PhysEvents.entries[e + 1];
    if (code < kCodeCushionFirst && code != ball) kinds.insert(Impact::kClick);
    if (code >= kCodePocketFirst && code < kCodeSegmentFirst) kinds.insert(Impact::kPocket);
    if ((code >= kCodeCushionFirst && code < kCodePocketFirst) || (code >= kCodeSegmentFirst && code < kCodeAirborneFirst))
      kinds.insert(Impact::kCushion);
  }
  return kinds;
}

// Cue ball drawn off ball 1, which it sends into the corner pocket at (+x, +z); the cue ball then runs into two
// cushions. The impacts are far enough apart that each kind's sounds do not overlap.
const std::vector<ShotBall> kBalls = {{0, 0.0, 14.0, {}, {}}, {1, 10.0, 28.0, {}, {}}};
const CueState kStroke = ShotStroke(0.579, 0.815, 120.0, 0.0, -0.4);

constexpr uint32_t kPassMs = 4;  // even, so the half-rate clock drops no milliseconds
constexpr uint32_t kTrailMs = 500;  // after the last sound is due, for it to sound and die away
constexpr size_t kQuietFrames = 220;  // 10 ms of silence between two sounds of one kind

struct Due {
  Impact kind;
  uint32_t ms;  // shot-clock time
};

// The shot stepped by the trial path with the shot clock at 0, so that the delay of each request is the time it
// is due; each is checked against the events of the step that requested it.
std::vector<Due> TrialDues() {
  ShotSetUp({});
  ClockResetTicks();
  ShotStrike(kBalls, kStroke);
  std::vector<Due> dues = {{Impact::kStrike, 1}};  // the stroke sounds at once
  uint32_t seen = 0;
  const ShotResult r = ShotRun(20000, [&](const BallFrame*, const BallFrame*) {
    const std::set<Impact> kinds = ImpactsOfEvents();
    const uint32_t eventMs = std::max(1u, static_cast<uint32_t>(std::floor(PhysSim.simTime * 1000.0)));
    for (; seen < SoundEvents.requestCount; ++seen) {
      const SndRequestRec& request = SoundEvents.requests[seen];
      const Impact kind = KindOfSlot(request.slot);
      EXPECT_TRUE(kinds.contains(kind)) << request.slot << " at " << eventMs;
      // A drop lags behind its event; the others sound on it.
      if (kind == Impact::kPocket) {
        EXPECT_GT(request.delay, eventMs);
      } else {
        EXPECT_EQ(request.delay, eventMs) << request.slot;
      }
      dues.push_back({kind, request.delay});
    }
  });
  EXPECT_TRUE(r.ended);
  SoundEvents.requestCount = 0;
  return dues;
}

// Wall-clock ms until every sound of the shot has sounded and died away.
uint32_t SoundsOverMs(const std::vector<Due>& dues, uint32_t shift) {
  uint32_t last = 0;
  for (const Due& d : dues) last = std::max(last, d.ms);
  return (last << shift) + kTrailMs;
}

// The first frame of each sound that follows silence, in frames since the shot started.
std::vector<size_t> Onsets(const std::vector<int16_t>& stereo) {
  std::vector<size_t> onsets;
  size_t lastSounding = 0;
  for (size_t f = 0; f < stereo.size() / 2; ++f) {
    if (stereo[2 * f] == 0 && stereo[2 * f + 1] == 0) continue;
    if (onsets.empty() || f - lastSounding > kQuietFrames) onsets.push_back(f);
    lastSounding = f;
  }
  return onsets;
}

size_t FrameAtMs(uint32_t ms) { return size_t{ms} * kAudioMixRate / 1000; }

void SkipShot() {
  // As the game does it: what is pending is dropped and the shot jumps to its end.
  SndEventsFlush();
  PlayControl.skipShot = 1;
}

class ShotSoundsTest : public SoundTest {
 protected:
  void TearDown() override {
    PlayControl.skipShot = 0;
    PhysShot = PhysShotState{};
    FrameClock = FrameClockState{};
    ShotSetUp({});
    SoundTest::TearDown();
  }

  // Plays the shot through game-loop passes on a fresh device on which only the given slots are loaded (the
  // others play nothing), until it is over and untilMs of wall-clock time have passed; skipAtMs skips it. The
  // output from the stroke on.
  static std::vector<int16_t> PlayLive(uint32_t shift, const std::vector<int>& slots, uint32_t untilMs,
                                       uint32_t skipAtMs = UINT32_MAX) {
    FakeAudioReset();
    EXPECT_EQ(SndLoadSounds(), 1);
    std::array<std::unique_ptr<SoundObject>, kSoundSlotCount> aside;
    for (int s = 0; s < kSoundSlotCount; ++s)
      if (std::find(slots.begin(), slots.end(), s) == slots.end()) aside[s] = std::move(Sound.SoundSlot[s]);
    ClockSetShift(shift);
    ClockReset();
    SndEventsInit();
    for (const ShotBall& b : kBalls) {
      TableBalls[b.ball].state = kBallStopped;
      TableBalls[b.ball].pos = Vec3{b.x, 0.0, b.z};
    }
    RefMatch.game.aim.cue = kStroke;
    EXPECT_EQ(PhysShotControl(kShotPlay), 0);
    uint32_t ms = 0;
    while ((PhysShot.mode != kShotIdle || ms < untilMs) && ms < 20000) {
      FakeTimeAdvanceMs(kPassMs);
      FakeAudioAdvanceMs(kPassMs);
      ms += kPassMs;
      if (ms >= skipAtMs && PhysShot.mode != kShotIdle) SkipShot();
      ClockUpdate();
      if (PhysShot.mode == kShotPlay) PhysShotSimulate();
      if (PhysShot.mode != kShotIdle) PhysShotPlayback();
    }
    EXPECT_EQ(PhysShot.mode, kShotIdle);
    std::vector<int16_t> out = OutputSamples();
    for (int s = 0; s < kSoundSlotCount; ++s)
      if (aside[s]) Sound.SoundSlot[s] = std::move(aside[s]);
    SndTerm();
    PlayControl.skipShot = 0;
    ClockSetShift(0);
    return out;
  }
};

TEST_F(ShotSoundsTest, EachImpactSoundsWhenTheShotClockReachesItsEvent) {
  const std::vector<Due> dues = TrialDues();
  for (uint32_t shift : {0u, 1u}) {
    for (Impact kind : {Impact::kStrike, Impact::kClick, Impact::kCushion, Impact::kPocket}) {
      SCOPED_TRACE(testing::Message() << "shift " << shift << " kind " << static_cast<int>(kind));
      std::vector<uint32_t> expected;
      for (const Due& d : dues)
        if (d.kind == kind) expected.push_back(d.ms << shift);
      ASSERT_FALSE(expected.empty());
      // Only this kind's slots sound, so every start of a sound on the output is one of its impacts.
      const std::vector<size_t> onsets = Onsets(PlayLive(shift, SlotsOf(kind), SoundsOverMs(dues, shift)));
      ASSERT_EQ(onsets.size(), expected.size());
      for (size_t i = 0; i < onsets.size(); ++i) {
        EXPECT_GE(onsets[i], FrameAtMs(expected[i])) << expected[i];
        EXPECT_LT(onsets[i], FrameAtMs(expected[i] + kPassMs)) << expected[i];
      }
    }
  }
}

TEST_F(ShotSoundsTest, SkippingMidShotSilencesWhatIsStillToCome) {
  const std::vector<Due> dues = TrialDues();
  std::vector<int> all(kSoundSlotCount);
  for (int s = 0; s < kSoundSlotCount; ++s) all[s] = s;
  // Between the click and the drop, when the stroke and the click have died away.
  const auto first = [&dues](Impact kind) {
    return std::find_if(dues.begin(), dues.end(), [kind](const Due& d) { return d.kind == kind; })->ms;
  };
  const uint32_t clickMs = first(Impact::kClick), skipMs = (clickMs + first(Impact::kPocket)) / 2;
  const std::vector<int16_t> out = PlayLive(0, all, SoundsOverMs(dues, 0), skipMs);
  EXPECT_GT(PeakOf(out, 2 * FrameAtMs(clickMs), 2 * FrameAtMs(clickMs + kPassMs + 1)), 1000);
  EXPECT_EQ(PeakOf(out, 2 * FrameAtMs(skipMs)), 0);
}

}  // namespace
