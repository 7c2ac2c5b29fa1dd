/*
 * Carries out the match commands by rewriting RefMatch.game directly and marking the display for
 * redrawing. Starting, quitting, drawing and resigning reset the counts and leave a message and
 * reason, but only the demonstration also racks the balls itself. Passing the turn and the
 * ball-in-hand replies work within the current rack, through the flags.
 */
#include "referee/match_commands.h"

#include "app/game_files.h"
#include "display/hud.h"
#include "opponent/roster.h"
#include "physics/balls.h"
#include "physics/rand.h"
#include "play/camera_moves.h"
#include "play/cue_pose.h"
#include "play/play_control.h"
#include "referee/match_state.h"
#include "referee/racks.h"
#include "referee/shot_evaluation.h"
#include "referee/spotting.h"
#include "render/frame.h"
#include "ui/player_stats.h"

#include <algorithm>

namespace {

constexpr uint8_t kBehindHeadWithBallInHand = kRefFlagBallInHand | kRefFlagBehindHeadString;

// A draw of 1..count.
uint16_t DrawComputerPlayer(uint32_t count) {
  // The product is cut to a whole number: with count 3, a draw of 0.5 gives 2.5 and so player 2.
  // The minimum below keeps a draw of exactly 1.0 from giving 4.
  auto n = static_cast<uint32_t>(RandFloat() * count + 1);
  return static_cast<uint16_t>(std::min(n, count));
}

void TakeOffTable(int n) {
  TableBalls[n].state = kBallOffTable;
  TableBalls[n].changed = 1;
  SceneFrame.fullRedraw = true;
}

}  // namespace

void RefStartMatch() {
  RefGameState& g = RefMatch.game;
  g.scores = {};
  g.games = {};
  g.fouls = {};
  g.message = kRefMsgNone;
  // A plain assignment, so every flag of the previous match is dropped, the break flag included.
  g.flags = kRefStageThreeBall;
  RefPlayMode mode = RefMatch.playMode;
  // This compares with the settings of the last match, so RefSaveMatchSettings must not run first,
  // or a changed mode would go unnoticed.
  if (mode != RefMatch.previousSettings.playMode && !RefMatch.bothComputers) PlayControl.trackingLines = 0;
  HudDirtyAll();
  // Without a flip player 0 starts and breaker keeps its old value.
  bool flip = !RefMatch.bothComputers && mode != kRefNoReferee && mode != kRefRemote;
  g.player = static_cast<int8_t>(flip ? RefCoinFlip() : 0);
  if (flip) g.breaker = g.player;
  PlayerStatEndInning(g.player, RefMatch.gameType);
  PlayControl.snapshotPending = 1;
}

// Only balls whose state differs from the request are touched, so the others keep their places.
// Entry 0 is ignored; the cue ball cannot be removed here.
void RefEditBallPresence(const std::array<uint8_t, 16>& present) {
  for (int n = 1; n < 16; ++n) {
    bool on = TableBalls[n].state != kBallOffTable;
    if (present[n] && !on) RefSpotBall(n);
    if (!present[n] && on) TakeOffTable(n);
  }
  SceneFrame.fullRedraw = true;
}

void RefGetBallPresence(std::array<uint8_t, 16>& present) {
  present = {};
  for (int n = 1; n < 16; ++n) present[n] = TableBalls[n].state != kBallOffTable;
}

void RefRemoveSelectedBall() {
  const int ball = PlayControl.selectedBall;
  if (PlayControl.prompt == kPromptMoveBall && ball >= 1 && ball <= 15) TakeOffTable(ball);
}

bool RefQuitMatch() {
  RefGameState& g = RefMatch.game;
  // Player 1 is the computer, so the person is made the shooter again.
  if (RefMatch.playMode == kRefVsComputer) g.player = 0;
  g.scores = {};
  g.games = {};
  g.fouls = {};
  g.message = kRefMsgMatchQuit;
  g.reason = kRefReasonNone;
  HudDirtyAll();
  return true;
}

bool RefDrawGame() {
  RefGameState& g = RefMatch.game;
  g.scores = {};
  g.fouls = {};
  g.message = kRefMsgGameOver;
  // Game over with no reason is how a draw is told from a win, and it also makes RefCanMiscall
  // refuse. The games won are kept, unlike after a quit.
  g.reason = kRefReasonNone;
  HudDirtyAll();
  return true;
}

