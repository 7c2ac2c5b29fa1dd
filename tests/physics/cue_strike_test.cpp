// The cue strike: the worked examples, the sign conventions a player sees, and the two trial conventions.
#include "physics/cue_strike.h"

#include "fresh_table.h"
#include "opponent/shot_search.h"
#include "shot_runner.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
class CueStrikeTest : public FreshTableTest {
 protected:
  void SetUp() override {
    FreshTableTest::SetUp();
    ShotSetUp({});
  }
  // The cue ball at the table centre struck by the stroke; its frame in keyframe 0.
  static const BallFrame& Strike(const CueState& cue) {
    ShotStrike({{0, 0.0, 0.0, {}, {}}}, cue);
    return PhysKeyframe(0)[0];
  }
  static Vec3 Velocity(const BallFrame& f) { return VecScale(f.dir, f.speed); }
  static Vec3 Spin(const BallFrame& f) { return VecScale(f.spinAxis, f.spinRate); }
};

TEST_F(CueStrikeTest, CentreHitLeavesAlongTheCueWithoutSpin) {
  const BallFrame& f = Strike(ShotStroke(0, 1, 100));
  EXPECT_EQ(f.state, kBallSliding);
  EXPECT_DOUBLE_EQ(f.speed, 100.0);
  EXPECT_EQ(f.dir, (Vec3{0, 0, 1}));
  EXPECT_EQ(f.spinRate, 0.0);
  EXPECT_TRUE(std::isfinite(f.spinAxis.x) && std::isfinite(f.spinAxis.y) && std::isfinite(f.spinAxis.z));
  EXPECT_TRUE(PhysStrike.verticalLimit);
  EXPECT_FALSE(PhysStrike.gripSlip);
}

TEST_F(CueStrikeTest, ShotSpeedAboveTheLimitCountsAsTheLimit) {
  Strike(ShotStroke(0, 1, 800));
  EXPECT_DOUBLE_EQ(PhysCueSpeed(), 500.0);
  EXPECT_DOUBLE_EQ(PhysKeyframe(0)[0].speed, 500.0);
}

TEST_F(CueStrikeTest, TipOffsetReduction) {
  Strike(ShotStroke(0, 1, 100, 0.5));
  EXPECT_DOUBLE_EQ(PhysStrike.side, 0.40625);
  Strike(ShotStroke(0, 1, 100, 0.0, 0.3));
  EXPECT_DOUBLE_EQ(PhysStrike.vert, 0.3 / 1.3889);
}

TEST_F(CueStrikeTest, EnglishBeyondTheBallLeavesItAtRest) {
  const BallFrame& f = Strike(ShotStroke(0, 1, 100, 1.2));
  EXPECT_EQ(f.state, kBallStopped);
  EXPECT_EQ(f.speed, 0.0);
}

TEST_F(CueStrikeTest, SideEnglishSquirtsAwayFromTheTip) {
  for (const double side : {-0.5, 0.5}) {
    const BallFrame& f = Strike(ShotStroke(0, 1, 200, side));
    // The tip meets the ball at -P from its centre; the ball is pushed to the other side.
    const double tipX = -PhysStrike.contactNormal.x;
    EXPECT_LT(f.dir.x * tipX, 0.0) << side;
    EXPECT_GT(f.dir.z, 0.99) << side;
  }
}

TEST_F(CueStrikeTest, HitAboveCentreRollsNaturally) {
  // Raw -0.49375 is -0.4 after the tip offset: two fifths of the radius above the centre.
  const BallFrame& f = Strike(ShotStroke(0, 1, 100, 0.0, -0.49375));
  const Vec3 v = Velocity(f), w = Spin(f);
  EXPECT_NEAR(-w.x / v.z, 1.0, 0.05);  // rolling: the contact point's velocity v.z + w.x is nearly zero
  const BallFrame& draw = Strike(ShotStroke(0, 1, 100, 0.0, 0.5));
  EXPECT_GT(Spin(draw).x, 0.0);  // below the centre: back spin
}

