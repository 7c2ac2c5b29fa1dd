/*
 * Keeps the shot, inning, foul and point counts of the two match slots and moves the ratings when
 * a game ends. The recording calls go through RecordForSlot, which checks the gate, turns the slot
 * into a record id and makes the change inside PlayerDbEdit. PlayerStatsSnapshot has to run before
 * PlayerStatsRestore, which writes the copied figures back. PlayerRatingUpdate takes record ids
 * instead of slots and is the one path here that saves the player file. The two handicap functions
 * only compute from their arguments.
 */
#include "ui/player_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>

PlayerStatsState PlayerStats;

namespace {

bool Recording() {
  const PlayerStatsState& s = PlayerStats;
  if (s.playMode < 1 || s.playMode > 3 || s.statsOff) return false;
  // A replay count of 2 blocks recording outright; 1 blocks it unless the replayed shot was still
  // live.
  return s.replayCount != 2 && (s.replayCount != 1 || s.replayedLiveShot);
}

// Practice, 4-Ball Demo and Shark Skins have no block to record into.
bool GateOpen(int gameType) { return Recording() && gameType >= 1 && gameType <= kPlayerGameTypes; }

// The sum arrives in 64 bits, so it cannot wrap before the clamp: 2147483647 plus 1 stays
// 2147483647.
int32_t Saturate(int64_t value) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Counters come from the player file and may hold any value: they stop at the ends of their range.
void Add(int32_t& word, int64_t n) { word = Saturate(word + n); }

void RecordForSlot(int slot, int gameType, const std::function<void(PlayerRecord&, PlayerGameStats&)>& change) {
  if (!GateOpen(gameType)) return;
  const int32_t id = PlayerSlotId(slot);
  if (id == -1) return;
  PlayerDbEdit(id, [&](PlayerRecord& record) { change(record, *PlayerRecordGameStats(record, gameType)); });
}

// own and other are the ratings before the game; the games played count this game.
int32_t RatingAfterGame(int64_t own, int64_t other, int64_t ownGames, int64_t otherGames, bool won) {
  // Equal ratings expect 0.5, so a win gives 16 points and a loss takes 16. Against an opponent
  // with 6 games, a player with 20 has k halved to 16, and the same win gives 8.
  double k = 32.0;
  if (otherGames < 12 && ownGames > 12) k *= static_cast<double>(otherGames) / 12.0;
  const double expected = 1.0 / (std::pow(10.0, static_cast<double>(other - own) / 800.0) + 1.0);
  // The cast drops the fraction toward zero: 1400 beating 1000 expects about 0.76 and gains 7, not
  // 7.69.
  int64_t rating = own + static_cast<int64_t>(k * ((won ? 1.0 : 0.0) - expected));
  rating = std::max<int64_t>(rating, 100);
  // A newcomer who beats an established, stronger player gains more. Beating a weaker one never costs points.
  const int64_t divisor = (ownGames + 15) >> 1;
  // With 9 games, beating an established player rated 240 higher adds 240 / 12 = 20. The divisor
  // is tested because a stored count of -15 would make it zero.
  if (won && ownGames < 24 && otherGames > 24 && other > own && divisor > 0) rating += (other - own) / divisor;
  return Saturate(rating);
}

}  // namespace

void PlayerStatAddShot(int slot, int gameType) {
  RecordForSlot(slot, gameType, [](PlayerRecord&, PlayerGameStats& block) { Add(block.shots, 1); });
}

void PlayerStatEndInning(int slot, int gameType) {
  // The run is shared by both slots and is cleared even when this slot has no record.
  if (GateOpen(gameType) && gameType == 1) PlayerStats.straightRun = 0;
  RecordForSlot(slot, gameType, [](PlayerRecord&, PlayerGameStats& block) { Add(block.innings, 1); });
}

void PlayerStatAddBallsMade(int slot, int gameType, int count) {
  RecordForSlot(slot, gameType, [count](PlayerRecord&, PlayerGameStats& block) { Add(block.ballsMade, count); });
}

void PlayerStatAddFoul(int slot, int gameType) {
  RecordForSlot(slot, gameType, [](PlayerRecord&, PlayerGameStats& block) { Add(block.fouls, 1); });
}

void PlayerStatAddRotationPoints(int slot, int gameType, int points) {
  RecordForSlot(slot, gameType, [points](PlayerRecord& record, PlayerGameStats&) {
    Add(record.rotationPoints, points);
  });
}

