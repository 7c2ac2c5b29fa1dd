/*
 * Plays 8-ball shots through the referee under the BCA, Bar, Pub and APA rules and checks the next
 * player, message, flags, group, decision and balls on the table. Each rule set has its own table
 * of rows, often with the same shot, so a difference between two tables is a difference between
 * the rules. Calls, miscalls, held balls, the computer's break and the statistics have tests of
 * their own. Those that build a shot step by step place the balls first, then start the shot, add
 * hits and pots, and let RefEvaluateShot judge it last.
 */
#include "scenario.h"

#include "referee/calls.h"

using EightBallTest = ScenarioTest;

namespace {

// Marks the input of a break shot, and in flagsAfter a table racked anew for the next break.
constexpr uint8_t kBreak = kRefFlagsBreakInKitchen;
const std::vector<int> kAll = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
// Player 0 has the solids and has cleared them.
const std::vector<int> kOnTheEight = {8, 9, 10, 11, 12, 13, 14, 15};
constexpr int8_t kSolids = 1;  // group of player 0 with the solids

}  // namespace

// The rows name no rule set and so run under the scenario's default. A break leaves the table open
// whatever falls. Later a called solid alone claims the solids, and a solid together with a stripe
// claims nothing. Hitting the 8 first on an open table ends the turn with message 9 instead of the
// foul message 3, and the 11 pocketed with it stays down.
TEST_F(EightBallTest, Bca) {
  // Whether the shooter is on the 8 is settled before the shot. With 7, 8, 9 and 10 on the table,
  // pocketing 7 and 8 together loses, although the 7 was his last solid. Once on the 8, the called
  // pocket decides: the ball falls into pocket 3, so a call of 3 wins and a call of 2 loses. A
  // scratch that leaves the 8 up is only a foul here. After a finished game player 1 breaks in
  // these rows whether player 0 won or lost.
  PlayAll({
      {.name = "a ball on the break: the table stays open", .type = kRefEightBall, .flags = kBreak, .table = kAll,
       .first = 1, .pots = {3}, .firstPastHead = true, .player = 0},
      {.name = "fewer than four object balls at a rail", .type = kRefEightBall, .flags = kBreak, .table = kAll,
       .first = 1, .rails = {3, 4, 5}, .firstPastHead = true, .player = 1, .message = 3, .reason = 15,
       .flagsAfter = kRefFlagIllegalBreak, .decision = 106},
      {.name = "the 8 on the break: the breaker chooses", .type = kRefEightBall, .flags = kBreak, .table = kAll,
       .first = 1, .pots = {8, 3}, .firstPastHead = true, .player = 0, .flagsAfter = kRefFlagEightOnBreak,
       .decision = 103},
      {.name = "the 8 on the break with a scratch: the opponent chooses", .type = kRefEightBall, .flags = kBreak,
       .table = kAll, .first = 1, .pots = {8}, .scratch = true, .firstPastHead = true, .player = 1, .message = 3,
       .reason = 13, .flagsAfter = 0x16, .decision = 103},
      {.name = "a ball off the table on the break", .type = kRefEightBall, .flags = kBreak, .table = kAll,
       .first = 1, .rails = {1, 2, 3, 4, 5}, .offs = {12}, .firstPastHead = true, .player = 1, .message = 3,
       .reason = 14, .flagsAfter = kRefFlagOffTableOnBreak, .decision = 105, .backOn = {12}},
      {.name = "a called solid on an open table takes the solids", .type = kRefEightBall, .flags = 0,
       .table = kAll, .first = 3, .pots = {3}, .player = 0, .calledBall = 3, .calledPocket = 3, .group = kSolids},
      {.name = "the 8 first on an open table", .type = kRefEightBall, .flags = 0, .table = kAll, .first = 8,
       .pots = {11}, .player = 1, .message = 9, .reason = 22, .staysOff = {11}},
      {.name = "one solid and one stripe leave the table open", .type = kRefEightBall, .flags = 0, .table = kAll,
       .first = 2, .pots = {2, 10}, .player = 0},
      {.name = "the opponent's ball first", .type = kRefEightBall, .flags = 0, .table = kAll, .first = 12,
       .rails = {12}, .player = 1, .message = 3, .reason = 10, .flagsAfter = kRefFlagBallInHand,
       .groupBefore = kSolids, .group = kSolids},
      {.name = "a called 8 after the group wins", .type = kRefEightBall, .flags = 0, .table = kOnTheEight,
       .first = 8, .pots = {8}, .player = 1, .message = 1, .reason = 1, .flagsAfter = kBreak, .games = {1, 0},
       .calledBall = 8, .calledPocket = 3, .groupBefore = kSolids},
      {.name = "the 8 in another pocket loses", .type = kRefEightBall, .flags = 0, .table = kOnTheEight,
       .first = 8, .pots = {8}, .player = 1, .message = 1, .reason = 3, .flagsAfter = kBreak, .games = {0, 1},
       .calledBall = 8, .calledPocket = 2, .groupBefore = kSolids},
      {.name = "a scratch on the 8 without pocketing it is a foul only", .type = kRefEightBall, .flags = 0,
       .table = kOnTheEight, .first = 8, .rails = {8}, .scratch = true, .player = 1, .message = 3, .reason = 13,
       .flagsAfter = kRefFlagBallInHand, .groupBefore = kSolids, .group = kSolids},
      {.name = "the last solid and the 8 together lose", .type = kRefEightBall, .flags = 0,
       .table = {7, 8, 9, 10}, .first = 7, .pots = {7, 8}, .player = 1, .message = 1, .reason = 3,
       .flagsAfter = kBreak, .games = {0, 1}, .groupBefore = kSolids},
      {.name = "the 8 off the table loses", .type = kRefEightBall, .flags = 0, .table = kAll, .first = 1,
       .rails = {1}, .offs = {8}, .player = 1, .message = 1, .reason = 3, .flagsAfter = kBreak, .games = {0, 1},
       .groupBefore = kSolids},
      {.name = "an own ball in an uncalled pocket is a miscall", .type = kRefEightBall, .flags = 0, .table = kAll,
       .first = 5, .pots = {5}, .player = 1, .message = 4, .staysOff = {5}, .calledBall = 5, .calledPocket = 0,
       .groupBefore = kSolids, .group = kSolids},
      {.name = "a called safety that pockets an own ball passes", .type = kRefEightBall,
       .flags = kRefFlagCalledSafety, .table = kAll, .first = 5, .pots = {5}, .player = 1, .staysOff = {5},
       .groupBefore = kSolids, .group = kSolids},
      {.name = "on the 8, another ball first is no foul", .type = kRefEightBall, .flags = 0, .table = kOnTheEight,
       .first = 12, .rails = {12}, .player = 1, .groupBefore = kSolids, .group = kSolids},
  });
}

