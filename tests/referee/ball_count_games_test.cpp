/*
 * Plays bank pool and one-pocket shots through the referee and checks what each leaves behind:
 * whose turn it is, message and reason, scores, credited balls, debts and balls put back. Most
 * shots are table rows that name the position before and the result expected after, and PlayAll
 * runs them. The pocket choice and the miscall take several steps, so those tests drive the
 * referee directly. Both games credit balls to a player in a mask and let a foul cost a ball,
 * which becomes a debt when the player has none to return.
 */
#include "scenario.h"

#include "referee/ball_count_games.h"
#include "referee/calls.h"

using BallCountGamesTest = ScenarioTest;

namespace {

// Serves both ways: as the flags a break shot starts with, and as the flags expected once a game
// is over and the next rack waits for its break.
constexpr uint8_t kBreak = kRefFlagsBreakInKitchen;
// Balls 11 to 15 are not on this table, so they can stand in madeBefore as balls a player already
// holds.
const std::vector<int> kTen = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
using Scores = std::array<int16_t, 2>;
using Made = std::array<uint16_t, 2>;
using Owed = std::array<uint8_t, 2>;
// Seven credited balls, one short of the eight that win, so a single further ball decides the
// game.
constexpr uint16_t kSevenHigh = 0xfe00;  // balls 9..15

}  // namespace

// A ball counts only when bankBall names it: 255 stands for a spoiled bank, and with no bank
// recorded a pocketed ball goes back and the turn passes. A called pocket also has to match, and
// these pots match a call of pocket 3 but not of pocket 1.
TEST_F(BallCountGamesTest, BankPool) {
  // Expected scores come to credited balls minus owed balls. A foul with nothing credited gives 0
  // - 1 = -1. With 11 and 14 credited, the foul returns the 11, the lower one, and leaves 1. A
  // player who owes one and banks the 7 sees it go back on the table: the debt falls to 0, the
  // score rises from -1 to 0, and he stays at the table. In the break row, rails lists four balls,
  // but 0 is the cue ball, so only three object balls count.
  PlayAll({
      {.name = "a ball on the break goes back and the breaker plays on", .type = kRefBankPool, .flags = kBreak,
       .table = kTen, .first = 1, .pots = {3}, .firstPastHead = true, .player = 0, .backOn = {3},
       .scores = Scores{0, 0}},
      {.name = "fewer than four at a rail on the break", .type = kRefBankPool, .flags = kBreak, .table = kTen,
       .first = 1, .rails = {0, 1, 2, 3}, .firstPastHead = true, .player = 1, .message = 3, .reason = 15,
       .flagsAfter = 0x46, .fouls = 1, .decision = 107, .scores = Scores{-1, 0}, .owed = Owed{1, 0}},
      {.name = "a ball pocketed straight in is no bank", .type = kRefBankPool, .flags = 0, .table = kTen,
       .first = 5, .pots = {5}, .player = 1, .message = 9, .reason = 18, .backOn = {5}, .calledBall = 5,
       .calledPocket = 3, .scores = Scores{0, 0}},
      {.name = "a bank spoiled by a kiss", .type = kRefBankPool, .flags = 0, .table = kTen, .first = 5,
       .pots = {5}, .player = 1, .message = 9, .reason = 17, .backOn = {5}, .calledBall = 5, .calledPocket = 3,
       .bankBall = 255},
      {.name = "a called clean bank scores", .type = kRefBankPool, .flags = 0, .table = kTen, .first = 5,
       .pots = {5}, .player = 0, .staysOff = {5}, .calledBall = 5, .calledPocket = 3, .bankBall = 5,
       .scores = Scores{1, 0}, .made = Made{1 << 5, 0}},
      {.name = "a bank in another pocket than called", .type = kRefBankPool, .flags = 0, .table = kTen,
       .first = 5, .pots = {5}, .player = 1, .message = 4, .backOn = {5}, .calledBall = 5, .calledPocket = 1,
       .bankBall = 5, .made = Made{0, 0}},
      {.name = "a foul with no ball to give back: one owed", .type = kRefBankPool, .flags = 0, .table = kTen,
       .first = 4, .rails = {0}, .scratch = true, .player = 1, .message = 3, .reason = 13, .flagsAfter = 0x06,
       .fouls = 1, .scores = Scores{-1, 0}, .owed = Owed{1, 0}},
      {.name = "a foul gives back the lowest credited ball", .type = kRefBankPool, .flags = 0, .table = kTen,
       .first = 4, .player = 1, .message = 3, .reason = 8, .fouls = 1, .backOn = {11},
       .scores = Scores{1, 0}, .madeBefore = {(1 << 11) | (1 << 14), 0}, .made = Made{1 << 14, 0},
       .owed = Owed{0, 0}},
      {.name = "not out of the kitchen", .type = kRefBankPool, .flags = 0x06, .table = kTen, .first = 4,
       .rails = {4}, .player = 1, .message = 3, .reason = 16, .fouls = 1, .owed = Owed{1, 0}},
      {.name = "the next scored ball pays the debt", .type = kRefBankPool, .flags = 0, .table = kTen, .first = 7,
       .pots = {7}, .player = 0, .backOn = {7}, .bankBall = 7, .scoresBefore = {-1, 0}, .scores = Scores{0, 0},
       .made = Made{0, 0}, .owedBefore = {1, 0}, .owed = Owed{0, 0}},
      {.name = "the eighth ball wins; the winner breaks", .type = kRefBankPool, .flags = 0,
       .table = {1, 2, 3, 4, 5, 6, 7, 8}, .first = 5, .pots = {5}, .player = 0, .message = 1, .reason = 1,
       .flagsAfter = kBreak, .games = {1, 0}, .bankBall = 5, .scores = Scores{8, 0},
       .madeBefore = {kSevenHigh, 0}},
      {.name = "a second ball on a bank waits to be respotted", .type = kRefBankPool, .flags = 0, .table = kTen,
       .first = 5, .pots = {5, 9}, .player = 0, .staysOff = {5, 9}, .bankBall = 5, .made = Made{1 << 5, 0},
       .respot = uint16_t{1 << 9}},
      {.name = "a ball off the table on a miss is no foul and comes back", .type = kRefBankPool, .flags = 0,
       .table = kTen, .first = 4, .rails = {4}, .offs = {6}, .player = 1, .backOn = {6}},
      {.name = "the third foul loses", .type = kRefBankPool, .flags = 0, .table = kTen, .first = 4,
       .foulsBefore = 2, .player = 1, .message = 1, .reason = 3, .flagsAfter = kBreak, .games = {0, 1}},
  });
}

