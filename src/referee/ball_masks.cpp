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
  if (g.group != 0) group = g.group == g.player + 1 ? kRefSolidsMask : kRefStripesMask;
  return (onTable & group) == 0;
}

int RefLowestBallOnTable() {
  for (int n = 1; n < 16; ++n) {
    if (TableBalls[n].state != kBallOffTable) return n;
  }
  return RefShot.outcome.lowestBall;
}

bool RefLowestBallInKitchen() {
  int lowest = RefLowestBallOnTable();
  return lowest != 0 && TableBalls[lowest].pos.z < kTableHeadString;
}