// Far fewer shots are fouls here. Missing every ball or reaching no rail just passes the turn, and
// hitting the opponent's ball first gives message 9 without ball in hand. A scratch is a foul, and
// on the 8 it costs the game, unlike under BCA.
TEST_F(EightBallTest, Bar) {
  // The 8 on the break ends the game at once, won on a clean break and lost with a scratch, so no
  // decision is posted. The winner breaks next: player 0 after winning, player 1 after player 0
  // loses. An 8 knocked off the table is spotted and costs only the turn.
  PlayAll({
      {.name = "the opponent's ball first: illegal, no ball in hand", .type = kRefEightBall, .flags = 0,
       .table = kAll, .first = 12, .rails = {12}, .player = 1, .message = 9, .reason = 10, .rules = kRefRulesBar,
       .groupBefore = kSolids, .group = kSolids},
      {.name = "a scratch: ball in hand behind the head string", .type = kRefEightBall, .flags = 0, .table = kAll,
       .first = 1, .rails = {1}, .scratch = true, .player = 1, .message = 3, .reason = 13, .flagsAfter = 0x06,
       .rules = kRefRulesBar},
      {.name = "no rail is no foul", .type = kRefEightBall, .flags = 0, .table = kAll, .first = 3, .player = 1,
       .rules = kRefRulesBar},
      {.name = "no ball hit is no foul", .type = kRefEightBall, .flags = 0, .table = kAll, .rails = {0},
       .player = 1, .rules = kRefRulesBar},
      {.name = "a scratch on the 8 loses; the winner breaks", .type = kRefEightBall, .flags = 0,
       .table = kOnTheEight, .first = 8, .rails = {8}, .scratch = true, .player = 1, .message = 1, .reason = 3,
       .flagsAfter = kBreak, .games = {0, 1}, .rules = kRefRulesBar, .groupBefore = kSolids},
      {.name = "the 8 on the break wins", .type = kRefEightBall, .flags = kBreak, .table = kAll, .first = 1,
       .pots = {8}, .firstPastHead = true, .player = 0, .message = 1, .reason = 1, .flagsAfter = kBreak,
       .games = {1, 0}, .rules = kRefRulesBar},
      {.name = "the 8 on the break with a scratch loses", .type = kRefEightBall, .flags = kBreak, .table = kAll,
       .first = 1, .pots = {8}, .scratch = true, .firstPastHead = true, .player = 1, .message = 1, .reason = 3,
       .flagsAfter = kBreak, .games = {0, 1}, .rules = kRefRulesBar},
      {.name = "the 8 off the table is spotted", .type = kRefEightBall, .flags = 0, .table = kAll, .first = 1,
       .rails = {1}, .offs = {8}, .player = 1, .message = 9, .reason = 14, .backOn = {8}, .rules = kRefRulesBar},
  });
}

