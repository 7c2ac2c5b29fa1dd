/*
 * Sets up the table for a new rack. Constant layouts are built at compile time and stored in
 * RefRackTable, indexed by game type; RefRackForGameType copies one onto TableBalls, rebuilds the
 * match flags, shuffles the permitted balls and then jiggles them. The two straight pool functions
 * move the object balls without resetting the rest of the game, and deal with a cue ball that is
 * in the way. The jiggle depends on reRackBall and keepApexClear, so both must be set before it
 * runs.
 */
#include "referee/racks.h"

#include "display/hud.h"
#include "display/sound_events.h"
#include "physics/balls.h"
#include "physics/rand.h"
#include "physics/table_geometry.h"
#include "physics/trace.h"
#include "platform/time.h"
#include "play/camera_moves.h"
#include "play/input_dispatch.h"
#include "referee/match_state.h"
#include "referee/spotting.h"
#include "render/frame.h"
#include "ui/player_stats.h"

#include <initializer_list>
#include <utility>

RefRackState RefRacks;

namespace {

constexpr double kRowPitch = 1.734375;  // rows of a rack, along the table
constexpr double kBallPitch = 2.0;      // balls within a row
constexpr int kPickPocketDecision = 108;
constexpr double kPubCueZ = -25.921875;

// Triangle rows from the foot spot: row r holds r + 1 balls, given left to right, row by row.
constexpr RefRackEntry Rack(std::initializer_list<int> rows, std::initializer_list<int> shuffle) {
  // Every ball starts as not racked, and only those named in rows get a place, so a short list
  // such as {1, 2, 3} leaves the others off the table.
  RefRackEntry e;
  for (RefSpot& s : e.layout) s = {kRefNotRacked, kRefNotRacked};
  e.layout[0] = {0.0, kRefKitchenStartZ};
  int row = 0;
  int k = 0;
  for (int ball : rows) {
    // Each row shifts one unit left of the row before, which keeps it centred: row 2 puts its
    // three balls at x = -2, 0 and 2.
    e.layout[ball] = {-row + kBallPitch * k, kRefFootSpotZ + kRowPitch * row};
    if (++k > row) {
      ++row;
      k = 0;
    }
  }
  for (int ball : shuffle) e.shuffle[e.shuffleCount++] = static_cast<uint8_t>(ball);
  return e;
}

// The four-ball rack the game has always had: 1 on the foot spot, 2 and 3 behind it, 9 at the back.
constexpr RefRackEntry FourBallRack() {
  // The helper can only fill rows without gaps, so just the 1 comes from it and the other three
  // balls are placed by hand on rows 2 and 4.
  RefRackEntry e = Rack({1}, {2, 3});
  e.layout[2] = {-kBallPitch, kRefFootSpotZ + 2 * kRowPitch};
  e.layout[3] = {kBallPitch, kRefFootSpotZ + 2 * kRowPitch};
  e.layout[9] = {0.0, kRefFootSpotZ + 4 * kRowPitch};
  return e;
}

constexpr RefRackEntry kFourBall = FourBallRack();
constexpr RefRackEntry kFifteenAnyOrder = Rack({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
                                               {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
// Each ball has its own slot; the apex ball stays where it is.
constexpr RefRackEntry kStraightPool = Rack({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
                                            {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
// The 8 in the middle, a solid and a stripe in the back corners.
constexpr RefRackEntry kEightBall = Rack({1, 9, 2, 10, 8, 3, 11, 4, 12, 5, 6, 13, 14, 7, 15},
                                         {2, 3, 4, 5, 7, 9, 10, 11, 12, 13, 14});
// 1 at the apex, 2 and 3 in the back corners, 15 in the middle.
constexpr RefRackEntry kRotation = Rack({1, 4, 5, 6, 15, 7, 8, 9, 10, 11, 2, 12, 13, 14, 3},
                                        {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14});
// The 10 sits in the middle of the third row. It and the 1 are missing from the shuffle list, so
// both keep their places.
constexpr RefRackEntry kTenBall = Rack({1, 2, 3, 4, 10, 5, 6, 7, 8, 9}, {2, 3, 4, 5, 6, 7, 8, 9});
constexpr RefRackEntry kSixBall = Rack({1, 2, 3, 4, 6, 5}, {2, 3, 4, 5});
constexpr RefRackEntry kThreeBall = Rack({1, 2, 3}, {2, 3});

bool WithinTwo(const Vec3& a, double x, double z) {
  double dx = a.x - x;
  double dz = a.z - z;
  // Compares squared distances, 4.0 being 2 squared. The test is strict, so neighbours in a row,
  // exactly 2.0 apart, do not count as overlapping.
  return dx * dx + dz * dz < 4.0;
}

bool TouchesAnotherBall(int n) {
  const Vec3& p = TableBalls[n].pos;
  for (int k = 0; k < 16; ++k) {
    if (k != n && TableBalls[k].state != kBallOffTable && WithinTwo(TableBalls[k].pos, p.x, p.z)) return true;
  }
  return false;
}

// Masking gives 0 to 1023, so the result runs from -512/65536 (about -0.0078) to 511/65536.
double JiggleOffset() { return ((RandInt() & 0x3ff) - 512) / 65536.0; }

// Nudges every racked ball a little so that no two racks break alike; a nudge into another ball is undone.
void Jiggle() {
  for (int n = 1; n < 16; ++n) {
    TableBall& b = TableBalls[n];
    // reRackBall is 0 after a full rack and then matches no ball here, as the loop starts at 1. In
    // a straight pool re-rack it protects the ball that stays.
    if (b.state == kBallOffTable || n == RefMatch.game.reRackBall) continue;
    Vec3 was = b.pos;
    b.pos.z += JiggleOffset();
    b.pos.x += JiggleOffset();
    if (TouchesAnotherBall(n) || (RefRacks.keepApexClear && WithinTwo(b.pos, 0.0, kRefFootSpotZ))) b.pos = was;
  }
}

// Only positions change hands, so the set of occupied places stays the same and unlisted balls
// never move. A ball may draw itself, which leaves it in place.
void Shuffle(const RefRackEntry& e) {
  for (int i = 0; i < e.shuffleCount; ++i) {
    int r = RandInt() % e.shuffleCount;
    std::swap(TableBalls[e.shuffle[i]].pos, TableBalls[e.shuffle[r]].pos);
  }
}

struct BallColour {
  uint8_t index;
  uint8_t stripe;
};
constexpr std::array<BallColour, 16> kBallColours = {{{0xe0, 0}, {0xc0, 0}, {0x70, 0}, {0xa0, 0},
                                                      {0xb0, 0}, {0x90, 0}, {0x80, 0}, {0xd0, 0},
                                                      {0x60, 0}, {0xc0, 1}, {0x70, 1}, {0xa0, 1},
                                                      {0xb0, 1}, {0x90, 1}, {0x80, 1}, {0xd0, 1}}};

// Outside Shark Skins the old flags are discarded. Shark Skins keeps its stage bits, since they
// say which stage is being racked, and gets the break flag only in the 3-ball stage, where it
// makes the next evaluation clear the stroke counts.
uint8_t RackFlags() {
  uint8_t flags = RefMatch.game.flags;
  bool refereed = RefMatch.playMode != kRefNoReferee;
  if (RefMatch.gameType != kRefSharkSkins) return refereed ? kRefFlagsBreakInKitchen : kRefFlagBreak;
  flags &= kRefStageBits;
  if (refereed) flags |= kRefFlagBallInHand | kRefFlagBehindHeadString;
  if (flags & kRefStageThreeBall) flags |= kRefFlagBreak;
  return flags;
}

}  // namespace

const std::array<RefRackEntry, 12> RefRackTable = {
    kFourBall,         // Practice
    kStraightPool,     // Straight Pool
    kEightBall,        // 8-Ball
    kFourBall,         // 9-Ball
    kRotation,         // Rotation
    kTenBall,          // 10-Ball
    kSixBall,          // 6-Ball
    kThreeBall,        // 3-Ball
    kFifteenAnyOrder,  // One Pocket
    kFifteenAnyOrder,  // Bank Pool
    kFourBall,         // 4-Ball Demo
    kThreeBall,        // Shark Skins starts with its 3-ball stage
};

void RefRackForGameType(int type) {
  if (type < 0 || type >= kRefGameTypeCount) {
    DebugTrace(1, "RefRackForGameType: no rack for game type %d", type);
    return;
  }
  // The layout follows the type argument, while the flags and special cases below follow
  // RefMatch.gameType. The two differ in Shark Skins, which racks its stages with the 6-ball and
  // 9-ball types.
  const RefRackEntry& rack = RefRackTable[type];
  RefGameState& g = RefMatch.game;
  for (int k = 0; k < 16; ++k) {
    TableBall& b = TableBalls[k];
    b.pos = Vec3{rack.layout[k].x, 0.0, rack.layout[k].z};
    // An exact comparison works here because the marker value is copied from the layout unchanged.
    b.state = rack.layout[k].x == kRefNotRacked ? kBallOffTable : kBallStopped;
    b.colourIndex = kBallColours[k].index;
    b.alternateColour = kBallColours[k].stripe;
    b.changed = 1;
    b.orient = {1.0, 0.0, 0.0, 0.0};
  }
  RefPlayRackSound();
  g.reRackBall = 0;
  g.group = 0;
  g.aim.cue.shotSpeed = 0.0;
  g.flags = RackFlags();
  Shuffle(rack);
  // Must be cleared before the jiggle: the apex ball stands on the foot spot, so each of its
  // nudges would otherwise be undone.
  RefRacks.keepApexClear = 0;
  Jiggle();
  if (type != kRefNineBall) Jiggle();
  if (RefMatch.gameType == kRefEightBall && RefMatch.eightBallRules == kRefRulesPub) TableBalls[0].pos.z = kPubCueZ;
  SceneFrame.fullRedraw = true;
  CamMoves.autoDistancePending = 1;
  HudDirtyAll();
  PlayerStats.statsOff = false;
  if (RefMatch.gameType == kRefOnePocket) {
    // Each rack has its pockets chosen afresh; its first shot waits for them.
    g.chosenPocket = {kRefNone, kRefNone};
    if (!RefRemoteSideToShoot()) KeyPostCommand(kPickPocketDecision);
  }
}

namespace {

const RefSpot& StraightPoolSlot(int slot) { return RefRackTable[kRefStraightPool].layout[slot]; }

void PlaceAt(int n, const RefSpot& spot) { RefPlaceBall(n, spot.x, spot.z); }

bool NearAnyOther(int n) {
  for (int k = 1; k < 16; ++k) {
    if (k != n && WithinTwo(TableBalls[k].pos, TableBalls[n].pos.x, TableBalls[n].pos.z)) return true;
  }
  return false;
}

void CueBallToKitchenWithBallInHand() {
  PlaceAt(0, {0.0, kRefKitchenStartZ});
  RefMatch.game.flags |= kRefFlagBallInHand | kRefFlagBehindHeadString;
}

}  // namespace

void RefRerackStraightPool(int b) {
  if (b < 1 || b > 15) {
    DebugTrace(1, "RefRerackStraightPool: ball %d refused", b);
    return;
  }
  RefGameState& g = RefMatch.game;
  // Both positions are saved before anything is placed, because either ball may be moved below.
  g.savedCueBall = TableBalls[0].pos;
  g.savedReRackBall = TableBalls[b].pos;
  g.reRackBall = static_cast<uint16_t>(b);
  for (int k = 2; k < 16; ++k) {
    if (k != b) PlaceAt(k, StraightPoolSlot(k));
  }
  // Ball 1 fills the slot that b leaves empty, and its own apex slot stays free. With b = 7, ball
  // 1 goes to slot 7.
  if (b != 1) PlaceAt(1, StraightPoolSlot(b));
  // Ball b lies within the new rack, so it moves to the head string, or to the centre if the cue
  // ball blocks that. If the cue ball still overlaps something, b takes the foot spot and the cue
  // ball goes to the kitchen.
  if (NearAnyOther(b)) {
    PlaceAt(b, {0.0, kTableHeadString});
    if (RefCueBallOverlaps()) PlaceAt(b, {0.0, 0.0});
    if (RefCueBallOverlaps()) {
      PlaceAt(b, {0.0, kRefFootSpotZ});
      CueBallToKitchenWithBallInHand();
    }
  } else if (RefCueBallOverlaps()) {
    if (TableBalls[b].pos.z < kTableHeadString) {
      PlaceAt(0, {0.0, kTableHeadString});
      if (RefCueBallOverlaps()) PlaceAt(0, {0.0, 0.0});
    } else {
      CueBallToKitchenWithBallInHand();
    }
  }
  RefPlayRackSound();
  for (int k = 1; k < 16; ++k) {
    if (k == b) continue;
    int r = 0;
    do {
      // Draws again until r is not b, so the ball that stays is never swapped into the rack. The
      // table's shuffle list cannot be used, as it leaves out ball 1 and may contain b.
      r = RandInt() % 15 + 1;
    } while (r == b);
    std::swap(TableBalls[k].pos, TableBalls[r].pos);
  }
  RefRacks.keepApexClear = 1;
  Jiggle();
  Jiggle();
}

void RefRackStraightPool15() {
  RefGameState& g = RefMatch.game;
  g.savedCueBall = TableBalls[0].pos;
  g.reRackBall = 0;
  for (int k = 1; k < 16; ++k) PlaceAt(k, StraightPoolSlot(k));
  // Tested while the balls stand on their exact slots, before the shuffle and the jiggle.
  if (RefCueBallOverlaps()) CueBallToKitchenWithBallInHand();
  RefPlayRackSound();
  Shuffle(RefRackTable[kRefStraightPool]);
  RefRacks.keepApexClear = 0;
  Jiggle();
  Jiggle();
}

void RefPlayRackSound() {
  if (RefRacks.rackMade && RefRacks.rackSoundEnable == kRefRackSoundEnabled && SoundEvents.gate) {
    PlatformSleepMs(500);
    SndRequest(128, nullptr, -500, 0, 0, 0);
  }
  // Set even when no sound was played, which is what lets the second rack be heard.
  RefRacks.rackMade = 1;
}
