/*
 * Checks the match state around a shot: the values RefInitDefaults sets, what RefRestoreSnapshot
 * brings back, and what RefEvaluateShot leaves when there is no referee. The tests work on shared
 * globals such as RefMatch and TableBalls. A shot runs as Match, SetTable, StartShot, outcome
 * helpers, RefEvaluateShot; outcomes follow StartShot because it resets the shot state.
 */
#include "referee_fixture.h"

using MatchStateTest = RefereeTest;

TEST_F(MatchStateTest, DefaultsAtGameStart) {
  // The fixture has just replaced this state, so non-default values are planted to show that
  // RefInitDefaults overwrites them.
  RefMatch.game.scores = {7, 3};
  RefMatch.game.calledBall = 4;
  RefRacks.rackMade = 1;
  RefInitDefaults();
  const RefGameState& g = RefMatch.game;
  EXPECT_EQ(RefMatch.playMode, kRefPracticeAlone);
  EXPECT_EQ(RefMatch.gameType, kRefNineBall);
  EXPECT_EQ(g.player, 0);
  EXPECT_EQ(g.race, 5);
  EXPECT_EQ(g.pointsTarget, 50);
  EXPECT_EQ(g.scores[0], 0);
  EXPECT_EQ(g.scores[1], 0);
  EXPECT_EQ(g.calledBall, kRefNone);
  EXPECT_EQ(g.calledPocket, kRefNone);
  EXPECT_EQ(RefMatch.computerPlayers[0], 1);
  EXPECT_EQ(RefRacks.rackMade, 0);
  EXPECT_EQ(PlayerStats.playMode, kRefPracticeAlone);
}

TEST_F(MatchStateTest, TakeBackRestoresTheMatchAndTheBallsButNotTheStatistics) {
  Match(kRefNineBall);
  SetTable({1, 2, 9});
  StartShot(kRefFlagPushOutAllowed);
  RefMatch.game.aim.cue.shotSpeed = 120.0;
  // StartShot saved a snapshot before the speed was set; saving again puts 120.0 into the one
  // restored below.
  RefSaveSnapshot();
  Hit(1, {0, 1});
  Pot(2);
  Scratch();
  RefEvaluateShot();
  ASSERT_EQ(RefMatch.game.message, kRefMsgFoul);
  ASSERT_EQ(RefMatch.game.player, 1);
  PlayerGameStats recorded = Stats(0, kRefNineBall);
  ASSERT_EQ(recorded.fouls, 1);

  RefRestoreSnapshot();
  EXPECT_EQ(RefMatch.game.message, kRefMsgNone);
  EXPECT_EQ(RefMatch.game.flags, kRefFlagPushOutAllowed);
  EXPECT_EQ(RefMatch.game.player, 0);
  EXPECT_EQ(RefMatch.game.fouls[0], 0);
  EXPECT_EQ(RefMatch.game.aim.cue.shotSpeed, 120.0);
  EXPECT_TRUE(OnTable(2));
  EXPECT_EQ(TableBalls[0].pos, (Vec3{10.0, 0.0, -30.0}));
  EXPECT_TRUE(SceneFrame.fullRedraw);
  EXPECT_EQ(Stats(0, kRefNineBall), recorded);
}

TEST_F(MatchStateTest, WithoutARefereeAShotLeavesNoVerdict) {
  Match(kRefNineBall, kRefNoReferee);
  SetTable({1, 2, 9});
  StartShot(kRefFlagBreak);
  RefMatch.game.calledBall = 2;
  RefMatch.game.calledPocket = 1;
  Hit(2);
  Pot(9);
  Scratch();
  RefEvaluateShot();
  EXPECT_EQ(RefMatch.game.message, 0);
  EXPECT_EQ(RefMatch.game.reason, 0);
  EXPECT_EQ(RefMatch.game.flags, 0);
  EXPECT_EQ(RefMatch.game.player, 0);
  EXPECT_EQ(RefMatch.game.calledBall, kRefNone);
  EXPECT_EQ(RefMatch.game.calledPocket, kRefNone);
  EXPECT_TRUE(PostedCommands().empty());
  // Shot, scratch and foul all stay out of the statistics here.
  EXPECT_EQ(Stats(0, kRefNineBall), PlayerGameStats{1000});
}
