/*
 * Checks the two games that keep a running count: Rotation, where balls score their number and 61
 * wins, and Shark Skins, where one player counts strokes through a 3-ball, a 6-ball and a 9-ball
 * stage. Simple Rotation shots go through the scenario rows; cases that need starting scores or a
 * list of remaining balls set up the state by hand and call RefEvaluateShot. Shark Skins reuses
 * scores and games as stroke counters and keeps its stage in the flags, so an evaluated shot can
 * rack the next stage and change the flags in the same step.
 */
#include "scenario.h"

using RotationTest = ScenarioTest;

constexpr uint8_t kBreak = kRefFlagsBreakInKitchen;
constexpr uint8_t kBehindHead = kRefFlagBallInHand | kRefFlagBehindHeadString;

// Leaving the kitchen is tested before the scratch: with both faults the reason is 16, not 13, yet
// the scratch still gives ball in hand behind the head string. Unlike in 9-ball, balls pocketed or
// driven off on a foul come back.
TEST_F(RotationTest, FoulsInThePartsOrder) {
  // The posted command depends on the foul: 107 after an illegal break, 111 after the others, and
  // none when the third foul ends the game and a new rack follows. The break row sets
  // firstPastHead so that its two object balls at a rail, not the kitchen rule, are what fails.
  PlayAll({
      {.name = "fewer than four object balls at a rail on the break", .type = kRefRotation, .flags = kBreak,
       .table = {1, 2, 3, 15}, .first = 1, .rails = {0, 1, 2}, .firstPastHead = true, .player = 1, .message = 3,
       .reason = 15, .flagsAfter = kBehindHead | kRefFlagIllegalBreak, .fouls = 1, .decision = 107},
      {.name = "no ball hit", .type = kRefRotation, .flags = 0, .table = {1, 2}, .rails = {0}, .player = 1,
       .message = 3, .reason = 12, .fouls = 1, .decision = 111},
      {.name = "not out of the kitchen", .type = kRefRotation, .flags = kBehindHead, .table = {1, 2}, .first = 1,
       .rails = {1}, .player = 1, .message = 3, .reason = 16, .fouls = 1, .decision = 111},
      {.name = "not out of the kitchen, with a scratch", .type = kRefRotation, .flags = kBehindHead,
       .table = {1, 2}, .first = 1, .rails = {1}, .scratch = true, .player = 1, .message = 3, .reason = 16,
       .flagsAfter = kBehindHead, .fouls = 1, .decision = 111},
      {.name = "low ball not first: no ball in hand, the ball comes back", .type = kRefRotation, .flags = 0,
       .table = {1, 7}, .first = 7, .pots = {7}, .player = 1, .message = 3, .reason = 7, .fouls = 1,
       .decision = 111, .backOn = {7}},
      {.name = "a scratch: ball in hand behind the head string", .type = kRefRotation, .flags = 0,
       .table = {1, 5}, .first = 1, .pots = {5}, .scratch = true, .player = 1, .message = 3, .reason = 13,
       .flagsAfter = kBehindHead, .fouls = 1, .decision = 111, .backOn = {5}},
      {.name = "a ball off the table is spotted at once", .type = kRefRotation, .flags = 0, .table = {1, 4},
       .first = 1, .rails = {1}, .offs = {4}, .player = 1, .message = 3, .reason = 14, .fouls = 1,
       .decision = 111, .backOn = {4}},
      {.name = "no rail after the contact", .type = kRefRotation, .flags = 0, .table = {1, 4}, .first = 1,
       .player = 1, .message = 3, .reason = 8, .fouls = 1, .decision = 111},
      {.name = "a legal miss", .type = kRefRotation, .flags = 0, .table = {1, 4}, .first = 1, .rails = {4},
       .foulsBefore = 2, .player = 1},
      {.name = "three fouls lose", .type = kRefRotation, .flags = 0, .table = {1, 4}, .first = 4, .rails = {4},
       .foulsBefore = 2, .player = 1, .message = 1, .reason = 3, .flagsAfter = kRefFlagsBreakInKitchen,
       .games = {0, 1}, .decision = 0},
  });
}