// The penalty for an ordinary foul is a free shot, offered together with decision 109. While the
// free-shot flag is set, the opponent's ball may be hit first, and a shot that pockets nothing
// leaves the same player at the table. A scratch gets its own flags and posts no decision.
TEST_F(EightBallTest, Pub) {
  // Two breaks lead to a new rack but differ in who breaks it: the 8 pocketed keeps the breaker,
  // while a break with only the 3 at a rail hands the rack to the opponent, and the foul brings
  // him no free shot. The 8 wins here with no ball or pocket called, where BCA rows need both.
  PlayAll({
      {.name = "a foul gives the opponent a free shot, not ball in hand", .type = kRefEightBall, .flags = 0,
       .table = kAll, .first = 12, .rails = {12}, .player = 1, .message = 3, .reason = 10,
       .flagsAfter = kRefFlagFreeShot, .decision = 109, .rules = kRefRulesPub, .groupBefore = kSolids,
       .group = kSolids},
      {.name = "the free shot: a wrong ball is no foul, and pocketing nothing plays again", .type = kRefEightBall,
       .flags = kRefFlagFreeShot, .table = kAll, .first = 12, .rails = {12}, .player = 0, .rules = kRefRulesPub,
       .groupBefore = kSolids, .group = kSolids},
      {.name = "a scratch: from the D, and no decision", .type = kRefEightBall, .flags = 0, .table = kAll,
       .first = 1, .rails = {1}, .scratch = true, .player = 1, .message = 3, .reason = 13, .flagsAfter = 0x86,
       .rules = kRefRulesPub},
      {.name = "the 8 on the break: a new rack, the same breaker", .type = kRefEightBall, .flags = kBreak,
       .table = kAll, .first = 1, .pots = {8}, .firstPastHead = true, .player = 0, .flagsAfter = kBreak,
       .rules = kRefRulesPub},
      {.name = "a bad break: a new rack for the opponent, who breaks it without a free shot",
       .type = kRefEightBall, .flags = kBreak, .table = kAll, .first = 1, .rails = {3}, .firstPastHead = true,
       .player = 1, .message = 3, .reason = 21, .flagsAfter = kBreak, .rules = kRefRulesPub},
      {.name = "the 8 after the group wins without a call", .type = kRefEightBall, .flags = 0,
       .table = kOnTheEight, .first = 8, .pots = {8}, .player = 1, .message = 1, .reason = 1,
       .flagsAfter = kBreak, .games = {1, 0}, .rules = kRefRulesPub, .groupBefore = kSolids},
      {.name = "a ball off the table is never a foul", .type = kRefEightBall, .flags = 0, .table = kAll,
       .first = 12, .rails = {12}, .offs = {4}, .player = 1, .backOn = {4}, .rules = kRefRulesPub,
       .groupBefore = kSolids, .group = kSolids},
  });
}

