/*
 * Plays shots under the rules of 9-ball, 10-ball, 6-ball and 3-ball and checks the verdict, the
 * next shooter, the flags and the balls left on the table. Most tests are tables of rows handed to
 * PlayAll, where a row pairs the situation and outcome of one shot with the state expected after
 * evaluation. The last two tests cover a computer opponent and the players' statistics, which live
 * in the player database and so build up from one shot to the next within a test.
 */
#include "scenario.h"

using NineBallFamilyTest = ScenarioTest;

constexpr uint8_t kBreak = kRefFlagsBreakInKitchen;
// Same value as kBreak but used as an expected result: once a game is decided the flags already
// describe a new rack, so the next shot is a break from the kitchen.
constexpr uint8_t kGameOverRack = kRefFlagsBreakInKitchen;

// Several rows break more than one rule at once to fix which reason is reported. The wrong first
// ball (7) outranks a scratch (13), and a scratch outranks both a ball off the table (14) and no
// ball hit (12). With 1, 4 and 9 on the table, hitting the 4 first, driving it off and scratching
// gives 7; hitting the 1 first with the same two faults gives 13.
TEST_F(NineBallFamilyTest, NineBall) {
  // The 9 returns to the table whenever it goes down or off without winning, while other balls
  // stay off even after a foul. A push out is judged more mildly: no first ball or rail is needed,
  // and pocketing 5 and 9 just passes the turn with message 7, but a scratch or a ball off the
  // table is still a foul. Fouls add up across shots: from 2, one more loses the game and gives
  // {0, 1}, while a legal pot takes the count back to 0.
  PlayAll({
      {.name = "break pockets a ball: the breaker stays, push out allowed", .type = kRefNineBall, .flags = kBreak,
       .table = {1, 2, 3, 4, 9}, .first = 1, .rails = {0, 1}, .pots = {4},
       .player = 0, .flagsAfter = kRefFlagPushOutAllowed, .staysOff = {4}},
      {.name = "the 9 on the break wins", .type = kRefNineBall, .flags = kBreak, .table = {1, 2, 3, 9}, .first = 1,
       .pots = {9}, .player = 0, .message = 1, .reason = 1, .flagsAfter = kGameOverRack, .games = {1, 0}},
      {.name = "a legal break that pockets nothing passes with push out allowed", .type = kRefNineBall,
       .flags = kBreak, .table = {1, 2, 3, 9}, .first = 1, .rails = {0, 2, 3}, .player = 1,
       .flagsAfter = kRefFlagPushOutAllowed},
      {.name = "a break that scratches gives ball in hand, no push out", .type = kRefNineBall, .flags = kBreak,
       .table = {1, 2, 3, 9}, .first = 1, .rails = {1}, .scratch = true, .player = 1, .message = 3, .reason = 13,
       .flagsAfter = kRefFlagBallInHand, .fouls = 1},
      {.name = "push out: the 9 comes back, the 5 stays down", .type = kRefNineBall, .flags = kRefFlagPushOut,
       .table = {1, 5, 9}, .pots = {5, 9}, .player = 1, .message = 7, .flagsAfter = kRefFlagPushOutPlayed,
       .backOn = {9}, .staysOff = {5}},
      {.name = "a scratch on a push out is a foul", .type = kRefNineBall, .flags = kRefFlagPushOut,
       .table = {1, 9}, .first = 1, .rails = {1}, .scratch = true, .foulsBefore = 1, .player = 1, .message = 3,
       .reason = 13, .flagsAfter = kRefFlagBallInHand, .fouls = 2},
      {.name = "a ball off the table on a push out is a foul", .type = kRefNineBall, .flags = kRefFlagPushOut,
       .table = {1, 4, 9}, .first = 1, .rails = {1}, .offs = {4}, .player = 1, .message = 3, .reason = 14,
       .flagsAfter = kRefFlagBallInHand, .fouls = 1, .staysOff = {4}},
      {.name = "pocketing after hitting a higher ball first", .type = kRefNineBall, .flags = 0,
       .table = {2, 5, 9}, .first = 5, .pots = {5}, .player = 1, .message = 3, .reason = 7,
       .flagsAfter = kRefFlagBallInHand, .fouls = 1, .staysOff = {5}},
      {.name = "the 9 in a combination wins", .type = kRefNineBall, .flags = 0, .table = {3, 9}, .first = 3,
       .pots = {9}, .player = 0, .message = 1, .reason = 1, .flagsAfter = kGameOverRack, .games = {1, 0}},
      {.name = "the 9 pocketed with a scratch is spotted", .type = kRefNineBall, .flags = 0, .table = {1, 9},
       .first = 1, .pots = {9}, .scratch = true, .player = 1, .message = 3, .reason = 13,
       .flagsAfter = kRefFlagBallInHand, .fouls = 1, .backOn = {9}},
      {.name = "the 9 off the table is spotted at once", .type = kRefNineBall, .flags = 0, .table = {1, 4, 9},
       .first = 1, .pots = {4}, .offs = {9}, .player = 1, .message = 3, .reason = 14,
       .flagsAfter = kRefFlagBallInHand, .fouls = 1, .backOn = {9}, .staysOff = {4}},
      {.name = "another ball off the table stays off", .type = kRefNineBall, .flags = 0, .table = {1, 6, 9},
       .first = 1, .rails = {1}, .offs = {6}, .player = 1, .message = 3, .reason = 14,
       .flagsAfter = kRefFlagBallInHand, .fouls = 1, .staysOff = {6}},
      {.name = "no rail after the contact", .type = kRefNineBall, .flags = 0, .table = {1, 9}, .first = 1,
       .player = 1, .message = 3, .reason = 8, .flagsAfter = kRefFlagBallInHand, .fouls = 1},
      {.name = "no ball hit", .type = kRefNineBall, .flags = 0, .table = {1, 9}, .rails = {0}, .player = 1,
       .message = 3, .reason = 12, .flagsAfter = kRefFlagBallInHand, .fouls = 1},
      {.name = "no ball hit and a scratch", .type = kRefNineBall, .flags = 0, .table = {1, 9}, .scratch = true,
       .player = 1, .message = 3, .reason = 13, .flagsAfter = kRefFlagBallInHand, .fouls = 1},
      {.name = "9-ball: scratch comes before a ball off the table", .type = kRefNineBall, .flags = 0,
       .table = {1, 4, 9}, .first = 1, .rails = {1}, .offs = {4}, .scratch = true, .player = 1, .message = 3,
       .reason = 13, .flagsAfter = kRefFlagBallInHand, .fouls = 1},
      {.name = "the wrong first ball comes before everything", .type = kRefNineBall, .flags = 0,
       .table = {1, 4, 9}, .first = 4, .offs = {4}, .scratch = true, .player = 1, .message = 3, .reason = 7,
       .flagsAfter = kRefFlagBallInHand, .fouls = 1},
      {.name = "the third foul loses the game", .type = kRefNineBall, .flags = 0, .table = {1, 9}, .first = 9,
       .rails = {9}, .foulsBefore = 2, .player = 1, .message = 1, .reason = 3, .flagsAfter = kGameOverRack,
       .games = {0, 1}},
      {.name = "a legal pot keeps the shooter and clears the fouls", .type = kRefNineBall, .flags = 0,
       .table = {1, 9}, .first = 1, .pots = {1}, .foulsBefore = 2, .player = 0, .fouls = 0},
  });
}

