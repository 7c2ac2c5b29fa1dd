/*
 * Checks what players can do between shots: answer a decision, push out, quit, draw, resign, pass
 * the turn, start a match or a demonstration, edit the balls and call a shot. The tests set up
 * RefMatch, RefShot and the table by hand or by a scripted Play, call the command directly, then
 * read the resulting flags, player, message and reason. State is shared through those globals, so
 * a test that needs a clean start calls Fresh and then Match before setting its own fields.
 * Commands that notify other code are checked through the posted commands or the game queue.
 */
#include "scenario.h"

#include "app/match_link.h"
#include "app/messages.h"
#include "app/shell.h"
#include "opponent/roster.h"
#include "physics/table_geometry.h"
#include "referee/calls.h"
#include "referee/decisions.h"
#include "referee/match_commands.h"

using MatchCommandsTest = ScenarioTest;

namespace {

constexpr uint8_t kBreak = kRefFlagsBreakInKitchen;
using Scores = std::array<int16_t, 2>;

}  // namespace

// Each row must give the same answer twice: as the return value of RefRequestDecision and as the
// command it posts.
TEST_F(MatchCommandsTest, DecisionsByGameTypeAndFlags) {
  struct Case {
    const char* name;
    RefGameType type;
    uint8_t flags;
    int decision;
    // The fields from here on have defaults, so a row spells them out only as far as the last one
    // it changes. The rotation foul row needs a message and therefore also writes two players,
    // player 0 and no scratch.
    RefPlayMode mode = kRefTwoPlayers;
    int player = 0;
    bool scratch = false;
    uint8_t message = 0;
  };
  // The 8-ball rows fix which flag wins when several are set: 0x10 with 0x40 and 0x20 gives 103,
  // 0x40 with 0x20 gives 106, and 0x20 alone gives 105. Reordering the tests in RefRequestDecision
  // would change these answers.
  const Case cases[] = {
      {"straight pool bad break", kRefStraightPool, 0x40, 110},
      {"the 8 on the break first", kRefEightBall, 0x10 | 0x40 | 0x20, 103},
      {"illegal 8-ball break before the jumped ball", kRefEightBall, 0x40 | 0x20, 106},
      {"a ball off on the 8-ball break", kRefEightBall, 0x20, 105},
      {"Pub foul", kRefEightBall, 0x80, 109},
      {"Pub foul after a scratch: no choice", kRefEightBall, 0x86, 0, kRefTwoPlayers, 0, true},
      {"Pub foul before a break", kRefEightBall, 0x81, 0},
      {"Pub foul with the computer to shoot", kRefEightBall, 0x80, 0, kRefVsComputer, 1},
      {"rotation illegal break", kRefRotation, 0x46, 107},
      {"rotation foul", kRefRotation, 0, 111, kRefTwoPlayers, 0, false, kRefMsgFoul},
      {"rotation foul, the computer to shoot", kRefRotation, 0, 0, kRefVsComputer, 1, false, kRefMsgFoul},
      {"10-ball", kRefTenBall, 0x4e, 107},
      {"6-ball", kRefSixBall, 0x4e, 107},
      {"bank pool", kRefBankPool, 0x46, 107},
      {"9-ball has none", kRefNineBall, 0x40, 0},
      {"the remote side is asked nothing", kRefStraightPool, 0x40, 0, kRefRemote, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Match(c.type, c.mode);
    // Written after Match, so that the row's values are the ones the request sees.
    RefMatch.game.flags = c.flags;
    RefMatch.game.player = static_cast<int8_t>(c.player);
    RefMatch.game.message = c.message;
    RefShot.outcome.scratch = c.scratch;
    EXPECT_EQ(RefRequestDecision(), c.decision);
    // Stays empty for decision 0, so those rows also prove that nothing was posted.
    std::vector<int> posted;
    if (c.decision) posted.push_back(c.decision);
    EXPECT_EQ(PostedCommands(), posted);
  }
}

// The dialog's answer is not simulated: each part brings about the situation, then calls the
// functions that carry out the reply.
TEST_F(MatchCommandsTest, RepliesToDecisions) {
  // 103 "Play Current": the 8 spotted.
  Play({.name = "8 on the break", .type = kRefEightBall, .flags = kBreak, .table = {1, 2, 3, 8}, .first = 1,
        .pots = {8}, .firstPastHead = true});
  ASSERT_EQ(PostedCommands(), std::vector<int>{103});
  RefSpotBall(8);
  EXPECT_EQ(TableBalls[8].pos, (Vec3{0.0, 0.0, kRefFootSpotZ}));

  // 105 "Re-Rack": ball in hand behind the head string.
  RefMatch.game.flags = kRefFlagOffTableOnBreak;
  RefGiveBallInHandBehindHeadString();
  // An exact comparison: the flag set just before the call must not survive beside these two bits.
  EXPECT_EQ(RefMatch.game.flags, 0x06);

  // 106 "Re-Break": a new rack, and the turn back to the breaker.
  Play({.name = "illegal break", .type = kRefEightBall, .flags = kBreak, .table = {1, 2, 3, 4, 5}, .first = 1,
        .rails = {1}, .firstPastHead = true});
  // The illegal break has already given the turn to player 1, so RefPassTurn below brings it back
  // to 0. The flags are read after both calls, which means passing the turn must keep the break
  // flag set up by the rack.
  ASSERT_EQ(RefMatch.game.player, 1);
  RefRackForGameType(kRefEightBall);
  RefPassTurn();
  EXPECT_EQ(RefMatch.game.player, 0);
  EXPECT_EQ(RefMatch.game.flags, kBreak);
  EXPECT_EQ(RefMatch.game.message, kRefMsgTurnPassed);

  // 107 "Play Current": the cue ball to the kitchen, ball in hand there.
  Play({.name = "10-ball illegal break", .type = kRefTenBall, .flags = kBreak, .table = {1, 2, 10}, .first = 1,
        .rails = {1}, .firstPastHead = true});
  ASSERT_EQ(RefMatch.game.flags, 0x4e);
  // Moved up the table first, so the position check below can pass only if RefCueBallToKitchen
  // really moves the ball. The flags are 0x4e before and after, so the command must leave them
  // alone.
  TableBalls[0].pos = Vec3{5.0, 0.0, 10.0};
  RefCueBallToKitchen();
  EXPECT_EQ(RefMatch.game.flags, 0x4e);
  EXPECT_LT(TableBalls[0].pos.z, kTableHeadString);

  // 111 "Opponent Shoot": the offender shoots again.
  Play({.name = "rotation foul", .type = kRefRotation, .flags = 0, .table = {1, 2}, .first = 2, .rails = {2}});
  ASSERT_EQ(PostedCommands(), std::vector<int>{111});
  RefPassTurn();
  EXPECT_EQ(RefMatch.game.player, 0);
  EXPECT_EQ(RefMatch.game.message, kRefMsgTurnPassed);
}

// RefTogglePushOut acts by the flags: with a push out allowed it sets or clears the declaration,
// and after one was played it asks for a turn change instead.
TEST_F(MatchCommandsTest, PushOutAndItsPassBack) {
  Fresh();
  Match(kRefNineBall);
  RefMatch.game.flags = kRefFlagPushOutAllowed;
  ASSERT_TRUE(RefCanPushOut());
  RefTogglePushOut();
  EXPECT_EQ(RefMatch.game.flags, kRefFlagPushOutAllowed | kRefFlagPushOut);
  RefTogglePushOut();
  EXPECT_EQ(RefMatch.game.flags, kRefFlagPushOutAllowed);

  // After the push out the incoming player hands it back: the command posts the turn change.
  RefMatch.game.flags = kRefFlagPushOutPlayed;
  RefMatch.game.player = 1;
  // Marked as running just for this call. The test then takes the game thread's part itself: it
  // peeks at the posted message and calls RefPassTurn.
  AppShell.gameThreadRunning = true;
  RefTogglePushOut();
  AppShell.gameThreadRunning = false;
  QueueMessage posted;
  ASSERT_TRUE(QueuePeek(AppShell.gameQueue, &posted, true));
  EXPECT_EQ(posted.message, GM_CHANGE_TURN);
  RefPassTurn();
  EXPECT_EQ(RefMatch.game.player, 0);
  // The played push out gives this message in place of the ordinary kRefMsgTurnPassed, and its
  // flag is used up by the pass.
  EXPECT_EQ(RefMatch.game.message, kRefMsgPushOutPassed);
  EXPECT_EQ(RefMatch.game.flags, 0);

  // Not in 6-ball.
  Fresh();
  Match(kRefSixBall);
  RefMatch.game.flags = kRefFlagPushOutAllowed;
  // The allowing flag alone is not enough; the game type can still refuse, and the toggle then
  // changes nothing.
  EXPECT_FALSE(RefCanPushOut());
  RefTogglePushOut();
  EXPECT_EQ(RefMatch.game.flags, kRefFlagPushOutAllowed);
}

// All four commands start from the same position, 2-1 in games and 1-2 in fouls, and must be
// undone by restoring the snapshot.
TEST_F(MatchCommandsTest, QuitDrawResignAndTakeBack) {
  enum Command { Quit, Draw, Resign, PassTurn };
  for (Command command : {Quit, Draw, Resign, PassTurn}) {
    SCOPED_TRACE(command);
    Fresh();
    Match(kRefNineBall, kRefVsComputer);
    SetTable({1, 9});
    RefMatch.game.games = {2, 1};
    RefMatch.game.fouls = {1, 2};
    RefMatch.game.player = 1;  // the computer's turn
    StartShot(0);
    // A copy, since the commands change RefMatch.game in place. It is taken after StartShot, so it
    // includes whatever that call sets.
    const RefGameState atShotStart = RefMatch.game;
    PlayerGameStats ann = Stats(0, kRefNineBall);
    PlayerGameStats bob = Stats(1, kRefNineBall);
    switch (command) {
      case Quit:
        EXPECT_TRUE(RefQuitMatch());
        EXPECT_EQ(RefMatch.game.player, 0);
        EXPECT_EQ(RefMatch.game.games, (Scores{0, 0}));
        EXPECT_EQ(RefMatch.game.message, kRefMsgMatchQuit);
        break;
      case Draw:
        EXPECT_TRUE(RefDrawGame());
        EXPECT_EQ(RefMatch.game.games, (Scores{2, 1}));
        EXPECT_EQ(RefMatch.game.message, kRefMsgGameOver);
        EXPECT_EQ(RefMatch.game.reason, kRefReasonNone);
        EXPECT_FALSE(RefCanMiscall());
        EXPECT_EQ(Stats(0, kRefNineBall), ann) << "a draw moves no rating";
        break;
      case Resign:
        // Against the computer the person resigns, whoever is shooting; the rating moves as for any loss.
        EXPECT_TRUE(RefResignGame());
        EXPECT_EQ(RefMatch.game.reason, kRefReasonResigns + 0);
        // Player 1 was shooting, yet gains the game: 2-1 becomes 2-2, so player 0 is the one who
        // resigned.
        EXPECT_EQ(RefMatch.game.games, (Scores{2, 2}));
        EXPECT_EQ(RefMatch.game.player, 1);
        EXPECT_EQ(Stats(1, kRefNineBall).won, bob.won + 1);
        EXPECT_LT(Stats(0, kRefNineBall).rating, ann.rating);
        break;
      case PassTurn:
        RefPassTurn();
        EXPECT_EQ(RefMatch.game.player, 0);
        EXPECT_EQ(RefMatch.game.message, kRefMsgTurnPassed);
        EXPECT_EQ(RefMatch.game.fouls, (Scores{1, 2})) << "passing the turn keeps the fouls";
        break;
    }
    // Ending a game or the match clears the 1-2 fouls; passing the turn is the exception checked
    // above.
    if (command != PassTurn) {
      EXPECT_EQ(RefMatch.game.fouls, (Scores{0, 0}));
    }
    RefRestoreSnapshot();
    EXPECT_EQ(RefMatch.game.games, atShotStart.games);
    EXPECT_EQ(RefMatch.game.fouls, atShotStart.fouls);
    EXPECT_EQ(RefMatch.game.player, atShotStart.player);
    EXPECT_EQ(RefMatch.game.message, atShotStart.message);
  }
}

TEST_F(MatchCommandsTest, WhoShootsAfterAResignation) {
  struct Case {
    RefGameType type;
    // The breaker and player expected after the resignation, not the starting ones. From breaker
    // 0, 8-ball and one pocket move both to 1, 9-ball and straight pool move just the shooter, and
    // kRefSharkSkins moves neither.
    int breaker;
    int player;
  };
  // Player 0 resigns in a two-player match, having broken the rack.
  for (const Case& c : {Case{kRefEightBall, 1, 1}, Case{kRefOnePocket, 1, 1}, Case{kRefNineBall, 0, 1},
                        Case{kRefStraightPool, 0, 1}, Case{kRefSharkSkins, 0, 0}}) {
    SCOPED_TRACE(c.type);
    Fresh();
    Match(c.type);
    RefMatch.game.breaker = 0;
    RefResignGame();
    EXPECT_EQ(RefMatch.game.player, c.player);
    EXPECT_EQ(RefMatch.game.breaker, c.breaker);
    EXPECT_EQ(RefMatch.game.reason, kRefReasonResigns);
  }
}

TEST_F(MatchCommandsTest, StartingAMatch) {
  Fresh();
  Match(kRefEightBall);
  RefMatch.game.scores = {3, 4};
  RefMatch.game.games = {1, 1};
  // The generator is saved, drawn from once and put back, so RefStartMatch repeats the same draw
  // and its result is known in advance.
  RandomState before = Random;
  int flip = RefCoinFlip();
  Random = before;
  RefStartMatch();
  EXPECT_EQ(RefMatch.game.player, flip);
  EXPECT_EQ(RefMatch.game.breaker, flip);
  EXPECT_EQ(RefMatch.game.games, (Scores{0, 0}));
  EXPECT_EQ(RefMatch.game.flags, kRefStageThreeBall);
  RefRackForGameType(RefMatch.gameType);
  EXPECT_TRUE(RefAtMatchStart());

  // No draw in remote play: player 0 starts.
  Fresh();
  Match(kRefNineBall, kRefRemote);
  Random.state = 25340402;  // the next draw would give player 1
  RefStartMatch();
  EXPECT_EQ(RefMatch.game.player, 0);

  // Within a match the next break is not a match start, until the race is reached.
  RefMatch.game.flags = kBreak;
  RefMatch.game.games = {2, 1};
  EXPECT_FALSE(RefAtMatchStart());
  RefMatch.game.games = {5, 3};
  EXPECT_TRUE(RefAtMatchStart());
  RefMatch.game.flags = 0;
  EXPECT_FALSE(RefAtMatchStart());
}

TEST_F(MatchCommandsTest, TheDemonstrationNeedsTwoComputerPlayers) {
  // With too few computer players the demonstration must refuse before touching anything, so game
  // type, play mode and scores are compared with their earlier values.
  for (uint32_t count : {0u, 1u}) {
    Fresh();
    Match(kRefStraightPool);
    RefMatch.game.scores = {10, 20};
    CORoster.count = count;
    EXPECT_FALSE(RefStartAttractDemo());
    EXPECT_EQ(RefMatch.gameType, kRefStraightPool);
    EXPECT_EQ(RefMatch.playMode, kRefTwoPlayers);
    EXPECT_EQ(RefMatch.game.scores, (Scores{10, 20}));
    EXPECT_FALSE(RefMatch.bothComputers);
  }
  Fresh();
  CORoster.count = 3;
  RefMatch.tournamentActive = true;
  EXPECT_TRUE(RefStartAttractDemo());
  EXPECT_FALSE(RefMatch.tournamentActive);
  EXPECT_EQ(RefMatch.gameType, kRefNineBall);
  EXPECT_EQ(RefMatch.playMode, kRefVsComputer);
  EXPECT_EQ(RefMatch.game.race, 1);
  EXPECT_TRUE(RefMatch.bothComputers);
  const auto& players = RefMatch.computerPlayers;
  // Two different players are drawn, numbered from 1 up to the roster count of 3.
  EXPECT_NE(players[0], players[1]);
  for (uint16_t n : players) {
    EXPECT_GE(n, 1);
    EXPECT_LE(n, 3);
  }
  EXPECT_EQ(RefMatch.game.flags & kRefFlagBreak, kRefFlagBreak);
}

TEST_F(MatchCommandsTest, BallPresence) {
  Fresh();
  Match(kRefNineBall, kRefNoReferee);
  SetTable({1, 2});
  // Indexed by ball number. The edit below removes ball 1, adds ball 3 on the foot spot, leaves
  // ball 2 as it was and ignores the entry for ball 0.
  std::array<uint8_t, 16> present{};
  RefGetBallPresence(present);
  EXPECT_EQ(present[1], 1);
  EXPECT_EQ(present[3], 0);
  present[1] = 0;
  present[3] = 1;
  present[0] = 0;  // the cue ball is not the dialog's
  RefEditBallPresence(present);
  EXPECT_FALSE(OnTable(1));
  EXPECT_TRUE(OnTable(2));
  EXPECT_EQ(TableBalls[3].pos, (Vec3{0.0, 0.0, kRefFootSpotZ}));
  EXPECT_TRUE(OnTable(0));

  PlayControl.selectedBall = 2;
  RefRemoveSelectedBall();  // only in the ball-move prompt
  EXPECT_TRUE(OnTable(2));
  PlayControl.prompt = kPromptMoveBall;
  RefRemoveSelectedBall();
  PlayControl.selectedBall = 0;
  RefRemoveSelectedBall();  // only object balls
  // Put back before the checks, so the ball-move prompt does not stay set after the test.
  PlayControl.prompt = kPromptAim;
  EXPECT_FALSE(OnTable(2));
  EXPECT_TRUE(OnTable(0));
}

// Straight pool wants a call even on the break, bank pool only after it, and play without a
// referee wants none.
TEST_F(MatchCommandsTest, CallsByGameType) {
  struct Case {
    RefGameType type;
    uint8_t flags;
    RefPlayMode mode;
    bool mustCall;
  };
  for (const Case& c : {Case{kRefStraightPool, kBreak, kRefTwoPlayers, true},
                        Case{kRefStraightPool, 0, kRefNoReferee, false}, Case{kRefBankPool, kBreak, kRefTwoPlayers, false},
                        Case{kRefBankPool, 0, kRefTwoPlayers, true}, Case{kRefNineBall, 0, kRefTwoPlayers, false}}) {
    Fresh();
    Match(c.type, c.mode);
    SetTable({1, 2});
    RefMatch.game.flags = c.flags;
    EXPECT_EQ(RefMustCallShot(), c.mustCall) << c.type;
  }
  // The remote side's call is not taken.
  Fresh();
  Match(kRefStraightPool, kRefRemote);
  RefMatch.game.player = 1;
  EXPECT_FALSE(RefMustCallShot());
  RefSetCalledShot(5, 2);
  EXPECT_EQ(RefMatch.game.calledBall, kRefNone);
  // The same call as above, now with player 0 shooting, is stored: the shooter alone decides
  // whether it is taken.
  RefMatch.game.player = 0;
  RefSetCalledShot(5, 2);
  EXPECT_EQ(RefMatch.game.calledBall, 5);
  EXPECT_EQ(RefMatch.game.calledPocket, 2);
}
