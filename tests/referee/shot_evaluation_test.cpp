/*
 * Sets up short shots by hand and checks how the referee judges the call, ball in hand and the
 * decision to post. Some tests run the whole of RefEvaluateShot; others set the state and ask
 * RefCalledShotMade or RefRequestDecision directly, so that one rule is seen without the rest. The
 * state is global, so the table-driven cases begin with Fresh and Match, and contacts and pots are
 * entered after StartShot.
 */
#include "scenario.h"

#include "referee/decisions.h"

using ShotEvaluationTest = ScenarioTest;

// Ball 1 is hit and reaches a rail, so the scratch is the one fault in the shot. The cue ball must
// already lie at its kitchen start when the evaluation returns.
TEST_F(ShotEvaluationTest, AScratchGivesBallInHandInAnyRefereedMode) {
  for (RefPlayMode mode : {kRefTwoPlayers, kRefVsComputer, kRefPracticeAlone, kRefSharkSkinsPlay}) {
    Fresh();
    Match(kRefFourBallDemo, mode);  // no rules of its own
    SetTable({1});
    StartShot(0);
    Hit(1, {1});
    Scratch();
    RefEvaluateShot();
    EXPECT_EQ(RefMatch.game.flags, kRefFlagBallInHand) << mode;
    EXPECT_EQ(TableBalls[0].pos, (Vec3{0.0, 0.0, -33.328125})) << mode;
  }
}

// Ball and pocket must both match: 5 called for pocket 2 but dropped in 3 fails, yet the same drop
// counts on a break. Ask before RefEvaluateShot, which clears the call.
TEST_F(ShotEvaluationTest, CalledShot) {
  struct Case {
    const char* name;
    uint8_t flags;
    uint8_t ball, pocket;
    int pottedIn;
    bool made;
  };
  const Case cases[] = {
      {"no call", 0, kRefNone, kRefNone, 3, true},
      {"called ball in the called pocket", 0, 5, 2, 2, true},
      {"called ball in another pocket", 0, 5, 2, 3, false},
      {"on the break nothing needs calling", kRefFlagBreak, 5, 2, 3, true},
  };
  for (const Case& c : cases) {
    Fresh();
    Match(kRefNineBall);
    SetTable({5});
    StartShot(c.flags);
    RefMatch.game.calledBall = c.ball;
    RefMatch.game.calledPocket = c.pocket;
    Pot(5, c.pottedIn);
    EXPECT_EQ(RefCalledShotMade(), c.made) << c.name;
  }
}

// The kind decides which field is compared. Kind 6 looks at objectBall and kind 9 at secondBall,
// while kind 11 takes secondBall unless it is 0 and then objectBall, so {11, 5, 7} fails with ball
// 5 down. Kinds 3, 12 and 19 accept the pot although neither field names ball 5.
TEST_F(ShotEvaluationTest, TheComputersCallIsItsKeptShot) {
  struct Case {
    uint8_t kind, objectBall, secondBall;
    bool made;
  };
  // Ball 5 dropped into pocket 2.
  const Case cases[] = {
      {3, 7, 0, true},  {6, 5, 0, true},   {6, 7, 0, false}, {9, 7, 5, true},  {9, 5, 7, false},
      {11, 5, 0, true}, {11, 7, 5, true},  {11, 5, 7, false}, {12, 7, 7, true}, {16, 5, 0, true},
      {19, 7, 7, true},
  };
  for (const Case& c : cases) {
    Fresh();
    Match(kRefNineBall, kRefVsComputer);
    RefMatch.game.player = 1;
    SetTable({5, 7});
    StartShot(0);
    RefShot.computerCall = {c.kind, 2, c.objectBall, c.secondBall};
    Pot(5, 2);
    EXPECT_EQ(RefCalledShotMade(), c.made) << "kind " << int(c.kind);
  }
}