// The illegal break test counts object balls at a rail and leaves out the cue ball, index 0. Rails
// {0, 1, 2, 3} therefore give three, one short of four, and reason 15 with command 107 posted; {1,
// 2, 3, 4} passes. Pocketing the 10 on the break wins although fewer than four balls reached a
// rail. The last row runs 9-ball with the cue ball alone at a rail, to show that the test does not
// apply there.
TEST_F(NineBallFamilyTest, TenBallAndSixBall) {
  // In 10-ball a ball off the table is looked at before a missing rail: first ball 1, the 4 off
  // and no rail gives 14, not 8. The scratch row supplies a rail and keeps the balls on the table
  // so that nothing else can be reported ahead of 13.
  PlayAll({
      {.name = "10-ball: fewer than four object balls at a rail on the break", .type = kRefTenBall,
       .flags = kBreak, .table = {1, 2, 3, 4, 10}, .first = 1, .rails = {0, 1, 2, 3}, .player = 1, .message = 3,
       .reason = 15, .flagsAfter = 0x4e, .fouls = 1, .decision = 107},
      {.name = "10-ball: four object balls at a rail is a legal break", .type = kRefTenBall, .flags = kBreak,
       .table = {1, 2, 3, 4, 10}, .first = 1, .rails = {1, 2, 3, 4}, .player = 1,
       .flagsAfter = kRefFlagPushOutAllowed},
      {.name = "10-ball: the 10 on the break wins", .type = kRefTenBall, .flags = kBreak, .table = {1, 2, 10},
       .first = 1, .pots = {10}, .player = 0, .message = 1, .reason = 1, .flagsAfter = kGameOverRack,
       .games = {1, 0}},
      {.name = "10-ball: a ball off the table comes before a missing rail", .type = kRefTenBall, .flags = 0,
       .table = {1, 4, 10}, .first = 1, .offs = {4}, .player = 1, .message = 3, .reason = 14,
       .flagsAfter = kRefFlagBallInHand, .fouls = 1},
      {.name = "10-ball: with a rail and no ball off, the scratch is last", .type = kRefTenBall, .flags = 0,
       .table = {1, 3, 10}, .first = 1, .rails = {3}, .scratch = true, .player = 1, .message = 3, .reason = 13,
       .flagsAfter = kRefFlagBallInHand, .fouls = 1},
      {.name = "10-ball: the 10 on a foul is spotted", .type = kRefTenBall, .flags = 0, .table = {2, 10},
       .first = 10, .pots = {10}, .player = 1, .message = 3, .reason = 7, .flagsAfter = kRefFlagBallInHand,
       .fouls = 1, .backOn = {10}},
      {.name = "6-ball: the illegal break test", .type = kRefSixBall, .flags = kBreak, .table = {1, 2, 3, 6},
       .first = 1, .rails = {1, 2}, .player = 1, .message = 3, .reason = 15, .flagsAfter = 0x4e, .fouls = 1,
       .decision = 107},
      {.name = "6-ball: the 6 wins", .type = kRefSixBall, .flags = 0, .table = {2, 6}, .first = 2, .pots = {2, 6},
       .player = 0, .message = 1, .reason = 1, .flagsAfter = kGameOverRack, .games = {1, 0}},
      {.name = "9-ball has no illegal break", .type = kRefNineBall, .flags = kBreak, .table = {1, 2, 9},
       .first = 1, .rails = {0}, .player = 1, .flagsAfter = kRefFlagPushOutAllowed},
  });
}