TEST_F(RotationTest, PointsAndTheWin) {
  struct Case {
    const char* name;
    std::vector<int> table;
    std::vector<int> pots;
    int16_t scoreBefore;
    int16_t scoreAfter;
    bool won;
  };
  // The winner gets one extra point: 50 + 1 + 11 is 62, recorded as 63. In the last case 45 + 15
  // is 60, short of 61, but the empty table wins and the extra point makes it 61.
  const Case cases[] = {
      {"each ball scores its number", {1, 5, 9}, {1, 5}, 0, 6, false},
      {"61 wins, with the extra point", {1, 11, 12}, {1, 11}, 50, 63, true},
      {"clearing the table wins below 61", {15}, {15}, 45, 61, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Match(kRefRotation);
    SetTable({});
    for (int n : c.table) PutOnGrid(n);
    RefMatch.game.scores = {c.scoreBefore, 60};
    StartShot(0);
    // The table lists are in ascending order, so the front entry is the lowest ball and a legal
    // first contact. No rail is listed because Pot marks one.
    Hit(c.table.front(), {});
    for (int n : c.pots) Pot(n);
    PlayerGameStats before = Stats(0, kRefRotation);
    int32_t pointsBefore = PlayerDbFindById(PlayerSlotId(0))->rotationPoints;
    RefEvaluateShot();
    EXPECT_EQ(RefMatch.game.player, 0);
    // After a win the score is not compared directly; the player's stored points show the gain,
    // such as 63 - 50 = 13 with the extra point included.
    EXPECT_EQ(PlayerDbFindById(PlayerSlotId(0))->rotationPoints - pointsBefore, c.scoreAfter - c.scoreBefore);
    EXPECT_EQ(Stats(0, kRefRotation).ballsMade, before.ballsMade + static_cast<int>(c.pots.size()));
    if (c.won) {
      EXPECT_EQ(RefMatch.game.message, kRefMsgGameOver);
      EXPECT_EQ(RefMatch.game.reason, 1);
      EXPECT_EQ(RefMatch.game.games[0], 1);
      EXPECT_EQ(RefMatch.game.flags, kRefFlagsBreakInKitchen);  // a new rack
      EXPECT_EQ(Stats(0, kRefRotation).won, before.won + 1);
    } else {
      EXPECT_EQ(RefMatch.game.scores[0], c.scoreAfter);
      EXPECT_EQ(RefMatch.game.message, kRefMsgNone);
    }
  }
}

TEST_F(RotationTest, ABreakResetsTheScores) {
  // Four object balls at a rail and a first contact past the head string keep this break legal, so
  // no foul message can appear.
  Play({.name = "break", .type = kRefRotation, .flags = kBreak, .table = {1, 2, 3, 4, 5}, .first = 1,
        .rails = {1, 2, 3, 4}, .firstPastHead = true});
  EXPECT_EQ(RefMatch.game.scores, (std::array<int16_t, 2>{0, 0}));
  EXPECT_EQ(RefMatch.game.message, kRefMsgNone);
}

using SharkSkinsTest = ScenarioTest;

// The stage is in the flags; strokes: 3-ball stage in scores[0], 6-ball in scores[1], 9-ball in games[0], the
// total in games[1].
TEST_F(SharkSkinsTest, Stages) {
  struct Case {
    const char* name;
    uint8_t flags;
    std::vector<int> table;
    int first;
    std::vector<int> rails;
    std::vector<int> pots;
    bool scratch;
    uint8_t message, reason, flagsAfter;
    std::array<int16_t, 2> scores, games;  // strokes after, from 1, 2, 3 and 6 before
    std::vector<int> onTable;              // object balls on the table afterwards
  };
  // Used when a new stage is racked. A foul within a stage gives ball in hand without the head
  // string limit.
  constexpr uint8_t kInHand = kRefFlagBallInHand | kRefFlagBehindHeadString;
  // Strokes go to the current stage and to the total. A miss in the 3-ball stage turns {1, 2}, {3,
  // 6} into {2, 2}, {3, 7}; a foul in the 6-ball stage adds two to each, giving {1, 4}, {3, 8}.
  // Potting the 6 on the stage's first shot leaves all four numbers alone and racks the stage
  // again. Clearing the table on a foul costs two strokes but still moves on to the next stage.
  const Case cases[] = {
      {"a legal miss costs a stroke", kRefStageThreeBall, {1, 2, 3}, 1, {1}, {}, false, 0, 0, kRefStageThreeBall,
       {2, 2}, {3, 7}, {1, 2, 3}},
      {"clearing the 3-ball stage racks the 6-ball stage", kRefStageThreeBall, {3}, 3, {}, {3}, false, 0, 0,
       kRefStageSixBall | kInHand | kRefStageFirstShot, {2, 2}, {3, 7}, {1, 2, 3, 4, 5, 6}},
      {"the 6 on the stage's first shot is racked again and not counted",
       kRefStageSixBall | kRefStageFirstShot, {1, 2, 6}, 1, {}, {6}, false, 0, 0,
       kRefStageSixBall | kInHand | kRefStageFirstShot, {1, 2}, {3, 6}, {1, 2, 3, 4, 5, 6}},
      {"the 6 later moves on to the 9-ball stage", kRefStageSixBall, {5, 6}, 5, {}, {6}, false, 0, 0,
       kRefStageNineBall | kInHand | kRefStageFirstShot, {1, 3}, {3, 7}, {1, 2, 3, 9}},
      {"the 9 ends the round", kRefStageNineBall, {4, 9}, 4, {}, {9}, false, 1, 1,
       kRefStageThreeBall | kRefFlagsBreakInKitchen, {1, 2}, {4, 7}, {1, 2, 3}},
      {"a foul costs two strokes and spots the stage's money ball", kRefStageSixBall, {2, 4, 6}, 2, {}, {6}, true,
       3, 13, kRefStageSixBall | kRefFlagBallInHand, {1, 4}, {3, 8}, {2, 4, 6}},
      {"the wrong first ball spots every pocketed ball", kRefStageSixBall, {2, 4, 6}, 4, {}, {4}, false, 3, 7,
       kRefStageSixBall | kRefFlagBallInHand, {1, 4}, {3, 8}, {2, 4, 6}},
      {"a foul that clears the table still ends the stage", kRefStageSixBall, {6}, 6, {}, {6}, true, 3, 13,
       kRefStageNineBall | kInHand, {1, 4}, {3, 8}, {1, 2, 3, 9}},
      {"no rail is a foul", kRefStageThreeBall, {1, 2}, 1, {}, {}, false, 3, 8,
       kRefStageThreeBall | kRefFlagBallInHand, {3, 2}, {3, 8}, {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Match(kRefSharkSkins, kRefSharkSkinsPlay);
    // Places the cue ball alone. The helper takes an initializer list, so the balls from the
    // case's vector are added one by one.
    SetTable({});
    for (int n : c.table) PutOnGrid(n);
    RefMatch.game.scores = {1, 2};
    RefMatch.game.games = {3, 6};
    StartShot(c.flags);
    Hit(c.first, {});
    for (int n : c.rails) RefShot.outcome.rails[n] = 1;
    for (int n : c.pots) Pot(n);
    if (c.scratch) Scratch();
    RefEvaluateShot();
    const RefGameState& g = RefMatch.game;
    EXPECT_EQ(g.message, c.message);
    EXPECT_EQ(g.reason, c.reason);
    EXPECT_EQ(g.flags, c.flagsAfter);
    EXPECT_EQ(g.scores, c.scores);
    EXPECT_EQ(g.games, c.games);
    // The turn never passes, not even after a foul.
    EXPECT_EQ(g.player, 0);
    std::vector<int> onTable;
    for (int n = 1; n < 16; ++n) {
      if (OnTable(n)) onTable.push_back(n);
    }
    EXPECT_EQ(onTable, c.onTable);
  }
}

TEST_F(SharkSkinsTest, TheFirstShotStartsTheCount) {
  Match(kRefSharkSkins, kRefSharkSkinsPlay);
  RefMatch.game.flags = kRefStageThreeBall;
  RefRackForGameType(kRefSharkSkins);
  // Stale counts from an earlier round. The first shot after the opening rack must clear them
  // before it adds its own stroke, which leaves 1 for the stage and 1 for the total.
  RefMatch.game.scores = {4, 5};
  RefMatch.game.games = {6, 15};
  RefMatch.game.race = 5;
  // Passes on the flags the rack has just set, since the break flag marks this shot as the start
  // of a round.
  StartShot(RefMatch.game.flags);
  Hit(1, {1});
  RefEvaluateShot();
  EXPECT_EQ(RefMatch.game.scores, (std::array<int16_t, 2>{1, 0}));
  EXPECT_EQ(RefMatch.game.games, (std::array<int16_t, 2>{0, 1}));
  EXPECT_EQ(RefMatch.game.race, 1);
  // The break and kitchen flags are used up by the shot, and the stage alone remains.
  EXPECT_EQ(RefMatch.game.flags, kRefStageThreeBall);
}
