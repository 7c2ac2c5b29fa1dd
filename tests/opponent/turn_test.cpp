// A computer turn run headless: begin, a trial on the live physics while the display shows the real table, and
// the finish that leaves the table, the physics and the match as they were.
#include "opponent/turn.h"

#include "app/game_loop.h"
#include "app/shell.h"
#include "display/hud.h"
#include "opponent/candidates.h"
#include "opponent/roster.h"
#include "opponent/rule_hooks.h"
#include "opponent/save_stack.h"
#include "opponent/shot_search.h"
#include "opponent/trial.h"
#include "physics/impact_sounds.h"
#include "physics/motion.h"
#include "physics/rand.h"
#include "physics/shot_runner.h"
#include "physics_snapshot.h"
#include "ui/dlg_call_shot.h"

#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>
#include <vector>

namespace {
class TurnTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const Vec3 v{0, 0, 80};
    ShotSetUp({{0, 0, -30, v, {-v.z, 0, v.x}}, {1, 0.5, 10, {}, {}}, {2, -3, 20, {}, {}}, {7, 8, -5, {}, {}}});
    ShotRun(6);  // a shot under way, so that every part of the physics state holds something
    PhysShot.eventBufSize = PhysSim.counter;
    TableBallsFromFrame(PhysKeyframe(PhysSim.currentSlot));
    RefMatch = RefereeMatch{};
    RefSetPlayMode(kRefVsComputer);
    RefMatch.computerPlayers = {1, 2};
    profiles.assign(2, COProfile{});
    profiles[0].name = "Vera";
    profiles[1].name = "Otto";
    CORoster.profiles = profiles.data();
    CORoster.count = 2;
  }
  void TearDown() override {
    COThink(kCOThinkFinish);
    CORoster = CORosterState{};
    COTurn.callShotWait = 0;
    GameLoopReset();
    AppShellReset();
    DlgCallShot.ball = -1;
    DlgCallShot.pocket = -1;
    COStack = COStackState{};
    RefMatch = RefereeMatch{};
    Random = RandomState{};
    PhysSound.mute = false;
  }
  std::vector<COProfile> profiles;
};

TEST_F(TurnTest, ATurnWithATrialLeavesEverythingAsItWas) {
  const PhysicsSnapshot before;
  static_assert(std::is_trivially_copyable_v<RefereeMatch>);
  RefereeMatch match;
  std::memcpy(&match, &RefMatch, sizeof match);

  EXPECT_EQ(COThink(kCOThinkBegin), 0);
  EXPECT_EQ(COThinking.thinking, 1u);
  EXPECT_TRUE(PhysMotion.skipOrientation);
  EXPECT_EQ(CORoster.current, &profiles[0]);
  EXPECT_EQ(COBallTable[7], (COVec{TableBalls[7].pos.x, TableBalls[7].pos.z}));

  // A trial, as the search runs them: the live physics and TableBalls are overwritten.
  COSearch.params.cueBallX = 0;
  COSearch.params.cueBallZ = -30;
  COSearch.params.aimZ = 1;
  COSearch.params.speed = 250;
  COSimulateCandidate();
  ASSERT_NE(PhysSim.simTime, before.sim.simTime);
  ASSERT_FALSE(SameBytes(TableBalls, before.balls));
  // Meanwhile a frame shows the real table.
  const std::array<TableBall, kBallCount> trial = TableBalls;
  ASSERT_EQ(COShowRealState(), 1);
  EXPECT_TRUE(SameBytes(TableBalls, before.balls));
  CORestoreThinkState();
  EXPECT_TRUE(SameBytes(TableBalls, trial));

  EXPECT_EQ(COThink(kCOThinkFinish), 0);
  before.ExpectUnchanged();
  EXPECT_EQ(std::memcmp(&match, &RefMatch, sizeof match), 0);
  EXPECT_EQ(COThinking.thinking, 0u);
  EXPECT_FALSE(PhysMotion.skipOrientation);
  EXPECT_TRUE(COStack.records.empty());
}

uint32_t OneIdeaAndNoFurtherPass(int32_t& pass) {
  COShotCandidate idea;
  idea.kind = 0;
  idea.objectBall = 7;
  COAddCandidate(idea);
  pass = kCONoFurtherPass;
  return 0;
}

