/*
 * Feeds hand-written physics events into RefRecordEventEntries and reads back what RefShot.outcome
 * has gathered. An event is a flat list of ball and code pairs plus one keyframe with the ball
 * positions at that moment, so a test moves a ball in the keyframe before the call that should see
 * it. StartShot comes first, because it supplies the flags that switch the head-string rule on,
 * and results then build up over successive calls.
 */
#include "referee_fixture.h"

#include <vector>

namespace {

// One event step: its (ball, code) pairs and the ball positions of its keyframe.
struct Step {
  std::vector<uint32_t> entries;
};

constexpr uint32_t AirBall(int b) { return static_cast<uint32_t>(b + 1) * 2048; }
// Pocket 3 gives 1024, the 4 * 256 written out in the airborne test; the plus one keeps pocket 0
// from coding as 0.
constexpr uint32_t AirDrop(int pocket) { return static_cast<uint32_t>(pocket + 1) * 256; }
constexpr uint32_t kOffTable = 128;

}  // namespace

class ShotRecorderTest : public RefereeTest {
 protected:
  void SetUp() override {
    RefereeTest::SetUp();
    // Positions differ per ball, so a recorded contact shows whose place was taken: x 3 and z 13
    // can come from ball 3 alone.
    for (int n = 0; n < 16; ++n) keyframe[n].pos = Vec3{static_cast<double>(n), 0.0, 10.0 + n};
  }
  void Record(std::vector<uint32_t> entries) {
    // The count passed is of values, not pairs: {0, 20} gives 2.
    RefRecordEventEntries(entries.data(), static_cast<uint32_t>(entries.size()), keyframe.data());
  }
  std::array<BallFrame, 16> keyframe{};
};

// The cue ball's cushion hit comes before the first contact, so it raises cueHitNonBallFirst but
// leaves rails[0] at 0.
TEST_F(ShotRecorderTest, CushionBeforeTheFirstBall) {
  StartShot(0);
  Record({0, 20});
  Record({0, 3});
  const RefShotOutcome& out = RefShot.outcome;
  EXPECT_EQ(out.cueHitNonBallFirst, 1);
  EXPECT_EQ(out.firstBall, 3);
  EXPECT_EQ(out.rails[0], 0);
  EXPECT_EQ(out.firstContactX, 3.0);
  EXPECT_EQ(out.firstContactZ, 13.0);
}

TEST_F(ShotRecorderTest, OwnMotionChangesAreNoContact) {
  StartShot(0);
  Record({0, 0});
  // A reference, so the checks after the second Record see the updated outcome. Until a ball is
  // hit, firstContactX holds 1000.0.
  const RefShotOutcome& out = RefShot.outcome;
  EXPECT_EQ(out.firstBall, 0);
  EXPECT_EQ(out.firstContactX, 1000.0);
  EXPECT_EQ(out.cueHitNonBallFirst, 0);
  EXPECT_EQ(RefShot.contactCount, 0);
  Record({0, 64, 0, kOffTable});  // landing and leaving the table set nothing either
  EXPECT_EQ(out.cueHitNonBallFirst, 0);
  EXPECT_EQ(out.offTable[0], 1);
}

TEST_F(ShotRecorderTest, HeadStringTestUsesTheBallHit) {
  struct Case {
    uint8_t flags;
    double ballZ;
    uint32_t code;
    uint8_t expected;
  };
  const Case cases[] = {
      {kRefFlagsBreakInKitchen, -25.0, 4, 0},
      {kRefFlagsBreakInKitchen, -10.0, 4, 1},
      {kRefFlagsBreakInKitchen, -10.0, AirBall(4), 1},
      {kRefFlagBallInHand, -10.0, 4, 0},  // ball in hand anywhere: no head-string rule
  };
  for (const Case& c : cases) {
    Fresh();
    keyframe[0].pos = Vec3{0, 0, -30.0};
    keyframe[4].pos = Vec3{0, 0, c.ballZ};
    StartShot(c.flags);
    Record({0, c.code});
    EXPECT_EQ(RefShot.outcome.firstBall, 4);
    EXPECT_EQ(RefShot.outcome.firstPastHead, c.expected) << c.ballZ;
  }
}