// A failed break is racked again, and only a scratch with it costs the breaker his turn: missing
// the rack gives message 9 and the same player, missing it and scratching gives message 3 and the
// opponent. Too few balls at a rail posts no decision, unlike under BCA. Hitting the 8 first on an
// open table is a real foul with ball in hand.
TEST_F(EightBallTest, Apa) {
  // In the row with jumped balls, the 6 is pocketed while 5 and 12 leave the table. No solid is
  // left on it, so the 5 is not held back: both balls return and the respot mask is 0. A break can
  // settle the groups here: the 2 alone takes the solids, the 2 with the 10 does not. Under BCA a
  // solid alone on the break leaves the table open.
  PlayAll({
      {.name = "a break that hits a rail first is racked again for the breaker", .type = kRefEightBall,
       .flags = kBreak, .table = kAll, .first = 1, .rails = {1, 2, 3, 4, 5}, .firstPastHead = true, .player = 0,
       .message = 9, .reason = 19, .flagsAfter = kBreak, .rules = kRefRulesApa, .railFirst = true},
      {.name = "a break that misses the rack", .type = kRefEightBall, .flags = kBreak, .table = kAll,
       .rails = {0}, .player = 0, .message = 9, .reason = 20, .flagsAfter = kBreak, .rules = kRefRulesApa},
      {.name = "a break that misses the rack and scratches: the opponent breaks", .type = kRefEightBall,
       .flags = kBreak, .table = kAll, .scratch = true, .player = 1, .message = 3, .reason = 20,
       .flagsAfter = kBreak, .rules = kRefRulesApa},
      {.name = "fewer than four at a rail: racked again", .type = kRefEightBall, .flags = kBreak, .table = kAll,
       .first = 1, .rails = {1, 2}, .firstPastHead = true, .player = 0, .message = 9, .reason = 15,
       .flagsAfter = kBreak, .rules = kRefRulesApa},
      {.name = "the 8 first on an open table is a foul", .type = kRefEightBall, .flags = 0, .table = kAll,
       .first = 8, .rails = {8}, .player = 1, .message = 3, .reason = 22, .flagsAfter = kRefFlagBallInHand,
       .rules = kRefRulesApa},
      {.name = "the 8 on the break wins", .type = kRefEightBall, .flags = kBreak, .table = kAll, .first = 1,
       .pots = {8}, .firstPastHead = true, .player = 0, .message = 1, .reason = 1, .flagsAfter = kBreak,
       .games = {1, 0}, .rules = kRefRulesApa},
      {.name = "a scratch on the 8 loses", .type = kRefEightBall, .flags = 0, .table = kOnTheEight, .first = 8,
       .rails = {8}, .scratch = true, .player = 1, .message = 1, .reason = 3, .flagsAfter = kBreak,
       .games = {0, 1}, .rules = kRefRulesApa, .groupBefore = kSolids},
      {.name = "jumped balls: the own ones wait until the shooter is on the 8", .type = kRefEightBall, .flags = 0,
       .table = {5, 6, 8, 9, 10, 11, 12}, .first = 6, .pots = {6}, .offs = {5, 12}, .player = 0,
       .backOn = {5, 12}, .rules = kRefRulesApa, .groupBefore = kSolids, .group = kSolids, .respot = 0},
      {.name = "a solid and a stripe on the break leave the table open", .type = kRefEightBall, .flags = kBreak,
       .table = kAll, .first = 1, .pots = {2, 10}, .firstPastHead = true, .player = 0, .rules = kRefRulesApa},
      {.name = "a solid alone on the break takes the solids", .type = kRefEightBall, .flags = kBreak,
       .table = kAll, .first = 1, .pots = {2}, .firstPastHead = true, .player = 0, .rules = kRefRulesApa,
       .group = kSolids},
  });
}

