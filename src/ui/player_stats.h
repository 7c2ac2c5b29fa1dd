// Statistics of the two players of the match, as the referee reports the table; ratings moved after each game; the
// tournament handicap. Game thread; the records themselves are reached through the database's lock.
//
// Slot s is player s of the match; t is the RefGameType. Nothing is recorded unless the gate is open: play mode 1, 2
// or 3, no replay (or the replay of a shot not yet evaluated), statistics not switched off, t in 1..9, and a record
// in the slot.
#pragma once

#include "ui/player_db.h"

#include <array>
#include <cstdint>
#include <optional>

struct PlayerStatsState {
  // Inputs of the gate, kept current by their owners.
  int playMode = 4;               // RefPlayMode: written by the referee whenever it sets the play mode
  int replayCount = 0;            // PlayControl.replayCount: written by play control whenever it changes it
  bool replayedLiveShot = false;  // raised by play control's replay set-up while the shot still runs, so that it is
                                  // recorded at the replay's end; lowered by RefEvaluateShot unless replayCount is 2
  bool statsOff = false;          // nothing raises it; every rack clears it
  std::array<std::optional<PlayerRecord>, 2> shotStart{};  // both records as they were when the shot started
  int32_t straightRun = 0;                                  // points of the current straight-pool turn
};
extern PlayerStatsState PlayerStats;

void PlayerStatAddShot(int slot, int gameType);
// A new turn for slot; in straight pool the run starts again.
void PlayerStatEndInning(int slot, int gameType);
void PlayerStatAddBallsMade(int slot, int gameType, int count);
void PlayerStatAddFoul(int slot, int gameType);
void PlayerStatAddRotationPoints(int slot, int gameType, int points);
// points: the balls made, -1 for a foul, -2 for a bad break. Also counts the run and the longest run.
void PlayerStatAddStraightPoints(int slot, int gameType, int points);
// End of a straight-pool game: both players had the points target to play for.
void PlayerStatAddPointsPossible(int gameType, int target);
void PlayerStatAddGameBallShot(int slot, int gameType);
void PlayerStatAddGameBallMade(int slot, int gameType);

// Shot start: copies both slots' records, so that a miscall can take the shot's statistics back.
void PlayerStatsSnapshot();
// Miscall: the totals and blocks of each slot go back to the shot-start copy; name, kind and id stay.
void PlayerStatsRestore();

// Game result between the records idA and idB (the referee passes slot 0's and slot 1's): winner 1 for A, 2 for B.
// Both players' games played and ratings move, the winner's games won too, and the player file is saved.
void PlayerRatingUpdate(int32_t idA, int32_t idB, int gameType, int winner);

// The stronger player's chance of winning a game, 0.5 .. 0.8; negative when r2 is the stronger.
double PlayerHandicapWinChance(int32_t r1, int32_t r2);
// Head start in a race of n games (or n points in straight pool) for the weaker player; negative when r2 is the
// stronger.
int PlayerHandicapBalls(int32_t r1, int32_t r2, int gameType, int n);