// Above the centre line the squirt term drives a very hard level stroke down into the cloth, which can hop it.
TEST_F(CueStrikeTest, LevelStrokesOnOrBelowTheCentreLineNeverJump) {
  for (double side = -0.6; side <= 0.6; side += 0.2) {
    for (double vert = 0.0; vert <= 0.6; vert += 0.2) {
      for (const double speed : {5.0, 100.0, 500.0}) {
        const BallFrame& f = Strike(ShotStroke(0.6, 0.8, speed, side, vert));
        EXPECT_NE(f.state, kBallAirborne) << side << " " << vert << " " << speed;
        EXPECT_EQ(f.dir.y, 0.0);
      }
    }
  }
}

TEST_F(CueStrikeTest, ElevatedFirmStrokeHops) {
  const BallFrame& soft = Strike(ShotStroke(0, 1, 30, 0.0, 0.0, 0.1745));
  EXPECT_NE(soft.state, kBallAirborne);
  const BallFrame& firm = Strike(ShotStroke(0, 1, 300, 0.0, 0.0, 0.1745));
  EXPECT_EQ(firm.state, kBallAirborne);
  EXPECT_LT(firm.dir.y, 0.0);  // upward
  const BallFrame& steep = Strike(ShotStroke(0, 1, 400, 0.0, -0.1, 0.6));
  EXPECT_EQ(steep.state, kBallAirborne);
}

TEST_F(CueStrikeTest, SlippingTipAndClothMiscue) {
  Strike(ShotStroke(0, 1, 200, 0.9));
  double py = 1.0;
  EXPECT_TRUE(PhysCueMiscue(py));
  EXPECT_EQ(py, PhysStrike.contactNormal.y);
  EXPECT_EQ(PhysStrikeImpact(), 0.0);
  EXPECT_LT(PhysKeyframe(0)[0].speed, 0.2 * 200);
}

TEST_F(CueStrikeTest, MirroredStrokeMirrorsTheBall) {
  const BallFrame a = Strike(ShotStroke(0.3, std::sqrt(0.91), 250, 0.3, -0.2, 0.3));
  const BallFrame b = Strike(ShotStroke(-0.3, std::sqrt(0.91), 250, -0.3, -0.2, 0.3));
  const Vec3 va = Velocity(a), vb = Velocity(b), wa = Spin(a), wb = Spin(b);
  EXPECT_NEAR(va.x, -vb.x, 1e-9);
  EXPECT_NEAR(va.y, vb.y, 1e-9);
  EXPECT_NEAR(va.z, vb.z, 1e-9);
  EXPECT_NEAR(wa.x, wb.x, 1e-9);
  EXPECT_NEAR(wa.y, -wb.y, 1e-9);
  EXPECT_NEAR(wa.z, -wb.z, 1e-9);
}

// The opponent's start sends the ball along its record's aim; the record strike along the negated aim.
TEST_F(CueStrikeTest, TrialConventions) {
  TableBalls = {};
  TableBalls[0].state = kBallStopped;
  COShotParams record;
  record.speed = 100;
  record.aimX = 0.0;
  record.aimZ = 1.0;
  record.englishSide = 0.3;
  PhysShotStartTrial(record);
  const BallFrame started = PhysKeyframe(0)[0];
  EXPECT_GT(started.dir.z, 0.99);

  BallFrame frame{};
  record.aimZ = -1.0;
  EXPECT_EQ(PhysCueStrikeTrial(record, frame), 1);
  EXPECT_GT(frame.dir.z, 0.99);
  // Both strike the same ball the same way.
  EXPECT_EQ(frame.speed, started.speed);
  EXPECT_EQ(frame.spinAxis, started.spinAxis);

  record.englishSide = 0.9;
  BallFrame untouched{};
  EXPECT_EQ(PhysCueStrikeTrial(record, untouched), 0);  // a miscue
  EXPECT_EQ(untouched.speed, 0.0);
}
}  // namespace