TEST_F(EightBallTest, AJumpedOwnBallIsHeldWhileOtherOwnBallsRemain) {
  Play({.name = "APA", .type = kRefEightBall, .flags = 0, .table = {4, 5, 6, 8, 9}, .first = 6, .pots = {6},
        .offs = {5}, .rules = kRefRulesApa, .groupBefore = kSolids});
  // The 4 is still on the table, so the shooter is not yet on the 8 and his jumped 5 waits in the
  // mask. The pocketed 6 keeps him at the table.
  EXPECT_EQ(RefMatch.game.respotMask, RefLowBit(5));
  EXPECT_FALSE(OnTable(5));
  EXPECT_EQ(RefMatch.game.player, 0);
  // Pocketing nothing ends the turn: the held ball comes back.
  StartShot(0);
  // A legal shot: the 4 is hit first and reaches a rail. No ball falls, so the turn ends without a
  // foul, and that end of turn alone brings the 5 back and clears the mask.
  Hit(4, {4});
  RefEvaluateShot();
  EXPECT_TRUE(OnTable(5));
  EXPECT_EQ(RefMatch.game.respotMask, 0);
  EXPECT_EQ(RefMatch.game.player, 1);
}

TEST_F(EightBallTest, CallsAndMiscallByRuleSet) {
  struct Case {
    RefEightBallRules rules;
    bool onTheEight;
    uint8_t flags;
    bool mustCall;
    bool canCallSafety;
  };
  // BCA asks for a call on every shot but the break, Bar and APA only on the 8, Pub never. A
  // safety can be called only under BCA, and not on the 8 or on a break.
  const Case cases[] = {
      {kRefRulesBca, false, 0, true, true},  {kRefRulesBca, true, 0, true, false},
      {kRefRulesBca, false, kBreak, false, false}, {kRefRulesBar, false, 0, false, false},
      {kRefRulesBar, true, 0, true, false},  {kRefRulesApa, false, 0, false, false},
      {kRefRulesApa, true, 0, true, false},  {kRefRulesPub, true, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "rules " << c.rules << " on the 8 " << c.onTheEight);
    Fresh();
    Match(kRefEightBall);
    RefMatch.eightBallRules = c.rules;
    RefMatch.game.group = kSolids;
    RefMatch.game.flags = c.flags;
    SetTable({});
    // Placed one by one on a table emptied above. Being on the 8 depends only on which balls
    // remain: the group is the solids in every case, and the short list has none of them.
    for (int n : c.onTheEight ? kOnTheEight : kAll) PutOnGrid(n);
    EXPECT_EQ(RefMustCallShot(), c.mustCall);
    EXPECT_EQ(RefCanCallSafety(), c.canCallSafety);
    // The toggle itself refuses only on the 8 and on a break; the menu and the key ask the predicate first.
    RefToggleCalledSafety();
    // This expectation leaves the rule set out on purpose: under Bar with all balls up
    // RefCanCallSafety says no, yet a direct toggle sets the flag. A new caller therefore has to
    // ask the predicate itself.
    EXPECT_EQ((RefMatch.game.flags & kRefFlagCalledSafety) != 0, !c.onTheEight && c.flags == 0);
  }

  // Miscall: an own ball went down (BCA and Bar), never under APA and Pub nor after a break.
  for (RefEightBallRules rules : {kRefRulesBca, kRefRulesBar, kRefRulesApa, kRefRulesPub}) {
    // The same legal shot under each rule set, so only the rules can make the difference. Play
    // sets up a new position each time, and no miscall carries over into the next round.
    Play({.name = "own ball", .type = kRefEightBall, .flags = 0, .table = kAll, .first = 5, .pots = {5},
          .rules = rules, .groupBefore = kSolids});
    bool allowed = rules == kRefRulesBca || rules == kRefRulesBar;
    EXPECT_EQ(RefCanMiscall(), allowed) << rules;
    // The return value tells whether the miscall was carried out, so it has to agree with the
    // predicate even when a caller did not ask first.
    EXPECT_EQ(RefMiscall(), allowed);
    if (allowed) {
      // The shooter had kept the turn by pocketing his 5. The miscall takes the turn away but,
      // unlike in bank pool, does not bring the ball back.
      EXPECT_EQ(RefMatch.game.player, 1);
      EXPECT_EQ(RefMatch.game.message, kRefMsgMiscall);
      EXPECT_FALSE(OnTable(5)) << "the balls stay where they are";
    }
  }
  Play({.name = "break", .type = kRefEightBall, .flags = kBreak, .table = kAll, .first = 1, .pots = {5},
        .firstPastHead = true});
  // Refused even under the default rules, which allow a miscall after an ordinary shot.
  EXPECT_FALSE(RefCanMiscall());
}