// No single ball decides 3-ball; the game is won by legally emptying the table. A foul must not
// leave it empty, so balls are spotted only then: potting 2 and 3 after hitting the 3 first brings
// both back, while potting the 3 with 1 and 2 still up leaves it down.
TEST_F(NineBallFamilyTest, ThreeBall) {
  // Driving a ball off without potting one is no foul here, unlike in 9-ball and 10-ball. The turn
  // passes with no message, and the ball stays off unless it was the last one, in which case it
  // returns so that play can go on.
  PlayAll({
      {.name = "clearing the table wins", .type = kRefThreeBall, .flags = 0, .table = {3}, .first = 3,
       .pots = {3}, .player = 0, .message = 1, .reason = 1, .flagsAfter = kGameOverRack, .games = {1, 0}},
      {.name = "a scratch on the last ball refills the table", .type = kRefThreeBall, .flags = 0, .table = {3},
       .first = 3, .pots = {3}, .scratch = true, .player = 1, .message = 3, .reason = 13,
       .flagsAfter = kRefFlagBallInHand, .fouls = 1, .backOn = {3}},
      {.name = "a foul that empties the table refills it", .type = kRefThreeBall, .flags = 0, .table = {2, 3},
       .first = 3, .pots = {2, 3}, .player = 1, .message = 3, .reason = 7, .flagsAfter = kRefFlagBallInHand,
       .fouls = 1, .backOn = {2, 3}},
      {.name = "a foul with balls left spots nothing", .type = kRefThreeBall, .flags = 0, .table = {1, 2, 3},
       .first = 3, .pots = {3}, .player = 1, .message = 3, .reason = 7, .flagsAfter = kRefFlagBallInHand,
       .fouls = 1, .staysOff = {3}},
      {.name = "a ball off the table without a pot is no foul", .type = kRefThreeBall, .flags = 0,
       .table = {2, 3}, .first = 2, .rails = {2}, .offs = {3}, .player = 1, .staysOff = {3}},
      {.name = "the last ball off the table without a pot comes back", .type = kRefThreeBall, .flags = 0,
       .table = {2}, .first = 2, .rails = {0}, .offs = {2}, .player = 1, .backOn = {2}},
      {.name = "no rail is a foul", .type = kRefThreeBall, .flags = 0, .table = {2, 3}, .first = 2, .player = 1,
       .message = 3, .reason = 8, .flagsAfter = kRefFlagBallInHand, .fouls = 1},
      {.name = "a rail and a scratch", .type = kRefThreeBall, .flags = 0, .table = {2, 3}, .first = 2,
       .rails = {2}, .scratch = true, .player = 1, .message = 3, .reason = 13, .flagsAfter = kRefFlagBallInHand,
       .fouls = 1},
  });
}

