// The computer's ball table, the pocket mouths it derives from the table geometry, and the pocket windows.
#include "opponent/pocket_windows.h"

#include "physics/fresh_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {
class PocketWindowsTest : public FreshTableTest {
 protected:
  void SetUp() override {
    FreshTableTest::SetUp();
    COPocketWindows = COPocketWindowsState{};
    TablePocketTermsReset();
    EmptyTable();
  }
  static void EmptyTable() { COBallTable.fill({kCOOffTable, kCOOffTable}); }
  // Ball b of COBallTable at (x, z); the others as they are.
  static void Put(int b, double x, double z) { COBallTable[b] = {x, z}; }
  static bool Open(int ball, int pocket) { return (COPocketWindows.closed[ball] & (1u << pocket)) == 0; }
};

void ExpectDirection(const COVec& unit, const COVec& from, const COVec& to) {
  const double dx = to[0] - from[0], dz = to[1] - from[1], d = std::hypot(dx, dz);
  EXPECT_NEAR(unit[0], dx / d, 1e-12);
  EXPECT_NEAR(unit[1], dz / d, 1e-12);
}

TEST_F(PocketWindowsTest, BallTableTakesTheTableAndMarksPocketedBalls) {
  TableBalls = {};
  TableBalls[0] = {Vec3{1.5, 0, -2.5}, {}, 0, 0, kBallStopped, 0};
  TableBalls[3] = {Vec3{4, 0, 5}, {}, 0, 0, kBallOffTable, 0};
  COCopyBallPositions();
  EXPECT_EQ(COBallTable[0], (COVec{1.5, -2.5}));
  EXPECT_EQ(COBallTable[3], (COVec{kCOOffTable, kCOOffTable}));
}

TEST_F(PocketWindowsTest, MouthsOfTheDefaultTable) {
  const COPocketWindowsState& s = COPocketWindows;
  EXPECT_NEAR(s.cornerJaw, 2.80078125, 1e-12);
  EXPECT_NEAR(s.sideJaw, 1.721788194, 1e-9);
  const COMouth& corner = s.mouths[0];
  EXPECT_NEAR(corner.a[0], -21.21875, 1e-12);
  EXPECT_NEAR(corner.a[1], -41.63671875, 1e-12);
  EXPECT_NEAR(corner.b[0], -19.41796875, 1e-12);
  EXPECT_NEAR(corner.aMirror[0], -23.01953125, 1e-12);
  EXPECT_NEAR(corner.bMirror[1], -45.23828125, 1e-12);
  EXPECT_NEAR(s.mouths[4].a[1], 1.221788194, 1e-9);
  EXPECT_NEAR(s.mouths[4].b[1], -1.221788194, 1e-9);
  const COVec unit[6] = {{0, 1}, {0, -1}, {0, 1}, {0, -1}, {-1, 0}, {1, 0}};
  for (int n = 0; n < 6; ++n) EXPECT_EQ(s.cushionDirections[n], unit[n]) << "cushion " << n + 1;
}

// For every preset the mouth points follow the jaws: a corner's two points lie on the ball-centre limits between
// its jaw point and the corner, a side pocket's within its jaws.
TEST_F(PocketWindowsTest, MouthsFollowTheJawsOfEveryPreset) {
  for (int32_t preset : {int32_t{-1}, int32_t{kTableAmateur}, int32_t{kTableProfessional}, int32_t{kTableChampionship}}) {
    if (preset >= 0) {
      TableSetPreset(preset);
      TableGeometryBuild();
    } else {
      TablePocketTermsReset();
    }
    SCOPED_TRACE("preset " + std::to_string(preset));
    const TablePocketTerms& t = TableGeometry.terms;
    const COPocketWindowsState& s = COPocketWindows;
    EXPECT_DOUBLE_EQ(s.cornerJaw, t.cornerCut * (1 - 0.34375 / 3.14453125));
    EXPECT_DOUBLE_EQ(s.sideJaw, t.sideCut * (1 - 0.72265625 / 2.444444444));
    for (int p = 0; p < 4; ++p) {
      for (const COVec& m : {s.mouths[p].a, s.mouths[p].b}) {
        const bool onSide = std::fabs(std::fabs(m[0]) - kTableSideLimit) < 1e-12;
        const bool onEnd = std::fabs(std::fabs(m[1]) - kTableEndLimit) < 1e-12;
        EXPECT_TRUE(onSide || onEnd) << p;
        // Measured along its limit line from the crossing of the two nose lines.
        const double fromCorner = onSide ? kTableEndNose - std::fabs(m[1]) : kTableSideNose - std::fabs(m[0]);
        EXPECT_GT(fromCorner, 0.0) << p;
        EXPECT_LT(fromCorner, t.cornerCut) << p;
      }
    }
    for (int p = 4; p < 6; ++p) {
      EXPECT_EQ(std::fabs(s.mouths[p].a[0]), 21.71875);
      EXPECT_LT(std::fabs(s.mouths[p].a[1]), t.sideCut);
      EXPECT_EQ(s.mouths[p].a[1], -s.mouths[p].b[1]);
    }
  }
}