bool RefResignGame() {
  RefGameState& g = RefMatch.game;
  // Against the computer it is the person who resigns, even during the computer's turn: r is 0 and
  // the reason 5 + 0 = 5.
  int r = RefMatch.playMode == kRefVsComputer ? 0 : g.player;
  int other = 1 - r;
  g.scores = {};
  g.fouls = {};
  // A resigned game is lost like any other: the rating moves too.
  RefAwardGame(other, static_cast<uint8_t>(kRefReasonResigns + r));
  switch (RefMatch.gameType) {
    case kRefStraightPool:
    case kRefNineBall:
    case kRefRotation:
    case kRefTenBall:
    case kRefSixBall:
    case kRefThreeBall:
    case kRefBankPool:
      g.player = static_cast<int8_t>(other);
      break;
    case kRefEightBall:
    case kRefOnePocket:
      // In these two games the break alternates whoever resigned: after a rack broken by player 0,
      // player 1 becomes both shooter and breaker.
      g.player = static_cast<int8_t>(1 - g.breaker);
      g.breaker = g.player;
      break;
    default:
      break;
  }
  HudDirtyAll();
  return true;
}

void RefPassTurn() {
  RefGameState& g = RefMatch.game;
  RefChangeShooter();
  // The flags are read after RefChangeShooter, so they are the ones the incoming player will have.
  if ((g.flags & kRefFlagPushOutPlayed) && !(g.flags & kRefFlagBreak)) {
    g.message = kRefMsgPushOutPassed;
    g.flags &= static_cast<uint8_t>(~kRefFlagPushOutPlayed);
  } else {
    g.message = kRefMsgTurnPassed;
  }
  g.reason = kRefReasonNone;
  CamMoves.overheadReached = 0;
  HudDirtyAll();
  // The cue and camera are prepared only for a person at this machine, not for a computer or the
  // remote side.
  bool person = !RefMatch.bothComputers && !RefComputerToShoot() && !RefRemoteSideToShoot();
  if (person) {
    CueReset();
    CamMoves.autoDistancePending = 1;
    PlayBeginTurn();
  }
}

bool RefStartAttractDemo() {
  if (CORoster.count < 2) return false;
  SceneFrame.fullRedraw = true;
  GameSuspendHook();
  GameTournamentReset();
  RefGameState& g = RefMatch.game;
  g.race = 1;
  RefSetPlayMode(kRefVsComputer);
  // Set before RefStartMatch, which then skips the coin flip and lets player 0 begin.
  RefMatch.bothComputers = 1;
  RefMatch.computerPlayers[0] = 1;
  RefMatch.gameType = kRefNineBall;
  RefStartMatch();
  RefPickDemoPlayers();
  RefRackForGameType(RefMatch.gameType);
  return true;
}

bool RefAtMatchStart() {
  const RefGameState& g = RefMatch.game;
  if (!(g.flags & kRefFlagBreak)) return false;
  bool noGameYet = g.games[0] == 0 && g.games[1] == 0;
  // A reached race counts as a start too, because the won games stay in the record until the next
  // match clears them.
  return noGameYet || g.games[0] >= g.race || g.games[1] >= g.race;
}

void RefSaveMatchSettings() {
  RefMatch.previousSettings = {RefMatch.game.pointsTarget, RefMatch.gameType, RefMatch.eightBallRules,
                               RefMatch.playMode, RefMatch.game.race};
}

// A draw of 32767 gives just under 50 and returns 1; 32768 gives just over 50 and returns 0.
int RefCoinFlip() { return RandInt() / 65535.0 * 100.0 < 50.0 ? 1 : 0; }

// The counts and the message are cleared even when the roster turns out too small and false is
// returned.
bool RefPickDemoPlayers() {
  RefGameState& g = RefMatch.game;
  g.scores = {};
  g.games = {};
  g.fouls = {};
  g.message = kRefMsgNone;
  // With fewer than two profiles two different players cannot be drawn.
  uint32_t count = CORoster.count;
  if (count < 2) return false;
  RefMatch.computerPlayers[0] = DrawComputerPlayer(count);
  // The loop can end only because count is at least 2 here.
  do {
    RefMatch.computerPlayers[1] = DrawComputerPlayer(count);
  } while (RefMatch.computerPlayers[1] == RefMatch.computerPlayers[0]);
  HudDirtyAll();
  return true;
}

// This replaces the flags, dropping the break flag, whereas RefCueBallToKitchen adds its two bits
// and keeps the rest.
void RefGiveBallInHandBehindHeadString() { RefMatch.game.flags = kBehindHeadWithBallInHand; }

void RefCueBallToKitchen() {
  RefPlaceCueBallInKitchen();
  RefMatch.game.flags |= kBehindHeadWithBallInHand;
}
