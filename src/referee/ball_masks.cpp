/*
 * Works out which balls a shot pocketed or drove off the table by comparing the balls now with the
 * snapshot from its start, and answers rule questions from such sets. RefComputeShotMasks must run
 * before balls are spotted, and the helpers that mark pocketed balls rely on its mask and count.
 * Pocketed and on-table sets are high-first, respot marks low-first, so balls are carried between
 * them by number.
 */
#include "referee/ball_masks.h"

#include "physics/balls.h"
#include "physics/table_geometry.h"
#include "referee/match_state.h"
#include "referee/shot_recorder.h"

RefShotMasksState RefMasks;

uint32_t RefOnTableMask() {
  uint32_t mask = 0;
  for (int n = 0; n < 16; ++n) {
    if (TableBalls[n].state != kBallOffTable) mask |= RefHighBit(n);
  }
  return mask;
}

void RefComputeShotMasks() {
  RefShotOutcome& out = RefShot.outcome;
  uint16_t pocketed = 0;
  int count = 0;
  for (int n = 0; n < 16; ++n) {
    bool offNow = TableBalls[n].state == kBallOffTable;
    bool onAtStart = RefMatch.snapshotBalls[n].state != kBallOffTable;
    if (!offNow || !onAtStart) continue;
    // A ball gone without a recorded pocket counts as off the table and stays out of the pocketed
    // mask and count.
    if (out.pockets[n] == kRefNone) out.offTable[n] = 1;
    if (out.offTable[n]) continue;
    pocketed |= RefHighBit(n);
    ++count;
  }
  RefMatch.game.pocketedMask = pocketed;
  RefMasks.pocketedCount = count;
  RefMasks.onTableMask = RefOnTableMask();
}

bool RefNoObjectBallOnTable() { return (RefOnTableMask() & kRefObjectBallsMask) == 0; }

bool RefShootingAtEight() {
  uint32_t onTable = RefOnTableMask();
  const RefGameState& g = RefMatch.game;
  uint16_t group = kRefGroupsMask;
  // The group value tells who has the solids: 1 is player 0, 2 is player 1. While it is 0, both
  // groups must be gone.
  if (g.group != 0) group = g.group == g.player + 1 ? kRefSolidsMask : kRefStripesMask;
  return (onTable & group) == 0;
}

bool RefMarkOwnGroupOffTable() {
  RefGameState& g = RefMatch.game;
  if (g.group == 0) return false;
  int first = g.group == g.player + 1 ? 1 : 9;
  bool marked = false;
  for (int n = first; n < first + 7; ++n) {
    if (!RefShot.outcome.offTable[n]) continue;
    g.respotMask |= RefLowBit(n);
    marked = true;
  }
  return marked;
}

namespace {

// Marks pocketed balls for respotting from 15 down while more than one is left unmarked.
template <typename Markable>
bool MarkPocketedDownToOne(Markable markable) {
  // With 5, 9 and 12 down and 5 the banked ball, 12 and 9 are marked and the result is true. If
  // two balls are not markable, both stay unmarked and it is false.
  RefGameState& g = RefMatch.game;
  int unmarked = RefMasks.pocketedCount;
  if (unmarked < 2) return false;
  for (int n = 15; n >= 0 && unmarked > 1; --n) {
    if (!(g.pocketedMask & RefHighBit(n)) || !markable(n)) continue;
    g.respotMask |= RefLowBit(n);
    --unmarked;
  }
  return unmarked == 1;
}

}  // namespace

bool RefMarkBankExtras() {
  return MarkPocketedDownToOne([](int n) { return n != RefShot.outcome.bankBall; });
}

bool RefMarkOtherPockets(int pocket) {
  return MarkPocketedDownToOne([pocket](int n) { return RefShot.outcome.pockets[n] != pocket; });
}

int RefLowestBallOnTable() {
  for (int n = 1; n < 16; ++n) {
    if (TableBalls[n].state != kBallOffTable) return n;
  }
  return RefShot.outcome.lowestBall;
}

bool RefLowestBallInKitchen() {
  int lowest = RefLowestBallOnTable();
  // The zero test keeps the cue ball's place from being judged when there is no lowest ball.
  return lowest != 0 && TableBalls[lowest].pos.z < kTableHeadString;
}