void PlayerStatAddStraightPoints(int slot, int gameType, int points) {
  RecordForSlot(slot, gameType, [points](PlayerRecord& record, PlayerGameStats&) {
    Add(record.straightPoints, points);
    Add(PlayerStats.straightRun, points);
    // A foul's -1 lowers the current run but not the best one: after a run of 5 the run is 4 and
    // the longest stays 5.
    record.straightLongestRun = std::max(record.straightLongestRun, PlayerStats.straightRun);
  });
}

void PlayerStatAddPointsPossible(int gameType, int target) {
  for (int slot = 0; slot < 2; ++slot) {
    RecordForSlot(slot, gameType, [target](PlayerRecord& record, PlayerGameStats&) {
      Add(record.straightPointsPossible, target);
    });
  }
}

void PlayerStatAddGameBallShot(int slot, int gameType) {
  RecordForSlot(slot, gameType, [](PlayerRecord&, PlayerGameStats& block) { Add(block.gameBallShots, 1); });
}

void PlayerStatAddGameBallMade(int slot, int gameType) {
  RecordForSlot(slot, gameType, [](PlayerRecord&, PlayerGameStats& block) { Add(block.gameBallsMade, 1); });
}

void PlayerStatsSnapshot() {
  if (!Recording()) return;
  for (int slot = 0; slot < 2; ++slot) PlayerStats.shotStart[slot] = PlayerDbFindById(PlayerSlotId(slot));
}

void PlayerStatsRestore() {
  if (!Recording()) return;
  for (int slot = 0; slot < 2; ++slot) {
    const std::optional<PlayerRecord>& copy = PlayerStats.shotStart[slot];
    // Only into the record that was copied: a slot that changed players since keeps its own figures.
    if (!copy || copy->id != PlayerSlotId(slot)) continue;
    PlayerDbEdit(copy->id, [&copy](PlayerRecord& record) {
      record.rotationPoints = copy->rotationPoints;
      record.straightPoints = copy->straightPoints;
      record.straightPointsPossible = copy->straightPointsPossible;
      record.straightLongestRun = copy->straightLongestRun;
      record.games = copy->games;
    });
  }
}

void PlayerRatingUpdate(int32_t idA, int32_t idB, int gameType, int winner) {
  if (!GateOpen(gameType)) return;
  bool updated = false;
  PlayerDbEditPair(idA, idB, [&](PlayerRecord* a, PlayerRecord* b) {
    if (!a || !b) return;
    PlayerGameStats& blockA = *PlayerRecordGameStats(*a, gameType);
    PlayerGameStats& blockB = *PlayerRecordGameStats(*b, gameType);
    // Counted before the rating, because RatingAfterGame expects counts that include this game.
    Add(blockA.played, 1);
    Add(blockB.played, 1);
    // Both old ratings are read before either is written; otherwise B would be rated against A's
    // new value.
    const int32_t ratingA = blockA.rating;
    const int32_t ratingB = blockB.rating;
    blockA.rating = RatingAfterGame(ratingA, ratingB, blockA.played, blockB.played, winner == 1);
    blockB.rating = RatingAfterGame(ratingB, ratingA, blockB.played, blockA.played, winner == 2);
    if (winner == 1) Add(blockA.won, 1);
    if (winner == 2) Add(blockB.won, 1);
    updated = true;
  });
  if (updated) PlayerDbSave();
}

double PlayerHandicapWinChance(int32_t r1, int32_t r2) {
  const int64_t difference = std::min<int64_t>(std::llabs(int64_t{r1} - r2), 600);
  const double chance = 0.5 + 0.0005 * static_cast<double>(difference);
  return r2 > r1 ? -chance : chance;
}

int PlayerHandicapBalls(int32_t r1, int32_t r2, int /*gameType*/, int n) {
  if (r1 == r2) return 0;
  // The difference counts up to 600, so the chance stays at most 0.8.
  const double chance = PlayerHandicapWinChance(std::max(r1, r2), std::min(r1, r2));
  const int sign = r2 > r1 ? -1 : 1;
  // Searches down from n - 2 for the largest head start that passes. With n = 9 and ratings 200
  // apart the chance is 0.6: h = 3 gives 15 * 0.6 = 9.0, too little against 9.5, and h = 2 gives
  // 9.6, so the result is 2. For n up to 2 the loop never runs.
  for (int64_t h = int64_t{n} - 2; h >= 1; --h)
    if (n + 0.5 < static_cast<double>(2 * int64_t{n} - h) * chance) return sign * static_cast<int>(h);
  return 0;
}
