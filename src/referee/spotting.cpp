#include "referee/spotting.h"

#include "physics/balls.h"
#include "physics/table_geometry.h"
#include "physics/trace.h"
#include "referee/ball_masks.h"
#include "referee/match_state.h"
#include "referee/shot_recorder.h"
#include "render/frame.h"

#include <cmath>

namespace {

constexpr double kClearanceSlack = 1.0 / 65536.0;
constexpr double kFootRestartZ = 22.21873474121094;    // just short of the foot spot
constexpr double kHeadSearchStartZ = 22.218505859375;  // the head-side pass of a set of balls

// The first ball other than n on the table within distance 2 of (0, z), or -1.
int BlockerOnString(int n, double z) {
  for (int k = 0; k < 16; ++k) {
    if (k == n || TableBalls[k].state == kBallOffTable) continue;
    double dx = TableBalls[k].pos.x;
    double dz = TableBalls[k].pos.z - z;
    if (dx * dx + dz * dz < 4.0) return k;
  }
  return -1;
}

// How far along the string a ball must stay from the blocker's z.
double Clearance(int blocker) {
  double dx = TableBalls[blocker].pos.x;
  return std::sqrt(4.0 - dx * dx) + kClearanceSlack;
}

// Free place for ball n from the foot spot toward the foot rail; false when the string is full to the rail.
bool FreePlaceTowardFoot(int n, double& z) {
  z = kRefFootSpotZ;
  for (int k = BlockerOnString(n, z); k >= 0; k = BlockerOnString(n, z)) {
    z = TableBalls[k].pos.z + Clearance(k);
    if (z >= kTableEndLimit) return false;
  }
  return true;
}

double FreePlaceTowardHead(int n, double z) {
  for (int k = BlockerOnString(n, z); k >= 0; k = BlockerOnString(n, z)) z = TableBalls[k].pos.z - Clearance(k);
  return z;
}

// The balls of a high-first set, spotted from 1 up toward the foot rail; when one finds no room there, the
// whole set again from 15 down toward the head.
void SpotSet(uint16_t set) {
  for (int n = 1; n < 16; ++n) {
    if (!(set & RefHighBit(n))) continue;
    double z = 0.0;
    if (!FreePlaceTowardFoot(n, z)) {
      for (int m = 15; m >= 1; --m) {
        if (set & RefHighBit(m)) RefPlaceBall(m, 0.0, FreePlaceTowardHead(m, kHeadSearchStartZ));
      }
      return;
    }
    RefPlaceBall(n, 0.0, z);
  }
}

uint16_t MoneyBallsToSpot(uint16_t pocketed) {
  const RefGameState& g = RefMatch.game;
  switch (RefMatch.gameType) {
    case kRefNineBall: return pocketed & RefHighBit(9);
    case kRefTenBall: return pocketed & RefHighBit(10);
    case kRefSixBall: return pocketed & RefHighBit(6);
    case kRefThreeBall: return 0;
    case kRefSharkSkins:
      if (g.reason == kRefReasonLowBallNotFirst) return pocketed;
      if (g.flags & kRefStageSixBall) return pocketed & RefHighBit(6);
      if (g.flags & kRefStageNineBall) return pocketed & RefHighBit(9);
      return 0;
    default: return pocketed;
  }
}

bool PubRules() { return RefMatch.gameType == kRefEightBall && RefMatch.eightBallRules == kRefRulesPub; }

bool InKitchen(double z) {
  if (z < -kTableEndLimit) return false;
  return PubRules() ? z <= kRefPubKitchenStartZ : z < kTableHeadString;
}

// Every place of a one-unit grid over the kitchen, head rail first; used when the column search runs out.
void PlaceCueBallOnKitchenGrid() {
  for (double z = -kTableEndLimit; InKitchen(z); z += 1.0) {
    for (double x = -kTableSideLimit; x <= kTableSideLimit; x += 1.0) {
      RefPlaceBall(0, x, z);
      if (!RefCueBallOverlaps()) return;
    }
  }
  DebugTrace(1, "RefPlaceCueBallInKitchen: no free place behind the head string");
}

}  // namespace