TEST_F(NineBallFamilyTest, AgainstTheComputer) {
  // The computer broke: its illegal break leaves no decision to anyone.
  Fresh();
  Match(kRefTenBall, kRefVsComputer);
  SetTable({1, 2, 10});
  // Slot 1 is the computer's side in this mode, so the shot below is judged as its break.
  RefMatch.game.player = 1;
  StartShot(kBreak);
  // One object ball at a rail is below the four required, which makes the break illegal.
  Hit(1, {1});
  RefEvaluateShot();
  // The two-player rows expect 0x4e for the same foul. Here the 0x40 bit is missing and no command
  // is posted, so the person simply shoots next.
  EXPECT_EQ(RefMatch.game.flags, 0x0e);
  EXPECT_EQ(RefMatch.game.player, 0);
  EXPECT_TRUE(PostedCommands().empty());

  // A third foul by the person hands the computer the match once it reaches the race: player 0 breaks.
  Fresh();
  Match(kRefNineBall, kRefVsComputer);
  // With a race of 1, the single game lost below also ends the match.
  RefMatch.game.race = 1;
  SetTable({1, 9});
  RefMatch.game.fouls[0] = 2;
  StartShot(0);
  // The 1 is the lowest ball, so touching the 9 first is a foul, the third after the two set
  // above.
  Hit(9, {9});
  RefEvaluateShot();
  EXPECT_EQ(RefMatch.game.games[1], 1);
  // A third foul in a two-player match passes the break to player 1. Player 0 here shows that the
  // end of the match, not the lost game, chose the breaker.
  EXPECT_EQ(RefMatch.game.player, 0);
}

TEST_F(NineBallFamilyTest, StatisticsOfAWinAndAFoul) {
  // Values are compared with a copy taken before the shot, so the checks do not depend on where
  // the counters started.
  PlayerGameStats ann = Stats(0, kRefNineBall);
  // With the 9 alone on the table it is both the legal first ball and the game ball, so one stroke
  // counts as a shot, a ball made, a game ball attempt and a game ball made.
  Play({.name = "the 9 when it was the lowest", .type = kRefNineBall, .flags = 0, .table = {9}, .first = 9,
        .pots = {9}});
  PlayerGameStats after = Stats(0, kRefNineBall);
  EXPECT_EQ(after.shots, ann.shots + 1);
  EXPECT_EQ(after.ballsMade, ann.ballsMade + 1);
  EXPECT_EQ(after.gameBallShots, ann.gameBallShots + 1);
  EXPECT_EQ(after.gameBallsMade, ann.gameBallsMade + 1);
  EXPECT_EQ(after.won, ann.won + 1);
  EXPECT_GT(after.rating, ann.rating);
  // A win moves both ratings: the loser's falls although he never came to the table.
  EXPECT_LT(Stats(1, kRefNineBall).rating, 1000);

  // Copied after the win so that its effect on the second player is not mixed with that of the
  // foul.
  PlayerGameStats bob = Stats(1, kRefNineBall);
  Play({.name = "a foul", .type = kRefNineBall, .flags = 0, .table = {1, 9}, .first = 9, .rails = {9}});
  EXPECT_EQ(Stats(0, kRefNineBall).fouls, after.fouls + 1);
  // The foul is charged to the shooter, while the new inning is credited to the player who comes
  // to the table.
  EXPECT_EQ(Stats(1, kRefNineBall).innings, bob.innings + 1);
}