// Thinking step by step until the search is done finishes the turn by itself, with the shot kept.
TEST_F(TurnTest, StepsUntilTheSearchIsDoneFinishTheTurn) {
  const PhysicsSnapshot before;
  COGenerators[RefMatch.gameType] = OneIdeaAndNoFurtherPass;
  COThink(kCOThinkBegin);
  int steps = 0, result = 0;
  while (!result && steps < 10) {
    result = COThink(kCOThinkStep);
    ++steps;
  }
  COGenerators[RefMatch.gameType] = COGeneratePass;
  EXPECT_NE(result, 0);
  EXPECT_EQ(steps, 4);  // init, the pass start, the idea, the finish
  EXPECT_EQ(COSearch.kept.objectBall, 7);
  EXPECT_EQ(CORules.ownPlayer, 0);
  EXPECT_EQ(COThinking.thinking, 0u);
  EXPECT_TRUE(COStack.records.empty());
  before.ExpectUnchanged();

  // In Rotation after a foul the same poor shot gives the table back to the opponent.
  RefMatch.gameType = kRefRotation;
  RefMatch.game.message = kRefMsgFoul;
  COGenerators[RefMatch.gameType] = OneIdeaAndNoFurtherPass;
  COThink(kCOThinkBegin);
  result = 0;
  for (steps = 0; !result && steps < 10; ++steps) result = COThink(kCOThinkStep);
  COGenerators[RefMatch.gameType] = COGeneratePass;
  EXPECT_EQ(result, 3);
}

// A whole turn on a 9-Ball table with one clear pot: thought out step by step to a kept shot that pots the 1,
// with the table, the keyframes in use, the scheduler, the aim and the save stack as they were.
TEST_F(TurnTest, AComputerTurnKeepsAShotThatPots) {
  RefMatch.gameType = kRefNineBall;
  for (TableBall& b : TableBalls) b.state = kBallOffTable;
  const auto put = [](int b, double x, double z) {
    TableBalls[b].pos = Vec3{x, 0.0, z};
    TableBalls[b].state = kBallStopped;
  };
  put(0, 6.0, 10.0);
  put(1, 14.0, 30.0);  // on the way from the cue ball to the +x +z corner, a little cut
  put(9, -12.0, -20.0);
  RefMatch.game.aim.cue.shotSpeed = 77.0;
  const PhysicsSnapshot before;
  const PlayAimBlock aim = RefMatch.game.aim;

  ASSERT_EQ(COThink(kCOThinkBegin), 0);
  int result = 0, steps = 0;
  while (!result && steps < 2000) {
    result = COThink(kCOThinkStep);
    ++steps;
    EXPECT_TRUE(SameBytes(RefMatch.game.aim, aim)) << "step " << steps;  // each step's trials leave the cue
  }
  ASSERT_EQ(result, 1);
  const COShotCandidate kept = COSearch.kept;
  EXPECT_EQ(kept.objectBall, 1);
  EXPECT_EQ(kept.pocket, 3);
  EXPECT_GT(COSearch.bestScore, 1.0);  // a pot
  before.ExpectUnchanged();
  EXPECT_TRUE(SameBytes(RefMatch.game.aim, aim));
  EXPECT_TRUE(COStack.records.empty());
  EXPECT_EQ(COThinking.thinking, 0u);

  // The kept stroke (without spreads, the error changes nothing) pots the 1 in that pocket.
  COCopyBallPositions();
  COSearch.current = kept;
  COSimulateCandidate();
  EXPECT_TRUE(COTrialOutcome.plannedBallMade);
  EXPECT_EQ(COTrialOutcome.pocketOf[1], 3);
  EXPECT_FALSE(COTrialOutcome.pocketedMask & 1u);
}

uint32_t OnlyAPoorIdea(int32_t& pass) {
  if (pass == kCOPushOutPass) return COGeneratePass(pass);
  return OneIdeaAndNoFurtherPass(pass);
}

// 9-Ball after the break with nothing better than a token score: the computer declares a push out and plays the
// best of its push-out rolls instead, with the table as it was.
TEST_F(TurnTest, NothingGoodAfterTheBreakIsPushedOut) {
  RefMatch.gameType = kRefNineBall;
  RefMatch.game.flags = kRefFlagPushOutAllowed;
  Hud.dirtyTop = 0;
  const PhysicsSnapshot before;
  COGenerators[kRefNineBall] = OnlyAPoorIdea;
  COThink(kCOThinkBegin);
  int result = 0;
  for (int steps = 0; !result && steps < 20; ++steps) result = COThink(kCOThinkStep);
  COGenerators[kRefNineBall] = COGeneratePass;
  EXPECT_EQ(result, 1);
  EXPECT_TRUE(RefMatch.game.flags & kRefFlagPushOut);
  EXPECT_EQ(COSearch.kept.kind, 13);
  EXPECT_EQ(COSearch.kept.extra, kCOIdeaSafety);
  EXPECT_GE(COSearch.bestScore, 0.02);  // a roll that scratches nothing
  EXPECT_EQ(Hud.dirtyTop, 1);
  before.ExpectUnchanged();
  EXPECT_TRUE(COStack.records.empty());
}

