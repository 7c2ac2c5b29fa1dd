// Trials of shot ideas: silent, from the computer's ball table to rest, with the outcome recorded; checked against
// what the referee sees of the same shot played for real.
#include "opponent/trial.h"

#include "opponent/shot_search.h"
#include "physics/impact_sounds.h"
#include "physics/shot_runner.h"
#include "referee/shot_recorder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>
#include <string>

namespace {
class TrialTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ShotSetUp({});
    RefMatch = RefereeMatch{};
    COSearch = COSearchState{};
    COPocketWindows = COPocketWindowsState{};
    TablePocketTermsReset();
    COBallTable.fill({kCOOffTable, kCOOffTable});
  }
  void TearDown() override {
    RefMatch = RefereeMatch{};
    COSearch = COSearchState{};
    PhysSound.mute = false;
  }
  static void Put(int b, double x, double z) { COBallTable[b] = {x, z}; }
  // The stroke: the cue ball from (x, z) along the unit direction (dx, dz) at a speed.
  static void Stroke(double x, double z, double dx, double dz, double speed, double side = 0.0,
                     double vertical = 0.0, double elevation = 0.0) {
    COShotParams& s = COSearch.params;
    s = COShotParams{};
    s.cueBallX = x;
    s.cueBallZ = z;
    s.aimX = dx;
    s.aimZ = dz;
    s.speed = speed;
    s.englishSide = side;
    s.englishVertical = vertical;
    s.elevation = elevation;
  }
};

// The same shot played for real from the same table, with the referee recording every step.
RefShotOutcome RefereeView(const std::array<COVec, kBallCount>& table) {
  const COShotParams& s = COSearch.params;
  TableBalls = {};
  TableBalls[0].pos = Vec3{s.cueBallX, 0.0, s.cueBallZ};
  TableBalls[0].state = kBallStopped;
  for (int b = 1; b < kBallCount; ++b) {
    if (table[b][0] == kCOOffTable) continue;
    TableBalls[b].pos = Vec3{table[b][0], 0.0, table[b][1]};
    TableBalls[b].state = kBallStopped;
  }
  RefResetShotState();
  PhysShotStartTrial(s);
  for (int step = 0; step < kCOTrialSteps; ++step) {
    PhysFindNextEvent();
    if (PhysEvents.count == 0) break;
    PhysResolveShotEvents();
  }
  PhysShotFinalFrame();
  return RefShot.outcome;
}

TEST_F(TrialTest, ACueBallDroppedWithoutAContact) {
  Put(3, 0, 30);
  const Vec3 pocket = TablePocketCentres[1];  // corner +x, -z
  const double dx = pocket.x - 10, dz = pocket.z + 20, d = std::hypot(dx, dz);
  Stroke(10, -20, dx / d, dz / d, 120);
  COSimulateCandidate();
  const COOutcome& o = COTrialOutcome;
  EXPECT_EQ(o.pocketedMask & 1u, 1u);
  EXPECT_EQ(o.pocketOf[0], 1);
  EXPECT_EQ(o.firstBallHit, 0);
  EXPECT_EQ(COBallTable[0], (COVec{kCOOffTable, kCOOffTable}));
  EXPECT_EQ(COBallTable[3], (COVec{0, 30}));
  EXPECT_EQ(o.ballsLeft, 1);
  EXPECT_EQ(o.lastBallLeft, 3);
}

TEST_F(TrialTest, APlannedPotIsMadeAndTheCueBallsPathRecorded) {
  // Ball 5 straight between the cue ball and the +z +x corner pocket.
  const Vec3 pocket = TablePocketCentres[3];
  const double dx = pocket.x - 0, dz = pocket.z - 0, d = std::hypot(dx, dz);
  Put(5, 10 * dx / d, 10 * dz / d);
  COSearch.current.kind = 5;
  COSearch.current.objectBall = 5;
  COSearch.current.pocket = 3;
  Stroke(0, 0, dx / d, dz / d, 200);
  COSimulateCandidate();
  const COOutcome& o = COTrialOutcome;
  EXPECT_EQ(o.firstBallHit, 5);
  EXPECT_EQ(o.pocketOf[5], 3);
  EXPECT_TRUE(o.plannedBallMade);
  EXPECT_GT(o.pocketingSpeed, 0.0);
  EXPECT_EQ(COBallTable[5][0], kCOOffTable);
  // First contact about 8 along the line, then at rest.
  ASSERT_GE(o.pathCount, 2);
  EXPECT_NEAR(std::hypot(o.path[0][0], o.path[0][1]), 8.0, 0.05);
  EXPECT_NEAR(o.path[o.pathCount - 1][0], COBallTable[0][0], 1e-12);
  EXPECT_GT(o.pathLength, 0.0);
}