TEST_F(ShotRecorderTest, TheCueBallCrossingTheHeadStringCounts) {
  keyframe[0].pos = Vec3{0, 0, -10.0};
  StartShot(kRefFlagsBreakInKitchen);
  // This event at z -10 proves the crossing, past the head string at -22.21875. The later contact
  // lies at -27, back in the kitchen, and alone would give 0.
  Record({0, 21});
  keyframe[0].pos = Vec3{0, 0, -25.0};
  keyframe[4].pos = Vec3{0, 0, -27.0};
  Record({0, 4});
  EXPECT_EQ(RefShot.outcome.firstPastHead, 1);
}

TEST_F(ShotRecorderTest, AirborneFirstContactPocketsExitsAndRails) {
  StartShot(0);
  Record({0, AirBall(5)});
  EXPECT_EQ(RefShot.outcome.firstBall, 5);
  EXPECT_EQ(RefShot.outcome.firstContactX, 5.0);
  // Codes 4 * 256 and 25 both mean pocket 3. A pocketed ball counts as having reached a rail; ball
  // 9, off the table, does not.
  Record({7, 4 * 256, 9, kOffTable, 5, 25, 6, 17});
  const RefShotOutcome& out = RefShot.outcome;
  EXPECT_EQ(out.pockets[7], 3);
  EXPECT_EQ(out.pockets[5], 3);
  EXPECT_EQ(out.offTable[9], 1);
  EXPECT_EQ(out.rails[7], 1);
  EXPECT_EQ(out.rails[5], 1);
  EXPECT_EQ(out.rails[6], 1);
  EXPECT_EQ(out.rails[9], 0);
  EXPECT_EQ(out.pockets[9], kRefNone);
  EXPECT_EQ(AirDrop(3), 4u * 256);
}

TEST_F(ShotRecorderTest, ContactListStopsAt256) {
  StartShot(0);
  for (int i = 0; i < 300; ++i) Record({3, 20});
  EXPECT_EQ(RefShot.contactCount, kRefContactCapacity);
}

TEST_F(ShotRecorderTest, CleanBanks) {
  // F = 6, first touched at P; then the listed steps. Bank pool only.
  struct Case {
    const char* name;
    Vec3 contact;
    Vec3 rail;
    std::vector<std::vector<uint32_t>> later;
    uint8_t expected;
  };
  // Expected 6 is the banked ball, 0 means no bank and 255 a bank spoilt by another contact. In
  // the second case the ball starts at x 21.21875, already against the cushion it then touches, so
  // that cushion earns nothing.
  const Case cases[] = {
      {"across the table into the side pocket", {0, 0, 0}, {21.21875, 0, 0}, {{6, 17}, {6, 26}}, 6},
      {"along the rail into the corner", {21.21875, 0, 20}, {21.21875, 0, 40}, {{6, 17}, {6, 25}}, 0},
      {"a kiss between rail and pocket", {0, 0, 0}, {21.21875, 0, 0}, {{6, 17}, {6, 4}, {6, 26}}, 255},
      {"the cue ball hits F again", {0, 0, 0}, {21.21875, 0, 0}, {{6, 17}, {0, 6}, {6, 26}}, 255},
      {"straight in without a rail", {0, 0, 0}, {21.21875, 0, 0}, {{6, 26}}, 0},
  };
  for (const Case& c : cases) {
    Fresh();
    Match(kRefBankPool);
    StartShot(0);
    keyframe[6].pos = c.contact;
    Record({0, 6});
    keyframe[6].pos = c.rail;
    for (const auto& step : c.later) Record(step);
    EXPECT_EQ(RefShot.outcome.bankBall, c.expected) << c.name;
  }
}

TEST_F(ShotRecorderTest, ResetBeforeAShot) {
  SetTable({3, 4});
  RefMatch.game.player = 1;
  StartShot(kRefFlagsBreakInKitchen);
  // Pocketing ball 3 here changes the shot record, not the table, so the reset below still finds 3
  // as the lowest ball.
  Record({0, 3, 3, 22});
  RefShot.outcome.scratch = 1;
  RefMatch.game.flags = kRefFlagBallInHand;
  RefResetShotState();
  const RefShotOutcome& out = RefShot.outcome;
  EXPECT_EQ(out.firstBall, 0);
  EXPECT_EQ(out.scratch, 0);
  EXPECT_EQ(out.pockets[3], kRefNone);
  EXPECT_EQ(out.flagsAtStart, kRefFlagBallInHand);
  EXPECT_EQ(out.lowestBall, 3);
  EXPECT_EQ(out.firstContactX, 1000.0);
  EXPECT_EQ(RefShot.contactCount, 0);
  EXPECT_EQ(RefMatch.game.breaker, 1);  // set by the break shot's reset
}
