// A fresh match, table and shot record for each test, and helpers that play a shot's outcome into the referee
// the way the physics and shot control do.
#pragma once

#include "display/hud.h"
#include "display/sound_events.h"
#include "opponent/roster.h"
#include "physics/balls.h"
#include "physics/rand.h"
#include "play/camera_moves.h"
#include "support/posted_commands.h"
#include "referee/ball_masks.h"
#include "referee/match_state.h"
#include "referee/racks.h"
#include "referee/shot_evaluation.h"
#include "referee/shot_recorder.h"
#include "referee/spotting.h"
#include "render/frame.h"
#include "support/temp_dir.h"
#include "ui/player_db.h"
#include "ui/player_stats.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

// Two players, Ann in slot 0 and Bob in slot 1, in a player database of their own.
class RefereeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Fresh();
    PlayerStats = PlayerStatsState{};
    PlayerDbSetFolder(folder.path);
    PlayerDbLoad();
    PlayerSlotAssign("Ann", 0, 0);
    PlayerSlotAssign("Bob", 1, 0);
  }
  void TearDown() override {
    PlayerDbFree();
    PlayerSlotsReset();
    PlayerStats = PlayerStatsState{};
    Fresh();
  }

  static void Fresh() {
    RefMatch = RefereeMatch{};
    RefShot = RefShotState{};
    RefMasks = RefShotMasksState{};
    RefRacks = RefRackState{};
    TableBalls = {};
    PostedCommandsReset();
    Hud = HudState{};
    SceneFrame.fullRedraw = false;
    CamMoves = CamMoveState{};
    Random = RandomState{};
    CORoster = CORosterState{};
    SoundEvents.requestCount = 0;
    SoundEvents.gate = true;
  }

  static void Put(int n, double x, double z) {
    TableBalls[n].pos = Vec3{x, 0.0, z};
    TableBalls[n].state = kBallStopped;
  }
  // Object ball n at its own place on a grid clear of the long string's foot half and of the kitchen.
  static void PutOnGrid(int n) { Put(n, ((n - 1) % 5) * 6.0 - 12.0, ((n - 1) / 5) * 6.0 - 10.0); }
  // The cue ball behind the head string and the listed object balls on the grid.
  static void SetTable(std::initializer_list<int> balls) {
    Put(0, 10.0, -30.0);
    for (int n : balls) PutOnGrid(n);
  }
  static void Match(RefGameType type, RefPlayMode mode = kRefTwoPlayers) {
    RefMatch.gameType = type;
    RefSetPlayMode(mode);
  }
  // What play control does as the stroke reaches the ball.
  static void StartShot(uint8_t flags) {
    RefMatch.game.flags = flags;
    RefSaveSnapshot();
    RefResetShotState();
  }
  // Outcome of a shot, as the recorder and shot control leave it.
  static void Hit(int first, std::initializer_list<int> rails = {}) {
    RefShot.outcome.firstBall = static_cast<uint8_t>(first);
    for (int n : rails) RefShot.outcome.rails[n] = 1;
  }
  static void Pot(int n, int pocket = 3) {
    TableBalls[n].state = kBallOffTable;
    RefShot.outcome.pockets[n] = static_cast<uint8_t>(pocket);
    RefShot.outcome.rails[n] = 1;
  }
  static void Off(int n) {
    TableBalls[n].state = kBallOffTable;
    RefShot.outcome.offTable[n] = 1;
  }
  static void Scratch() {
    Pot(0);
    RefShot.outcome.scratch = 1;
    RefPlaceCueBallInKitchen();
  }
  static bool OnTable(int n) { return TableBalls[n].state != kBallOffTable; }
  // The statistics block of a slot's player for a game type.
  static PlayerGameStats Stats(int slot, int type) { return PlayerDbFindById(PlayerSlotId(slot))->games[type - 1]; }

  TempDir folder;
};
