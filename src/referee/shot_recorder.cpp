#include "referee/shot_recorder.h"

#include "physics/airborne.h"
#include "physics/scheduler.h"
#include "physics/table_geometry.h"
#include "referee/ball_masks.h"
#include "referee/match_state.h"
#include "referee/spotting.h"

#include <cmath>

RefShotState RefShot;

namespace {

bool IsBallCode(uint32_t c) { return c < 16; }
// Packed airborne codes carry the other ball + 1 and a pocket + 1 in fields of their own.
int AirBall(uint32_t c) { return c >= kCodeLanding ? static_cast<int>((c >> kCodeBallShift) & 0x1f) - 1 : -1; }
int AirPocket(uint32_t c) { return c >= kCodeLanding ? static_cast<int>((c >> kCodeDropShift) & 0x7) - 1 : -1; }
// The ball a code touches, or -1.
int OtherBall(uint32_t c) { return IsBallCode(c) ? static_cast<int>(c) : AirBall(c); }
// The pocket a code drops into, or -1.
int DropPocket(uint32_t c) {
  if (c >= 22 && c <= 27) return static_cast<int>(c) - 22;
  return AirPocket(c);
}
// Cushions, drops, jaw faces and points, and airborne touches of pocket models or drops.
bool IsRailCode(uint32_t c) {
  if (c >= 16 && c <= 51) return true;
  return c > kCodeLanding && c != kCodeOffTable && AirBall(c) < 0;
}
// A cushion line, or the nose edge (edge field 3, no point field) of one of the cushion-top models 1..6.
bool IsBankRail(uint32_t c) {
  if (c >= 16 && c <= 21) return true;
  if (c <= kCodeOffTable) return false;
  uint32_t model = c >> kCodeModelShift;
  uint32_t point = (c >> kCodePointShift) & 0xf;
  uint32_t edge = (c >> kCodeEdgeShift) & 0xf;
  return model >= 1 && model <= 6 && point == 0 && edge == 3;
}

RefContactPoint BallAt(const BallFrame* keyframe, int n) { return {keyframe[n].pos.x, keyframe[n].pos.z}; }

void SpoilBank() {
  RefShot.outcome.bankBall = 255;
  ++RefShot.bankKisses;
}

void RecordPocketsAndContacts(uint32_t a, uint32_t c, const BallFrame* keyframe) {
  RefShotOutcome& out = RefShot.outcome;
  int pocket = DropPocket(c);
  if (pocket >= 0) {
    out.pockets[a] = static_cast<uint8_t>(pocket);
  } else if (c == kCodeOffTable) {
    out.offTable[a] = 1;
  }
  if (c != a && RefShot.contactCount < kRefContactCapacity) {
    RefShot.contacts[RefShot.contactCount++] = BallAt(keyframe, static_cast<int>(a));
  }
}

// Looks for the cue ball's first contact among the pairs of this step. True once a first ball is known.
bool RecordFirstContact(const uint32_t* entries, uint32_t pairs, const BallFrame* keyframe) {
  RefShotOutcome& out = RefShot.outcome;
  for (uint32_t i = 0; i < pairs; ++i) {
    uint32_t a = entries[2 * i];
    uint32_t c = entries[2 * i + 1];
    if (a != 0) continue;
    // A change of the cue ball's own motion is no contact; the head-string test then uses its own position.
    int other = c == a ? -1 : OtherBall(c);
    if (out.flagsAtStart & kRefFlagBehindHeadString) {
      int party = other >= 0 ? other : 0;
      if (keyframe[party].pos.z > kTableHeadString) out.firstPastHead = 1;
    }
    if (other > 0) {
      out.firstBall = static_cast<uint8_t>(other);
      RefContactPoint at = BallAt(keyframe, other);
      out.firstContactX = at.x;
      out.firstContactZ = at.z;
      RefShot.bankRailContacts = 0;
      RefShot.bankKisses = 0;
      RefShot.stepCounter = 0;
      return true;
    }
    if (IsRailCode(c)) out.cueHitNonBallFirst = 1;
  }
  return false;
}

void RecordBank(uint32_t a, uint32_t c, const BallFrame* keyframe) {
  RefShotOutcome& out = RefShot.outcome;
  uint32_t first = out.firstBall;
  int other = c == a ? -1 : OtherBall(c);
  if (a == first) {
    int pocket = DropPocket(c);
    if (other >= 0 && static_cast<uint32_t>(other) != first) {
      SpoilBank();
    } else if (IsBankRail(c)) {
      if (RefShot.bankRailContacts++ == 0) RefShot.bankFirstRail = BallAt(keyframe, static_cast<int>(a));
    } else if (pocket >= 0 && RefShot.bankRailContacts > 0 && RefShot.bankKisses == 0) {
      const RefContactPoint& rail = RefShot.bankFirstRail;
      Vec3 u{out.firstContactX - rail.x, 0.0, out.firstContactZ - rail.z};
      Vec3 v{TablePocketCentres[pocket].x - rail.x, 0.0, TablePocketCentres[pocket].z - rail.z};
      VecNormalizeXZ(u);
      VecNormalizeXZ(v);
      if (VecDot(u, v) > -0.9) out.bankBall = static_cast<uint8_t>(first);
    }
  }
  if (other == static_cast<int>(first) && a != first && RefShot.stepCounter != 0) SpoilBank();
}

}  // namespace

void RefResetShotState() {
  RefGameState& g = RefMatch.game;
  RefShotOutcome& out = RefShot.outcome;
  out = RefShotOutcome{};
  out.pockets.fill(kRefNone);
  out.flagsAtStart = g.flags;
  if (g.flags & kRefFlagBreak) g.breaker = g.player;
  out.lowestBall = static_cast<uint8_t>(RefLowestBallOnTable());
  RefShot.bankRailContacts = 0;
  RefShot.bankFirstRail = {};
  RefShot.bankKisses = 0;
  RefShot.stepCounter = 0;
  RefShot.contactCount = 0;
}

void RefRecordEventEntries(const uint32_t* entries, uint32_t count, const BallFrame* keyframe) {
  RefShotOutcome& out = RefShot.outcome;
  uint32_t pairs = count / 2;
  for (uint32_t i = 0; i < pairs; ++i) RecordPocketsAndContacts(entries[2 * i], entries[2 * i + 1], keyframe);
  if (out.firstBall == 0 && !RecordFirstContact(entries, pairs, keyframe)) {
    ++RefShot.stepCounter;
    return;
  }
  for (uint32_t i = 0; i < pairs; ++i) {
    if (IsRailCode(entries[2 * i + 1])) out.rails[entries[2 * i]] = 1;
  }
  if (RefMatch.gameType == kRefBankPool) {
    for (uint32_t i = 0; i < pairs; ++i) RecordBank(entries[2 * i], entries[2 * i + 1], keyframe);
  }
  ++RefShot.stepCounter;
}

void RefRecordShotEvents() {
  RefRecordEventEntries(PhysEvents.entries.data(), PhysEvents.count, PhysKeyframe(PhysSim.nextSlot));
}