TEST_F(ShotEvaluationTest, TheCallIsClearedAfterEveryShot) {
  Match(kRefNineBall);
  SetTable({1, 9});
  StartShot(0);
  RefMatch.game.calledBall = 9;
  RefMatch.game.calledPocket = 4;
  Hit(1, {1});
  RefEvaluateShot();
  EXPECT_EQ(RefMatch.game.calledBall, kRefNone);
  EXPECT_EQ(RefMatch.game.calledPocket, kRefNone);
}

TEST_F(ShotEvaluationTest, TheReplayedLiveShotMarkIsLoweredUnlessReplaying) {
  Match(kRefNineBall);
  // There is no Fresh between rounds, so both PlayerStats fields are set again before the shot.
  for (int replayCount : {0, 1, 2}) {
    SetTable({1, 9});
    PlayerStats.replayCount = replayCount;
    PlayerStats.replayedLiveShot = true;
    StartShot(0);
    Hit(1, {1});
    RefEvaluateShot();
    EXPECT_EQ(PlayerStats.replayedLiveShot, replayCount == 2) << replayCount;
  }
}

// Order matters where several conditions hold: rotation with 0x46 and message 3 posts 107, not the
// foul's 111, and 8-ball with 0x70 posts 103 where 0x60 gives 106.
TEST_F(ShotEvaluationTest, Decisions) {
  struct Case {
    const char* name;
    RefGameType type;
    RefPlayMode mode;
    int player;
    uint8_t flags, message;
    bool scratch, bothComputers;
    int expected;
  };
  const Case cases[] = {
      {"straight pool bad break", kRefStraightPool, kRefTwoPlayers, 0, 0x40, 3, false, false, 110},
      {"8 on the break first", kRefEightBall, kRefTwoPlayers, 0, 0x70, 0, false, false, 103},
      {"8-ball illegal break", kRefEightBall, kRefTwoPlayers, 0, 0x60, 0, false, false, 106},
      {"8-ball off the table on the break", kRefEightBall, kRefTwoPlayers, 0, 0x20, 0, false, false, 105},
      {"Pub foul", kRefEightBall, kRefTwoPlayers, 0, 0x80, 3, false, false, 109},
      {"Pub foul after a scratch", kRefEightBall, kRefTwoPlayers, 0, 0x86, 3, true, false, 0},
      {"Pub foul before a break", kRefEightBall, kRefTwoPlayers, 0, 0x81, 3, false, false, 0},
      {"Pub foul, the computer to shoot", kRefEightBall, kRefVsComputer, 1, 0x80, 3, false, false, 0},
      {"rotation illegal break before the foul", kRefRotation, kRefTwoPlayers, 1, 0x46, 3, false, false, 107},
      {"rotation foul", kRefRotation, kRefTwoPlayers, 1, 0, 3, false, false, 111},
      {"rotation foul between computers", kRefRotation, kRefVsComputer, 0, 0, 3, false, true, 0},
      {"10-ball illegal break", kRefTenBall, kRefTwoPlayers, 1, 0x4e, 3, false, false, 107},
      {"6-ball illegal break", kRefSixBall, kRefTwoPlayers, 1, 0x4e, 3, false, false, 107},
      {"bank pool illegal break", kRefBankPool, kRefTwoPlayers, 1, 0x46, 3, false, false, 107},
      {"9-ball has no break decision", kRefNineBall, kRefTwoPlayers, 1, 0x4e, 3, false, false, 0},
      {"nothing for the remote side", kRefTenBall, kRefRemote, 1, 0x4e, 3, false, false, 0},
  };
  for (const Case& c : cases) {
    Fresh();
    Match(c.type, c.mode);
    RefMatch.bothComputers = c.bothComputers;
    RefMatch.game.player = static_cast<int8_t>(c.player);
    RefMatch.game.flags = c.flags;
    RefMatch.game.message = c.message;
    RefShot.outcome.scratch = c.scratch;
    EXPECT_EQ(RefRequestDecision(), c.expected) << c.name;
    std::vector<int> posted;
    // With 0 expected the list stays empty, so a stray post fails the case too.
    if (c.expected) posted.push_back(c.expected);
    EXPECT_EQ(PostedCommands(), posted) << c.name;
  }
}
