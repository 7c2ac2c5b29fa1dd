// Tracking lines: the preview's paths through the real physics into a recording sink.
#include "play_fixture.h"

#include "play/tracking_lines.h"

#include <thread>
#include <vector>

namespace {

// One line as the preview hands it to the sink. pair carries two colour indices: the high byte is
// what LinesOf matches to a ball, the low byte is the second colour that shows on striped balls.
struct RecordedLine {
  Vec3 from, to;
  uint32_t pair;
};
// Record is a free function with no fixture to write to, so the list is static and outlives each
// test. SetUp clears it, or one test would count the lines of the one before.
std::vector<RecordedLine>& Recorded() {
  static std::vector<RecordedLine> lines;
  return lines;
}
void Record(const Vec3& a, const Vec3& b, uint32_t pair) { Recorded().push_back({a, b, pair}); }

class TrackingLinesTest : public PlayTest {
 protected:
  // UntilAim comes first because its passes may draw lines themselves. The sink is set only after
  // the list and the state are cleared, so just the draws a test asks for are recorded.
  void SetUp() override {
    PlayTest::SetUp();
    UntilAim();
    Recorded().clear();
    TrackingLines = TrackingLinesState{};
    TrackingLines.sink = Record;
    PlayControl.trackingLines = 1;
  }
  // The reset drops the sink, so later draws in the same process no longer reach Record.
  void TearDown() override {
    TrackingLines = TrackingLinesState{};
    PlayTest::TearDown();
  }
  // Only the listed balls on the table; the cue aimed along (dx, dz) at the stored force.
  static void Table(std::initializer_list<std::pair<int, Vec3>> balls, double dx, double dz, double force) {
    // Every ball leaves the table first, so balls left over from the rack cannot stand in the path
    // of the listed ones.
    for (TableBall& b : TableBalls) b.state = kBallOffTable;
    for (const auto& [n, p] : balls) {
      TableBalls[n].state = kBallStopped;
      TableBalls[n].pos = p;
    }
    // aimDir points from the cue ball back along the cue, so the wanted heading is negated, as
    // ShotHeading does when it reads it.
    RefMatch.game.aim.cue.aimDir = {-dx, 0.0, -dz};
    RefMatch.game.aim.cue.englishSide = RefMatch.game.aim.cue.englishVertical = 0.0;
    RefMatch.game.aim.cue.elevation = 0.0;
    PlayControl.storedForce = force;
  }
  static std::vector<RecordedLine> LinesOf(int ball) {
    // Lines carry no ball number, only a colour: the ball's colourIndex plus 15, kept to one byte.
    // For example 0xE0 gives 224 + 15 = 239. Two balls with the same colourIndex could not be told
    // apart here.
    const uint32_t c = (TableBalls[ball].colourIndex + 15u) & 0xFF;
    std::vector<RecordedLine> out;
    for (const RecordedLine& l : Recorded()) {
      if ((l.pair >> 8) == c) out.push_back(l);
    }
    return out;
  }
  // The points are compared exactly: each line has to start from the very point where the last one
  // ended. A list of one line or none passes, so callers check the size themselves.
  static void ExpectJoined(const std::vector<RecordedLine>& lines) {
    for (size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(lines[i].from, lines[i - 1].to) << i;
  }
};

TEST_F(TrackingLinesTest, AStraightShotDrawsTheCueBallToTheContactAndTheObjectBallOn) {
  // The 1 stands dead ahead of the cue ball on the z axis; the 5, at x = 15, is clear of both
  // paths.
  Table({{0, {0, 0, -20}}, {1, {0, 0, 10}}, {5, {15, 0, 30}}}, 0.0, 1.0, 60.0);
  const auto balls = Positions();
  PlayTrackingLinesDraw();
  const auto cue = LinesOf(0), one = LinesOf(1);
  ASSERT_FALSE(cue.empty());
  ASSERT_FALSE(one.empty());
  EXPECT_TRUE(LinesOf(5).empty());  // never moves
  ExpectJoined(cue);
  EXPECT_EQ(cue.front().from, (Vec3{0, 0, -20}));
  // The cue ball's first path ends where it meets the 1, two radii short of it.
  bool reachedContact = false;
  // The path may come in several pieces and goes on after the hit, so any piece may end at the
  // contact: z = 10 - 2 = 8.
  for (const RecordedLine& l : cue) reachedContact = reachedContact || std::fabs(l.to.z - 8.0) < 1e-6;
  EXPECT_TRUE(reachedContact);
  EXPECT_EQ(one.front().from, (Vec3{0, 0, 10}));
  EXPECT_GT(one.back().to.z, 10.0);
  for (const RecordedLine& l : Recorded()) EXPECT_EQ(l.from.y, 0.0);  // nothing leaves the cloth
  EXPECT_EQ(Positions(), balls);  // the live balls stay where they are
}

TEST_F(TrackingLinesTest, ABankTurnsAtTheCushion) {
  // The direction (0.6, 0.8) has length 1 and leads from the middle of the table to the cushion on
  // the +x side.
  Table({{0, {0, 0, 0}}}, 0.6, 0.8, 80.0);
  PlayTrackingLinesDraw();
  const auto cue = LinesOf(0);
  ASSERT_GE(cue.size(), 2u);
  ExpectJoined(cue);
  double maxX = 0.0;
  for (const RecordedLine& l : cue) maxX = std::max(maxX, l.to.x);
  EXPECT_NEAR(maxX, kTableSideLimit, 1e-6);  // the ball's centre at the cushion
  EXPECT_LT(cue.back().to.x, kTableSideLimit - 1.0);  // and back off it
}

TEST_F(TrackingLinesTest, StripedBallsAlternateTheirColours) {
  Table({{0, {0, 0, -20}}, {9, {0, 0, 10}}}, 0.0, 1.0, 200.0);
  TableBalls[9].alternateColour = 1;
  TableBalls[0].colourIndex = 0xE0;
  RefMatch.game.aim.cue.englishVertical = 0.5;  // the cue ball slides, in pieces
  PlayTrackingLinesDraw();
  const auto nine = LinesOf(9);
  ASSERT_FALSE(nine.empty());
  bool striped = false;
  // The high byte still has the ball's own colour, or LinesOf would not have found the line; 239
  // in the low byte marks the alternate pieces.
  for (const RecordedLine& l : nine) striped = striped || (l.pair & 0xFF) == 239;
  EXPECT_TRUE(striped);
  EXPECT_EQ(LinesOf(0).front().pair, 0xEFEFu);  // the cue ball: (239, 239)
}

TEST_F(TrackingLinesTest, NothingWhileAShotMovesOrOffTheGameThread) {
  Table({{0, {0, 0, -20}}, {1, {0, 0, 10}}}, 0.0, 1.0, 60.0);
  // Each condition is set alone and put back before the next, so every draw has just one reason to
  // stay silent.
  PhysShotBusy = true;
  PlayTrackingLinesDraw();
  PhysShotBusy = false;
  PlayControl.endOfShotStep = 3;  // the shot is being judged
  PlayTrackingLinesDraw();
  PlayControl.endOfShotStep = 4;
  AppShell.uiThread = std::this_thread::get_id();  // a repaint on the window's thread
  PlayTrackingLinesDraw();
  AppShell.uiThread = {};
  EXPECT_TRUE(Recorded().empty());
  // The other conditions are open again, so the switch alone must hold this draw back.
  PlayControl.trackingLines = 0;
  PlayTrackingLinesDraw();
  EXPECT_TRUE(Recorded().empty());
}

TEST_F(TrackingLinesTest, APreviewLeavesTheJudgingFlagsAndRefusesTheRewind) {
  Table({{0, {0, 0, -20}}, {1, {0, 0, 10}}}, 0.0, 1.0, 60.0);
  PlayControl.reshowing = 1;
  PlayControl.replayCount = 2;
  PlayTrackingLinesDraw();
  EXPECT_EQ(PlayControl.reshowing, 1);
  EXPECT_EQ(PlayControl.replayCount, 2);
  // The preview has run the physics without a shot to go back to, so the rewind answers 1, its
  // refusal.
  EXPECT_EQ(PhysShotControl(kShotRewind), 1);
}

TEST_F(TrackingLinesTest, AMovingMouseCutsTheBreakPreviewShort) {
  // The rack as it stands, broken hard.
  RefMatch.game.aim.cue.aimDir = {-(TableBalls[1].pos.x - TableBalls[0].pos.x), 0.0,
                                  -(TableBalls[1].pos.z - TableBalls[0].pos.z)};
  // The difference of two positions is not of unit length, which a direction has to be.
  VecNormalizeXZ(RefMatch.game.aim.cue.aimDir);
  PlayControl.storedForce = 400.0;
  PlayTrackingLinesDraw();
  const size_t whole = Recorded().size();
  const uint32_t steps = TrackingLines.steps;
  // The full preview must be well over the 20 steps expected below, or the cut would prove
  // nothing.
  ASSERT_GT(steps, 40u);
  Recorded().clear();
  // The motion is fed but not read, since no Pass runs in between, so it is still waiting when the
  // preview looks for it.
  Move(3, 0);
  PlayTrackingLinesDraw();
  EXPECT_EQ(TrackingLines.steps, 20u);
  EXPECT_LT(Recorded().size(), whole);
  EXPECT_FALSE(Recorded().empty());
}

}  // namespace
