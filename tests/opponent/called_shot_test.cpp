// What follows the computer's choice: a push out passed back, the announced call (which is the call judged) and
// the Rotation spot.
#include "opponent/called_shot.h"

#include "app/game_loop.h"
#include "app/messages.h"
#include "app/shell.h"
#include "opponent/candidates.h"
#include "opponent/rule_hooks.h"
#include "opponent/turn.h"
#include "platform/message_queue.h"
#include "referee/match_state.h"
#include "referee/shot_recorder.h"
#include "ui/dlg_call_shot.h"

#include <gtest/gtest.h>

namespace {
class CalledShotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AppShellReset();
    GameLoopReset();
    RefMatch = RefereeMatch{};
    RefShot = RefShotState{};
    RefSetPlayMode(kRefVsComputer);
    RefMatch.game.player = 1;
    COSearch = COSearchState{};
    CORules = CORuleState{};
    COTurn.callShotWait = 0;
    TableBalls = {};
    for (int b = 0; b < kBallCount; ++b) Put(b, (b % 4) * 8.0 - 12.0, (b / 4) * 8.0 - 12.0);
  }
  void TearDown() override {
    AppShellReset();
    GameLoopReset();
    DlgCallShot.ball = -1;
    DlgCallShot.pocket = -1;
    COTurn.callShotWait = 0;
    RefMatch = RefereeMatch{};
    RefShot = RefShotState{};
    COSearch = COSearchState{};
    CORules = CORuleState{};
  }
  static void Put(int b, double x, double z) {
    TableBalls[b].pos = Vec3{x, 0.0, z};
    TableBalls[b].state = kBallStopped;
  }
  static void Best(int kind, int ball, int second, int pocket, double score) {
    COShotCandidate& c = COSearch.best;
    c = COShotCandidate{};
    c.kind = static_cast<int8_t>(kind);
    c.objectBall = static_cast<int8_t>(ball);
    c.secondBall = static_cast<int8_t>(second);
    c.pocket = static_cast<int8_t>(pocket);
    COSearch.kept = c;
    COSearch.bestScore = score;
  }
  static bool Announced(int ball, int pocket) {
    return COTurn.callShotWait == 1 && GameLoop.timedCallShotOpen && DlgCallShot.ball == ball &&
           DlgCallShot.pocket == pocket && RefMatch.game.calledBall == ball && RefMatch.game.calledPocket == pocket;
  }
  static bool NothingAnnounced() { return COTurn.callShotWait == 0 && !GameLoop.timedCallShotOpen; }
};

// A played push out: nothing worth shooting passes it back to the one who pushed.
TEST_F(CalledShotTest, APlayedPushOutIsPassedBackWhenNothingIsGood) {
  AppShell.gameThreadRunning = true;
  RefMatch.gameType = kRefNineBall;
  RefMatch.game.flags = kRefFlagPushOutPlayed;
  Best(7, 1, 0, 3, 0.05);
  EXPECT_EQ(COCallShotFollowUp(1, false), 2);
  QueueMessage m;
  ASSERT_TRUE(QueuePeek(AppShell.gameQueue, &m, true));
  EXPECT_EQ(m.message, static_cast<uint32_t>(GM_CHANGE_TURN));
  Best(7, 1, 0, 3, 0.5);
  EXPECT_EQ(COCallShotFollowUp(1, false), 1);
  // The computer's own push out is settled: it shoots.
  Best(13, 1, 0, 0, 0.05);
  EXPECT_EQ(COCallShotFollowUp(1, true), 1);
  EXPECT_FALSE(QueuePeek(AppShell.gameQueue, &m, true));
}

// Straight Pool: the ball announced is the ball judged, for every kind that calls one.
TEST_F(CalledShotTest, StraightPoolAnnouncesTheBallTheRefereeJudges) {
  RefMatch.gameType = kRefStraightPool;
  CORuleSetup();
  struct Case {
    int kind, ball, second, pocket;
    int called;  // -1: no call
  };
  const Case cases[] = {
      {2, 5, 0, 1, -1},  {8, 5, 7, 2, 7},  {11, 5, 6, 4, 6},  {11, 5, 0, 4, 5}, {7, 3, 0, 0, 3},
      {13, 3, 0, 5, 3},  {16, 4, 0, 3, 4}, {19, 4, 0, 3, -1}, {12, 4, 0, 1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    GameLoopReset();
    COTurn.callShotWait = 0;
    RefMatch.game.calledBall = RefMatch.game.calledPocket = kRefNone;
    Best(c.kind, c.ball, c.second, c.pocket, 1.2);
    const int result = COCallShotFollowUp(1, false);
    if (c.called < 0) {
      EXPECT_EQ(result, 1);
      EXPECT_TRUE(NothingAnnounced());
    } else {
      EXPECT_EQ(result, 0);
      EXPECT_TRUE(Announced(c.called, c.pocket));
    }
    const RefComputerCall& judged = RefShot.computerCall;
    EXPECT_EQ(judged.kind, c.kind);
    EXPECT_EQ(judged.objectBall, c.ball);
    EXPECT_EQ(judged.secondBall, c.second);
    EXPECT_EQ(judged.pocket, c.pocket);
  }
  // A safety on a planned line calls nothing.
  GameLoopReset();
  COTurn.callShotWait = 0;
  Best(13, 3, 0, 0, 0.2);
  COSearch.best.extra = kCOIdeaSafety;
  EXPECT_EQ(COCallShotFollowUp(1, false), 1);
  EXPECT_TRUE(NothingAnnounced());
}

// 8-Ball on the 8: the call names the ball that must drop, a combination's second ball; nothing found, no call.
TEST_F(CalledShotTest, EightBallOnTheEightCallsTheBallThatMustDrop) {
  RefMatch.gameType = kRefEightBall;
  for (int b = 1; b < kBallCount; ++b) {
    if (b != 8 && b != 3) TableBalls[b].state = kBallOffTable;
  }
  RefMatch.game.group = 1;  // player 0 has the solids; the shooter, player 1, the stripes: all gone
  Best(8, 3, 8, 2, 1.5);
  EXPECT_EQ(COCallShotFollowUp(1, false), 0);
  EXPECT_TRUE(Announced(8, 2));
  GameLoopReset();
  COTurn.callShotWait = 0;
  Best(kCONoKind, 0, 0, 0, 0.0);
  EXPECT_EQ(COCallShotFollowUp(1, false), 1);
  EXPECT_TRUE(NothingAnnounced());
}

TEST_F(CalledShotTest, RotationAfterAFoulSpotsTheLowestBallOnlyForAGoodShot) {
  RefMatch.gameType = kRefRotation;
  RefMatch.game.message = kRefMsgFoul;
  for (double score : {0.09, 0.1}) {
    SCOPED_TRACE(score);
    Put(1, 4.0, -30.0);
    Best(7, 1, 0, 3, score);
    EXPECT_EQ(COCallShotFollowUp(1, false), 1);
    EXPECT_EQ(TableBalls[1].pos.z > -22.21875, score >= 0.1);
  }
}
}  // namespace