// For a person the 8 on the break posts decision 103 and sets a flag. When the computer breaks,
// neither happens: the referee spots the 8 itself within the same evaluation, and the computer
// plays on.
TEST_F(EightBallTest, TheComputerSpotsTheEightItPocketsOnTheBreak) {
  Fresh();
  Match(kRefEightBall, kRefVsComputer);
  SetTable({1, 2, 3, 8});
  // Set before StartShot, so that the break belongs to player 1, the computer's side in this
  // match.
  RefMatch.game.player = 1;
  StartShot(kBreak);
  Hit(1);
  Pot(8);
  Pot(3);
  // Filled in by hand because the shot is built without a scenario row. It has to be in place
  // before RefEvaluateShot reads the outcome.
  RefShot.outcome.firstPastHead = 1;
  RefEvaluateShot();
  EXPECT_TRUE(OnTable(8));
  // Being back on the table is not enough: the z coordinate shows the 8 on the foot spot, not left
  // where it stood before the break.
  EXPECT_EQ(TableBalls[8].pos.z, kRefFootSpotZ);
  EXPECT_EQ(RefMatch.game.flags & kRefFlagEightOnBreak, 0);
  EXPECT_TRUE(PostedCommands().empty());
  EXPECT_EQ(RefMatch.game.player, 1);
}

TEST_F(EightBallTest, GameBallStatistics) {
  // Stats returns a copy, so the figures from before the shot stay available, and the checks
  // measure the change instead of relying on counters that start at zero.
  PlayerGameStats ann = Stats(0, kRefEightBall);
  Play({.name = "the called 8", .type = kRefEightBall, .flags = 0, .table = kOnTheEight, .first = 8, .pots = {8},
        .calledBall = 8, .calledPocket = 3, .groupBefore = kSolids});
  PlayerGameStats after = Stats(0, kRefEightBall);
  // One shot at the 8 moves three counters: the attempt, the success and the game won.
  EXPECT_EQ(after.gameBallShots, ann.gameBallShots + 1);
  EXPECT_EQ(after.gameBallsMade, ann.gameBallsMade + 1);
  EXPECT_EQ(after.won, ann.won + 1);
  EXPECT_EQ(after.shots, ann.shots) << "8-ball counts no shots";
}
