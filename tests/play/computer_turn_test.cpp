// A match against the computer played through the game loop itself: the computer thinks a step a pass while the
// frames go on, strikes its kept stroke through the play-state machine, and the referee judges it.
#include "app/game_loop.h"
#include "app/messages.h"
#include "app/shell.h"
#include "opponent/computer_turn.h"
#include "opponent/roster.h"
#include "opponent/save_stack.h"
#include "opponent/turn.h"
#include "platform/message_queue.h"
#include "play/play_fixture.h"
#include "referee/spotting.h"

namespace {

constexpr uint16_t kChampion = 6;  // the built-in roster's strongest player

class ComputerTurnTest : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    QueueClear(AppShell.gameQueue);
    AppShell.gameThreadRunning = true;  // the posts of the referee and the person reach the loop
    GameLoopReset();
    COStack = COStackState{};
    COSearch = COSearchState{};
    COTurn = COTurnState{};
    CORoster = CORosterState{};
    COInstallBuiltInRoster();
    RefSetPlayMode(kRefVsComputer);
    RefMatch.computerPlayers = {kChampion, 0};
    GameLoop.playState = state;
    GameInitialised = 1;
  }
  void TearDown() override {
    if (COThinking.thinking) COThink(kCOThinkFinish);
    GameInitialised = 0;
    GameLoopReset();
    CORoster = CORosterState{};
    COStack = COStackState{};
    AppShell.gameThreadRunning = false;
    QueueClear(AppShell.gameQueue);
    PlayTest::TearDown();
  }
  static void LoopPass(uint32_t ms = 16) {
    FakeTimeAdvanceMs(ms);
    GameMainLoopPass();
  }
  static bool AtRest() {
    return PhysShot.mode == kShotIdle && !GameLoop.endOfShotPending && PlayControl.endOfShotStep == 4;
  }
  static void ComputerToShoot() {
    RefMatch.game.player = 1;
    RefMatch.game.breaker = 1;
    GameLoop.playState = PS_AIM_ENTER;
  }
  // Passes until a computer stroke starts; the passes it thought for, or -1 when none started.
  static int UntilComputerStrikes(int limit = 3000) {
    for (int pass = 0; pass < limit; ++pass) {
      LoopPass();
      if (PhysShot.mode != kShotIdle) return pass;
    }
    return -1;
  }
};

TEST_F(ComputerTurnTest, TheComputerPlaysItsTurnsThroughTheGameLoop) {
  ComputerToShoot();
  int computerShots = 0, pots = 0, thinkingFrames = 0;
  bool passed = false;
  for (int pass = 0; pass < 200000 && RefMatch.game.games[0] + RefMatch.game.games[1] == 0; ++pass) {
    const bool thinking = COThinking.thinking != 0;
    const auto before = Positions();
    LoopPass();
    if (thinking && COThinking.thinking) {
      // Frames drawn while it thinks show the real table, not its trials.
      ++thinkingFrames;
      ASSERT_EQ(Positions(), before);
      ASSERT_EQ(GameLoop.playState, PS_VIEW);
    }
    if (PhysShot.mode != kShotIdle) {  // the person never strikes
      ++computerShots;
      ASSERT_EQ(RefMatch.game.player, 1);
      ASSERT_FALSE(PlayControl.computerShotPending);
      ASSERT_EQ(GameLoop.playState, PS_BALLS_MOVING);
      for (int i = 0; i < 20000 && !AtRest(); ++i) LoopPass();
      ASSERT_TRUE(AtRest());
      for (int b = 1; b < kBallCount; ++b) pots += RefShot.outcome.pockets[b] != kRefNone;
    }
    // The person passes every turn, so the computer plays the game out.
    const bool personToShoot = AtRest() && RefMatch.game.player == 0;
    if (personToShoot && !passed) AppPostGameMessage(GM_CHANGE_TURN, 0, 0);
    passed = personToShoot;
    ASSERT_LT(computerShots, 150);
  }
  EXPECT_EQ(RefMatch.game.games[0] + RefMatch.game.games[1], 1);
  EXPECT_GT(computerShots, 1);
  EXPECT_GT(pots, 0);
  EXPECT_GT(thinkingFrames, 0);
  EXPECT_TRUE(COStack.records.empty());
}

TEST_F(ComputerTurnTest, WithBallInHandTheStrokeIsPlayedFromTheComputersPlacement) {
  for (TableBall& b : TableBalls) b.state = kBallOffTable;
  const auto put = [](int b, double x, double z) {
    TableBalls[b].pos = Vec3{x, 0.0, z};
    TableBalls[b].state = kBallStopped;
  };
  put(0, -18.0, -40.0);
  put(1, 14.0, 30.0);
  put(9, -12.0, 20.0);
  RefMatch.game.flags = kRefFlagBallInHand;
  ComputerToShoot();
  ASSERT_GE(UntilComputerStrikes(), 1);
  const COShotParams& kept = COSearch.params;
  EXPECT_EQ(RefMatch.snapshotBalls[0].pos, (Vec3{kept.cueBallX, 0.0, kept.cueBallZ}));
  EXPECT_NE(RefMatch.snapshotBalls[0].pos, (Vec3{-18.0, 0.0, -40.0}));
  EXPECT_DOUBLE_EQ(RefMatch.snapshot.aim.cue.shotSpeed, kept.speed);
}

TEST_F(ComputerTurnTest, ACueBallPlacedWhileItThinksStaysAndTheComputerThinksAfresh) {
  TableBalls[0].pos = Vec3{10.0, 0.0, 10.0};
  ComputerToShoot();
  RefMatch.game.flags = 0;  // not the break, so the turn is searched over passes
  for (int i = 0; i < 10 && !COThinking.thinking; ++i) LoopPass();
  ASSERT_TRUE(COThinking.thinking);
  ASSERT_TRUE(PlayControl.computerShotPending);
  auto expected = Positions();
  expected[0] = Vec3{0.0, 0.0, kRefKitchenStartZ};
  AppPostGameMessage(GM_CUE_BALL_IN_KITCHEN, 0, 0);
  LoopPass();
  EXPECT_EQ(Positions(), expected) << "the placed cue ball, not the table as the turn began";
  ASSERT_GE(UntilComputerStrikes(), 0);
  EXPECT_NE(RefMatch.snapshotBalls[0].pos, (Vec3{10.0, 0.0, 10.0}));
  for (int b = 1; b < kBallCount; ++b) EXPECT_EQ(RefMatch.snapshotBalls[b].pos, expected[b]) << b;
}

TEST_F(ComputerTurnTest, AReplayOrTakeBackStopsTheThinkingWithTheTableAsItWas) {
  for (uint32_t stop : {PS_UNDO_ENTER, PS_REPLAY_ENTER}) {
    ComputerToShoot();
    RefMatch.game.flags = 0;
    for (int i = 0; i < 10 && !COThinking.thinking; ++i) LoopPass();
    ASSERT_TRUE(COThinking.thinking) << stop;
    const auto real = Positions();
    GameLoop.playState = stop;
    LoopPass();
    EXPECT_FALSE(COThinking.thinking) << stop;
    EXPECT_FALSE(PlayControl.computerShotPending) << stop;
    EXPECT_TRUE(COStack.records.empty()) << stop;
    EXPECT_EQ(Positions(), real) << stop;
    for (int i = 0; i < 400 && !AtRest(); ++i) LoopPass();
  }
}

}  // namespace