void RefPlaceBall(int n, double x, double z) {
  TableBall& b = TableBalls[n];
  b.pos = Vec3{x, 0.0, z};
  b.state = kBallStopped;
  b.changed = 1;
  SceneFrame.fullRedraw = true;
}

bool RefSpotBall(int n) {
  if (n < 1 || n > 15) {
    DebugTrace(1, "RefSpotBall: ball %d refused", n);
    return false;
  }
  double z = kRefFootSpotZ;
  for (int k = BlockerOnString(n, z); k >= 0; k = BlockerOnString(n, z)) {
    if (z >= kRefFootSpotZ) {
      z = TableBalls[k].pos.z + Clearance(k);
      if (z > kTableEndLimit) z = kFootRestartZ;
    } else {
      z = TableBalls[k].pos.z - Clearance(k);
    }
  }
  RefPlaceBall(n, 0.0, z);
  return true;
}

void RefSpotBallsForGame() { SpotSet(MoneyBallsToSpot(RefMatch.game.pocketedMask)); }

void RefSpotPocketedBalls() { SpotSet(RefMatch.game.pocketedMask); }

void RefSpotOffTableBalls() {
  for (int n = 1; n < 16; ++n) {
    if (RefShot.outcome.offTable[n]) RefSpotBall(n);
  }
}

void RefSpotNearestHeadString() {
  int nearest = 0;
  for (int n = 1; n < 16; ++n) {
    const TableBall& b = TableBalls[n];
    if (b.state == kBallOffTable) continue;
    if (b.pos.z >= kTableHeadString) return;
    if (nearest == 0 || b.pos.z > TableBalls[nearest].pos.z) nearest = n;
  }
  if (nearest != 0) RefSpotBall(nearest);
}

void RefRespotMarked() {
  RefGameState& g = RefMatch.game;
  for (int n = 0; n < 16; ++n) {
    if (g.respotMask & RefLowBit(n)) RefSpotBall(n);
  }
  g.respotMask = 0;
}

namespace {

// Spots the lowest ball credited to p and takes it from p's credit.
void GiveBackLowestCredited(int p) {
  uint16_t& made = RefMatch.game.madeMask[p];
  for (int n = 0; n < 16; ++n) {
    if (!(made & RefLowBit(n))) continue;
    made = static_cast<uint16_t>(made & ~RefLowBit(n));
    RefSpotBall(n);
    return;
  }
}

}  // namespace

bool RefReturnOwedBall(int p) {
  RefGameState& g = RefMatch.game;
  if (g.madeMask[p] != 0) {
    GiveBackLowestCredited(p);
    return true;
  }
  ++g.owedBalls[p];
  return false;
}

bool RefPayOwedBalls(int p) {
  RefGameState& g = RefMatch.game;
  if (g.owedBalls[p] == 0) return false;
  while (g.owedBalls[p] > 0 && g.madeMask[p] != 0) {
    GiveBackLowestCredited(p);
    --g.owedBalls[p];
  }
  return g.owedBalls[p] == 0;
}

void RefPlaceCueBallInKitchen() {
  bool pub = PubRules();
  double x = 0.0;
  double z = pub ? kRefPubKitchenStartZ : kRefKitchenStartZ;
  RefPlaceBall(0, x, z);
  while (RefCueBallOverlaps()) {
    if (x == 0.0) {
      x = 4.0;
    } else if (x == 4.0) {
      x = -4.0;
    } else {
      x = 0.0;
      z += pub ? -1.0 : 1.0;  // Pub rules move toward the head rail, the others toward the table centre
      if (!InKitchen(z)) {
        PlaceCueBallOnKitchenGrid();
        return;
      }
    }
    RefPlaceBall(0, x, z);
  }
}

bool RefCueBallOverlaps() {
  const Vec3& cue = TableBalls[0].pos;
  for (int k = 1; k < 16; ++k) {
    double dx = TableBalls[k].pos.x - cue.x;
    double dz = TableBalls[k].pos.z - cue.z;
    if (dx * dx + dz * dz < 4.0) return true;
  }
  return false;
}