// One Pocket has no ideas to offer: its turn still ends, with no shot found, rather than searching forever.
TEST_F(TurnTest, AGameWithoutIdeasStillEndsItsTurn) {
  RefMatch.gameType = kRefOnePocket;
  COThink(kCOThinkBegin);
  int result = 0, steps = 0;
  for (; !result && steps < 10; ++steps) result = COThink(kCOThinkStep);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(steps, 3);  // init, the empty pass, the finish
  EXPECT_EQ(COSearch.kept.kind, kCONoKind);
  EXPECT_EQ(COThinking.thinking, 0u);
}

TEST_F(TurnTest, AFinishWithoutATurnAndABeginWithoutAProfileChangeNothing) {
  const PhysicsSnapshot before;
  EXPECT_EQ(COThink(kCOThinkFinish), 0);
  RefMatch.computerPlayers = {3, 0};  // no such profile
  EXPECT_EQ(COThink(kCOThinkBegin), 0);
  EXPECT_EQ(COThinking.thinking, 0u);
  EXPECT_TRUE(COStack.records.empty());
  EXPECT_FALSE(PhysMotion.skipOrientation);
  before.ExpectUnchanged();
}

TEST_F(TurnTest, TheDemonstrationsSecondComputerShootsForTheSecondPlayer) {
  RefMatch.bothComputers = 1;
  RefMatch.game.player = 1;
  COThink(kCOThinkBegin);
  EXPECT_EQ(CORoster.current, &profiles[1]);
  EXPECT_EQ(RefMatch.computerPlayers[0], 2);
  COThink(kCOThinkFinish);
  EXPECT_EQ(RefMatch.computerPlayers[0], 1);
}

// Rotation after a foul with the lowest ball behind the head string: the computer plays it spotted, and an
// abandoned turn gives the table back as it was.
TEST_F(TurnTest, RotationAfterAFoulSpotsTheLowestBallForTheTurnOnly) {
  RefMatch.gameType = kRefRotation;
  RefMatch.game.message = kRefMsgFoul;
  TableBalls[1].pos = Vec3{4, 0, -30};
  TableBalls[1].state = kBallStopped;
  const std::array<TableBall, kBallCount> before = TableBalls;
  COThink(kCOThinkBegin);
  EXPECT_GT(TableBalls[1].pos.z, -22.21875);
  EXPECT_EQ(COBallTable[1], (COVec{TableBalls[1].pos.x, TableBalls[1].pos.z}));
  COThink(kCOThinkFinish);
  EXPECT_TRUE(SameBytes(TableBalls, before));
}

// In remote play both sides must draw the same random numbers: a turn leaves the generator as it found it.
TEST_F(TurnTest, RemotePlayKeepsTheRandomGenerator) {
  RefMatch.playMode = kRefRemote;
  Random.state = 424242;
  const int expected = RandInt();
  Random.state = 424242;
  COThink(kCOThinkBegin);
  for (int i = 0; i < 5; ++i) RandInt();
  COThink(kCOThinkFinish);
  EXPECT_EQ(RandInt(), expected);
}

// The computer's call is announced on the display: its turn waits while the display is up and goes on once the
// game loop's timed close (at the deadline or on a key) has taken it down.
TEST_F(TurnTest, AnAnnouncedCallHoldsTheTurnUntilTheTimedClose) {
  DlgShowComputerCallShot(9, 1);
  COTurn.callShotWait = 1;
  for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(COThink(kCOThinkStep), 0) << "frame " << frame;
  EXPECT_EQ(COTurn.callShotWait, 1u);
  DlgCloseCallShot();
  EXPECT_EQ(COThink(kCOThinkStep), 1);
  EXPECT_EQ(COTurn.callShotWait, 0u);
  EXPECT_EQ(COThink(kCOThinkStep), 0) << "the close is reported once";
}

// With no call on the display the turn never waits: the first step reports the wait over.
TEST_F(TurnTest, NoCallShownNeverHoldsTheTurn) {
  ASSERT_EQ(GameLoop.timedCallShotOpen, 0u);
  COTurn.callShotWait = 1;
  EXPECT_EQ(COThink(kCOThinkStep), 1);
  EXPECT_EQ(COTurn.callShotWait, 0u);
}
}  // namespace