// Who gets a ball depends on the pocket, not on the shooter, so a shot can score for the opponent
// or even win him the game, as when his seven balls become eight. The turn goes on only with a
// ball in the shooter's own pocket. Balls in neutral pockets go back at once if the turn ends, but
// wait in the respot mask while the shooter continues. On a foul the opponent keeps his ball:
// scores become -1 and 1. Each finished game posts decision 108 again, because the new rack needs
// a new choice of pockets.
TEST_F(BallCountGamesTest, OnePocket) {
  // Player 0 owns pocket 2, player 1 pocket 3.
  PlayAll({
      {.name = "a ball in the own pocket", .type = kRefOnePocket, .flags = 0, .table = kTen, .first = 6,
       .player = 0, .staysOff = {6}, .potsIn = {{6, 2}}, .scores = Scores{1, 0}, .made = Made{1 << 6, 0}},
      {.name = "a ball only in the opponent's pocket can make him win", .type = kRefOnePocket, .flags = 0,
       .table = kTen, .first = 6, .player = 1, .message = 1, .reason = 2, .flagsAfter = kBreak, .games = {0, 1},
       .decision = 108, .potsIn = {{6, 3}}, .madeBefore = {0, kSevenHigh}},
      {.name = "a ball only in the opponent's pocket passes the turn", .type = kRefOnePocket, .flags = 0,
       .table = kTen, .first = 6, .player = 1, .staysOff = {6}, .potsIn = {{6, 3}}, .scores = Scores{0, 1},
       .made = Made{0, 1 << 6}},
      {.name = "a ball in another pocket goes back", .type = kRefOnePocket, .flags = 0, .table = kTen, .first = 6,
       .player = 1, .backOn = {6}, .potsIn = {{6, 4}}, .made = Made{0, 0}},
      {.name = "with a ball in the own pocket, one in a side pocket waits", .type = kRefOnePocket, .flags = 0,
       .table = kTen, .first = 6, .player = 0, .staysOff = {6, 9}, .potsIn = {{6, 2}, {9, 4}},
       .made = Made{1 << 6, 0}, .respot = uint16_t{1 << 9}},
      {.name = "the opponent's ball on a foul is credited once, the cue ball never", .type = kRefOnePocket,
       .flags = 0, .table = kTen, .first = 6, .scratch = true, .player = 1, .message = 3, .reason = 13,
       .flagsAfter = 0x06, .fouls = 1, .staysOff = {6}, .potsIn = {{6, 3}}, .scores = Scores{-1, 1},
       .made = Made{0, 1 << 6}, .owed = Owed{1, 0}},
      {.name = "own and the opponent's together: both credited, the shooter plays on", .type = kRefOnePocket,
       .flags = 0, .table = kTen, .first = 6, .player = 0, .staysOff = {5, 6}, .potsIn = {{6, 2}, {5, 3}},
       .made = Made{1 << 6, 1 << 5}, .respot = uint16_t{0}},
      {.name = "no rail", .type = kRefOnePocket, .flags = 0, .table = kTen, .first = 4, .player = 1, .message = 3,
       .reason = 8, .fouls = 1, .owed = Owed{1, 0}},
      {.name = "the third foul loses", .type = kRefOnePocket, .flags = 0, .table = kTen, .first = 4,
       .foulsBefore = 2, .player = 1, .message = 1, .reason = 3, .flagsAfter = kBreak, .games = {0, 1},
       .decision = 108},
      {.name = "a jumped ball on a miss", .type = kRefOnePocket, .flags = 0, .table = kTen, .first = 4,
       .rails = {4}, .offs = {7}, .player = 1, .message = 3, .reason = 14, .fouls = 1, .backOn = {7}},
  });
}

