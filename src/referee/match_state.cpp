/*
 * Holds the single match record shared by the referee's code, with its default settings and the
 * copy used for take-backs. Saving and restoring copy whole values, so the snapshot stays usable
 * after a restore.
 */
#include "referee/match_state.h"

#include "referee/racks.h"
#include "render/frame.h"
#include "ui/player_stats.h"

RefereeMatch RefMatch;

void RefInitDefaults() {
  RefGameState& g = RefMatch.game;
  RefSetPlayMode(kRefPracticeAlone);
  RefMatch.gameType = kRefNineBall;
  g.player = 0;
  // The game type is set above because this call takes it.
  PlayerStatEndInning(0, RefMatch.gameType);
  g.scores = {};
  g.games = {};
  g.fouls = {};
  g.pocketedMask = 0;
  g.pointsTarget = 50;
  g.race = 5;
  g.group = 0;
  g.calledBall = kRefNone;
  g.calledPocket = kRefNone;
  g.madeMask = {};
  g.owedBalls = {};
  g.respotMask = 0;
  g.message = kRefMsgNone;
  g.reason = kRefReasonNone;
  RefMatch.computerPlayers[0] = 1;
  RefRacks.rackMade = 0;
}

void RefSaveSnapshot() {
  RefMatch.snapshot = RefMatch.game;
  // The balls are copied with the record; restoring one without the other would leave scores and
  // table out of step.
  RefMatch.snapshotBalls = TableBalls;
  PlayerStatsSnapshot();
}

void RefRestoreSnapshot() {
  RefMatch.game = RefMatch.snapshot;
  TableBalls = RefMatch.snapshotBalls;
  SceneFrame.fullRedraw = true;
}

// The mode is kept in two places, so setting RefMatch.playMode directly would leave the statistics
// on the old mode.
void RefSetPlayMode(RefPlayMode mode) {
  RefMatch.playMode = mode;
  PlayerStats.playMode = mode;
}

bool RefRemoteSideToShoot() { return RefMatch.playMode == kRefRemote && RefMatch.game.player == 1; }

bool RefComputerToShoot() { return RefMatch.playMode == kRefVsComputer && RefMatch.game.player == 1; }