// After its first contact the cue ball meets another ball, or the first one again (cases found by a seeded search).
TEST_F(TrialTest, TheNextBallTheCueBallTouches) {
  struct Case {
    COVec ball3, ball7;
    double aimX, aimZ, speed;
    int8_t second;
    uint8_t doubleHit;
  };
  const Case cases[] = {
      {{0.00065212917699897233, 7.1068745312964596}, {-6.874452721772438, 8.1236039879388233},
       -0.19755930397967558, 27.106874531296459, 219.82564084118746, 7, 0},
      {{3.6654251093510126, 8.6056681805083421}, {3.6168472671855589, -8.3072204156399749},
       2.2950887853328203, 28.605668180508342, 246.62068172857346, 3, 1},
  };
  for (const Case& c : cases) {
    SetUp();
    COBallTable[3] = c.ball3;
    COBallTable[7] = c.ball7;
    const double d = std::hypot(c.aimX, c.aimZ);
    Stroke(0, -20, c.aimX / d, c.aimZ / d, c.speed);
    COSimulateCandidate();
    const COOutcome& o = COTrialOutcome;
    EXPECT_EQ(o.firstBallHit, 3);
    EXPECT_EQ(o.secondBallHit, c.second);
    EXPECT_EQ(o.doubleHit, c.doubleHit);
    EXPECT_GT(o.contactSpeeds, 0.0);  // the cue ball's speed at the later contact
    EXPECT_GE(o.pathCount, 3);        // first contact, the next, at rest
  }
}

// Random strokes on scattered balls: the trial's first ball hit, pots and exits are what the referee records of
// the same shot.
TEST_F(TrialTest, OutcomesAgreeWithTheReferee) {
  std::mt19937_64 rng(4111);
  std::uniform_real_distribution<double> x(-kTableSideLimit, kTableSideLimit), z(-kTableEndLimit, kTableEndLimit);
  std::uniform_real_distribution<double> unit(-1.0, 1.0), speed(20.0, 400.0);
  int pots = 0, scratches = 0, hits = 0;
  for (int shot = 0; shot < 300; ++shot) {
    SCOPED_TRACE("shot " + std::to_string(shot));
    SetUp();
    std::vector<COVec> placed;
    while (placed.size() < 12) {
      const COVec p{x(rng), z(rng)};
      bool clear = true;
      for (const COVec& q : placed) clear = clear && std::hypot(p[0] - q[0], p[1] - q[1]) > 2.01;
      if (clear) placed.push_back(p);
    }
    for (int b = 1; b < 12; ++b) COBallTable[b] = placed[b];
    const double a = unit(rng) * 3.14159265358979;
    Stroke(placed[0][0], placed[0][1], std::sin(a), std::cos(a), speed(rng), 0.5 * unit(rng), 0.5 * unit(rng),
           unit(rng) < 0.0 ? 0.0 : 0.6 * std::fabs(unit(rng)));
    const std::array<COVec, kBallCount> start = COBallTable;
    COSimulateCandidate();
    const COOutcome o = COTrialOutcome;
    const std::array<COVec, kBallCount> after = COBallTable;
    const RefShotOutcome ref = RefereeView(start);
    EXPECT_EQ(o.firstBallHit, ref.firstBall);
    bool anyOff = false;
    for (int b = 0; b < kBallCount; ++b) {
      const bool dropped = (o.pocketedMask >> b) & 1u;
      EXPECT_EQ(dropped, ref.pockets[b] != kRefNone) << "ball " << b;
      if (dropped) {
        EXPECT_EQ(o.pocketOf[b], ref.pockets[b]) << "ball " << b;
      }
      anyOff = anyOff || ref.offTable[b];
      // At rest where the real shot left it.
      const BallFrame& f = PhysKeyframe(PhysSim.currentSlot)[b];
      const COVec rest = f.state == kBallOffTable ? COVec{kCOOffTable, kCOOffTable} : COVec{f.pos.x, f.pos.z};
      EXPECT_EQ(after[b], rest) << "ball " << b;
    }
    EXPECT_EQ(o.ballOffTable != 0, anyOff);
    pots += std::popcount(o.pocketedMask >> 1);
    scratches += o.pocketedMask & 1u;
    hits += o.firstBallHit != 0;
  }
  // The strokes cover what the comparison is about.
  EXPECT_GT(pots, 20);
  EXPECT_GT(scratches, 5);
  EXPECT_GT(hits, 100);
}
}  // namespace