TEST_F(BallCountGamesTest, OnePocketPocketsAreChosenAfterEveryRack) {
  Fresh();
  Match(kRefOnePocket);
  RefRackForGameType(kRefOnePocket);
  // Racking alone asks for the choice, and until it is made RefPocketsChosen stays false.
  EXPECT_EQ(PostedCommands(), std::vector<int>{108});
  EXPECT_FALSE(RefPocketsChosen());
  RefSetCalledShot(-1, 0);  // not a foot corner
  EXPECT_FALSE(RefPocketsChosen());
  // Player 1 chooses this time. His taking pocket 2 leaves 3 to player 0, the reverse of the
  // owners in the table above, so one call settles both entries of chosenPocket.
  RefMatch.game.player = 1;
  RefSetCalledShot(-1, 2);
  EXPECT_TRUE(RefPocketsChosen());
  EXPECT_EQ(RefMatch.game.chosenPocket, (std::array<uint8_t, 2>{3, 2}));

  // Should a shot be played before the choice, no ball is credited to anyone.
  Fresh();
  // Ball 6 falls into pocket 2, which could be a player's own, but nobody owns it yet: the ball
  // comes back and the turn passes.
  Match(kRefOnePocket);
  SetTable({4, 5, 6});
  StartShot(0);
  Hit(6);
  Pot(6, 2);
  RefEvaluateShot();
  EXPECT_EQ(RefMatch.game.madeMask, (Made{0, 0}));
  EXPECT_TRUE(OnTable(6));
  EXPECT_EQ(RefMatch.game.player, 1);
}

TEST_F(BallCountGamesTest, BankPoolMiscall) {
  Play({.name = "a clean bank", .type = kRefBankPool, .flags = 0, .table = kTen, .first = 5, .pots = {5},
        .bankBall = 5});
  // Without a point to take back, the zeros checked below would hold even if the miscall did
  // nothing.
  ASSERT_EQ(RefMatch.game.scores[0], 1);
  // Undoes the whole credit: mask, score and ball go back to where they were, and the turn passes
  // to the opponent.
  EXPECT_TRUE(RefMiscall());
  EXPECT_EQ(RefMatch.game.madeMask, (Made{0, 0}));
  EXPECT_EQ(RefMatch.game.scores, (Scores{0, 0}));
  EXPECT_EQ(RefMatch.game.player, 1);
  EXPECT_EQ(RefMatch.game.message, kRefMsgMiscall);
  EXPECT_TRUE(OnTable(5));

  Play({.name = "a break", .type = kRefBankPool, .flags = kBreak, .table = kTen, .first = 1, .pots = {3},
        .firstPastHead = true});
  // The breaker kept the turn after pocketing the 3, yet a break was not a called shot and cannot
  // be withdrawn.
  EXPECT_FALSE(RefCanMiscall());
}