TEST_F(PocketWindowsTest, FromTheCentreOfAnEmptyTableEveryPocketIsOpen) {
  Put(1, 0, 0);
  COComputePocketWindows();
  EXPECT_EQ(COPocketWindows.closed[1], 0);
  const COWindow& w = COPocketWindows.windows[1][4];
  ExpectDirection(w.left, {0, 0}, COPocketWindows.mouths[4].a);
  ExpectDirection(w.right, {0, 0}, COPocketWindows.mouths[4].b);
  // Off the table: every pocket closed.
  for (int b = 2; b < kBallCount; ++b) EXPECT_EQ(COPocketWindows.closed[b], 0x3F) << b;
}

TEST_F(PocketWindowsTest, PocketsOutOfReachStayClosed) {
  Put(1, 20.5, 0);
  Put(2, 20.5, 20);
  COComputePocketWindows();
  for (int p : {0, 2, 4}) EXPECT_FALSE(Open(1, p)) << p;
  EXPECT_TRUE(Open(1, 5));
  EXPECT_FALSE(Open(2, 5));  // |z| / 2 > 22.21875 - x
}

TEST_F(PocketWindowsTest, ABallInTheWayClosesOrNarrowsTheWindow) {
  Put(1, 0, 0);
  Put(2, -4, 0);  // halfway to the -x side pocket's centre line, 4 radii away
  COComputePocketWindows();
  EXPECT_FALSE(Open(1, 4));
  EXPECT_TRUE(Open(1, 5));

  // Off to one side: the window's edge on that side grazes the other ball (its centre 2 from the edge's line).
  EmptyTable();
  Put(1, 0, 0);
  Put(2, -10, 1.5);
  COComputePocketWindows();
  ASSERT_TRUE(Open(1, 4));
  const COWindow& w = COPocketWindows.windows[1][4];
  const COVec v{-10, 1.5};
  EXPECT_NEAR(std::fabs(w.left[0] * v[1] - w.left[1] * v[0]), 2.0, 1e-9);
}

// A ball close to the -x side rail sees the -x -z corner past the jaw: its window is built toward the mirrored
// mouth point, so a ball whose image across the rail's limit lies in the way closes it, though the ball itself
// is clear of the window.
TEST_F(PocketWindowsTest, ABallsImageAcrossTheRailClosesAMirroredWindow) {
  Put(1, -21, -40);
  COComputePocketWindows();
  ASSERT_TRUE(Open(1, 0));
  Put(2, -20.2, -43.15);  // image at (-22.2375, -43.15)
  COComputePocketWindows();
  EXPECT_FALSE(Open(1, 0));
}

TEST_F(PocketWindowsTest, NarrowingByCase) {
  // A window toward -x, 0.1 radian either side.
  struct Case {
    COVec v;
    int result;
  };
  const Case cases[] = {
      {{5, 0}, 0},       // behind the ball: clear of both edges
      {{-10, 6}, 0},     // well off to the +z side
      {{-10, -6}, 0},    // well off to the -z side
      {{-10, 2.5}, 1},   // narrows from the +z side
      {{-10, -2.5}, 1},  // narrows from the -z side
      {{-4, 0}, 2},      // dead ahead: closed
      {{-1, 0}, 2},      // overlapping: |V|^2 taken as 4
  };
  for (const Case& c : cases) {
    COPocketWindows.building = {{-std::cos(0.1), std::sin(0.1)}, {-std::cos(0.1), -std::sin(0.1)}};
    EXPECT_EQ(CONarrowWindow(c.v), c.result) << c.v[0] << ", " << c.v[1];
  }
}
}  // namespace

namespace {
// Each pocket's two aim points lie on the nose lines one ball radius inside the mouth's jaw points, and follow the
// pocket terms when the table is rebuilt.
TEST_F(PocketWindowsTest, PocketTargetsSitOneRadiusInsideTheJaws) {
  const auto& t = COPocketTargets;
  EXPECT_NEAR(t[0][0][0], -20.07421875, 1e-12);
  EXPECT_EQ(t[0][0][1], -44.4375);
  EXPECT_EQ(t[0][1][0], -22.21875);
  EXPECT_NEAR(t[0][1][1], -42.29296875, 1e-12);
  EXPECT_NEAR(t[4][0][1], 1.444444444, 1e-12);
  EXPECT_NEAR(t[4][1][1], -1.444444444, 1e-12);
  // The other corners and the far side are mirror images.
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(t[1][1 - k], (COVec{-t[0][k][0], t[0][k][1]}));
    EXPECT_EQ(t[2][k], (COVec{t[0][k][0], -t[0][k][1]}));
    EXPECT_EQ(t[3][1 - k], (COVec{-t[0][k][0], -t[0][k][1]}));
    EXPECT_EQ(t[5][1 - k], (COVec{-t[4][k][0], t[4][k][1]}));
  }
  TableGeometry.terms.cornerCut = 2.5;
  TableGeometry.terms.sideCut = 2.0;
  TableGeometryBuild();
  EXPECT_EQ(t[0][0], (COVec{2.5 - 22.21875 - 1.0, -44.4375}));
  EXPECT_EQ(t[5][1], (COVec{22.21875, 1.0}));
}
}  // namespace
