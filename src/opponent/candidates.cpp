#include "opponent/candidates.h"

#include "opponent/roster.h"
#include "opponent/shot_lines.h"
#include "opponent/shot_search.h"
#include "physics/table_geometry.h"
#include "referee/match_state.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

std::array<COGenerator, 10> COGenerators = {nullptr,        COGeneratePass, COGeneratePass, COGeneratePass,
                                            COGeneratePass, COGeneratePass, COGeneratePass, COGeneratePass,
                                            nullptr,        COGeneratePass};

namespace {
// The ideas a player may not use with the ball in hand.
constexpr uint32_t kCOBallInHandMask = 0x7F56;

// Idea families of a pass.
enum : uint8_t {
  kPots = 1,
  kSpinPots = 2,
  kCombinations = 4,
  kBanks = 8,
  kKicks = 16,
  kSafeties = 32,
  kLastStroke = 64,
};

// The skill-code bits that allow a family; the others are open to every player.
struct SkillIdea {
  uint8_t ideas;
  uint32_t bit;
};
constexpr SkillIdea kSkillIdeas[] = {
    {kSpinPots, 0x40}, {kCombinations, 0x08}, {kBanks, 0x1000}, {kKicks, 0x80}, {kSafeties, 0x20}};

struct Stage {
  int32_t pass;  // its number, which sets its acceptance bar
  uint8_t ideas;
};
using Stages = std::array<Stage, 5>;

// The passes of each game type, their numbers chosen on the acceptance bars; a zero ideas entry ends a list.
constexpr Stages kStraightPool = {{{1, kPots}, {9, kSpinPots | kCombinations | kBanks}, {29, kKicks},
                                   {67, kSafeties}, {97, kLastStroke}}};
constexpr Stages kEightBall = {{{1, kPots}, {2, kSpinPots | kCombinations | kBanks}, {15, kKicks},
                                {43, kSafeties}, {57, kLastStroke}}};
constexpr Stages kRotationGames = {{{0, kPots}, {1, kSpinPots | kCombinations | kBanks}, {7, kKicks},
                                    {10, kSafeties}, {12, kLastStroke}}};
constexpr Stages kBankPool = {{{0, kBanks}, {1, kKicks | kSafeties}, {3, kLastStroke}, {}, {}}};

const Stages& StagesOfGame() {
  switch (RefMatch.gameType) {
    case kRefStraightPool: return kStraightPool;
    case kRefEightBall: return kEightBall;
    case kRefBankPool: return kBankPool;
    default: return kRotationGames;
  }
}

constexpr int kPotVariations = 4;
constexpr int kLineVariations = 8;  // planned-line strokes from the slowest speed up
constexpr double kSpin = 0.3;

const COVec& Cue() { return COBallTable[0]; }
bool OnTable(int b) { return COBallTable[b][0] != kCOOffTable; }

COVec Unit(double x, double z) {
  const double l = std::hypot(x, z);
  return l > 0.0 ? COVec{x / l, z / l} : COVec{0.0, 0.0};
}
double Distance(const COVec& a, const COVec& b) { return std::hypot(a[0] - b[0], a[1] - b[1]); }

// A candidate from the cue ball's present place with a planned aim; with no cut to make, its way in and out are
// the aim (the nerves widen the aim error by the cut).
COShotCandidate Idea(int kind, int ball, const COVec& aim, int variations) {
  COShotCandidate c;
  c.kind = static_cast<int8_t>(kind);
  c.objectBall = static_cast<int8_t>(ball);
  c.variations = static_cast<int8_t>(variations);
  c.pointX = Cue()[0];
  c.pointZ = Cue()[1];
  c.aimX = aim[0];
  c.aimZ = aim[1];
  c.incoming = aim;
  c.outgoing = aim;
  return c;
}

COShotCandidate PotIdea(int kind, int ball, int pocket, const COPotLine& line, double vertical, int variations) {
  COShotCandidate c = Idea(kind, ball, line.aim, variations);
  c.pocket = static_cast<int8_t>(pocket);
  c.outgoing = line.target;
  c.targetX = line.target[0];
  c.targetZ = line.target[1];
  c.cutFactor = line.cut;
  c.distance = line.cueDistance;
  c.englishVertical = vertical;
  return c;
}

void AddPots(uint32_t legal, bool spin) {
  for (int b = 1; b < kBallCount; ++b) {
    if (!((legal >> b) & 1u)) continue;
    for (int p = 0; p < 6; ++p) {
      const COPotLine line = COStraightPot(Cue(), b, p);
      if (!line.open) continue;
      if (spin) {
        COAddCandidate(PotIdea(5, b, p, line, kSpin, kPotVariations));
        COAddCandidate(PotIdea(6, b, p, line, -kSpin, kPotVariations));
      } else {
        COAddCandidate(PotIdea(7, b, p, line, 0.0, kPotVariations));
        // The same line stroked straight, without the solver's corrections, from slow to firm.
        COAddCandidate(PotIdea(13, b, p, line, 0.0, kLineVariations));
      }
    }
  }
}

// The first ball driven into a second, which drops.
void AddCombinations(uint32_t legal) {
  for (int o = 1; o < kBallCount; ++o) {
    if (!((legal >> o) & 1u)) continue;
    for (int s = 1; s < kBallCount; ++s) {
      if (s == o || !OnTable(s) || Distance(COBallTable[o], COBallTable[s]) > 25.0) continue;
      if (RefMatch.gameType == kRefEightBall && s == 8) continue;
      for (int p = 0; p < 6; ++p) {
        const COPotLine second = COStraightPot(COBallTable[o], s, p, o);
        if (!second.open || second.cut < 0.6) continue;
        // The first ball plays the cue ball's part for the second.
        const COVec at = second.ghost, from = COBallTable[o];
        const COVec drive = Unit(at[0] - from[0], at[1] - from[1]);
        const COVec ghost = {from[0] - 2.0 * drive[0], from[1] - 2.0 * drive[1]};
        const COVec aim = Unit(ghost[0] - Cue()[0], ghost[1] - Cue()[1]);
        const double cut = aim[0] * drive[0] + aim[1] * drive[1];
        if (cut < 0.5 || !COPathClear(Cue(), ghost, 0, o)) continue;
        COPotLine line = second;
        line.aim = aim;
        line.cut = cut;
        line.cueDistance = Distance(Cue(), ghost);
        COShotCandidate c = PotIdea(8, o, p, line, 0.0, kPotVariations);
        c.secondBall = static_cast<int8_t>(s);
        c.outgoing = drive;  // the cut the cue ball makes is on the first ball
        c.combinationFactor = second.cut;
        COAddCandidate(c);
      }
    }
  }
}

// A cushion's ball-centre line: x = -/+21.21875 for cushions 0 and 1, z = -/+43.4375 for 4 and 5.
struct Cushion {
  int index;
  bool alongZ;  // a side cushion: the line is x = limit
  double limit;
};
constexpr Cushion kCushions[] = {{0, true, -kTableSideLimit}, {1, true, kTableSideLimit},
                                 {4, false, -kTableEndLimit}, {5, false, kTableEndLimit}};

// Where the way from a to b by way of the cushion meets its line, or false when it meets it inside a pocket's
// mouth or not at all.
bool RailPoint(const Cushion& k, const COVec& a, const COVec& b, COVec& r) {
  const int across = k.alongZ ? 0 : 1, along = 1 - across;
  const double da = k.limit - a[across], db = k.limit - b[across];
  if (da * db <= 0.0 || std::fabs(da + db) < 1e-3) return false;
  const double t = da / (da + db);
  r[across] = k.limit;
  r[along] = a[along] + t * (b[along] - a[along]);
  const TablePocketTerms& terms = TableGeometry.terms;
  const double v = std::fabs(r[along]);
  return k.alongZ ? v >= terms.sideCut && v <= 44.4375 - terms.cornerCut : v <= 22.21875 - terms.cornerCut;
}

void AddBanks(uint32_t legal) {
  for (int b = 1; b < kBallCount; ++b) {
    if (!((legal >> b) & 1u)) continue;
    const COVec& o = COBallTable[b];
    for (const Cushion& k : kCushions) {
      for (int p = 0; p < 6; ++p) {
        COVec pocket = {TablePocketCentresXZ[p][0], TablePocketCentresXZ[p][1]};
        COVec rail;
        if (!RailPoint(k, o, pocket, rail)) continue;
        if (!COPathClear(o, rail, 0, b) || !COPathClear(rail, pocket, 0, b)) continue;
        const COVec target = Unit(rail[0] - o[0], rail[1] - o[1]);
        const COVec ghost = {o[0] - 2.0 * target[0], o[1] - 2.0 * target[1]};
        const COVec aim = Unit(ghost[0] - Cue()[0], ghost[1] - Cue()[1]);
        COPotLine line;
        line.aim = aim;
        line.target = target;
        line.cut = aim[0] * target[0] + aim[1] * target[1];
        line.cueDistance = Distance(Cue(), ghost);
        if (line.cut < 0.5 || !COPathClear(Cue(), ghost, 0, b)) continue;
        COShotCandidate c = PotIdea(16, b, p, line, 0.0, kPotVariations);
        c.cushion = static_cast<int8_t>(k.index);
        c.railX = rail[0];
        c.railZ = rail[1];
        COAddCandidate(c);
      }
    }
  }
}

// The cue ball off a cushion into a legal ball that it cannot reach straight.
void AddKicks(uint32_t legal) {
  for (int b = 1; b < kBallCount; ++b) {
    if (!((legal >> b) & 1u) || COPathClear(Cue(), COBallTable[b], 0, b)) continue;
    for (const Cushion& k : kCushions) {
      COVec rail;
      if (!RailPoint(k, Cue(), COBallTable[b], rail)) continue;
      if (!COPathClear(Cue(), rail, 0, -1) || !COPathClear(rail, COBallTable[b], 0, b)) continue;
      COShotCandidate c = Idea(3, b, Unit(rail[0] - Cue()[0], rail[1] - Cue()[1]), 3);
      c.cushion = static_cast<int8_t>(k.index);
      c.railX = rail[0];
      c.railZ = rail[1];
      c.distance = Distance(Cue(), rail) + Distance(rail, COBallTable[b]);
      COAddCandidate(c);
    }
  }
}

// The cue ball off a cushion into a legal ball, which drops; for balls the cue ball cannot pot straight.
void AddKickPots(uint32_t legal) {
  for (int b = 1; b < kBallCount; ++b) {
    if (!((legal >> b) & 1u)) continue;
    for (int p = 0; p < 6; ++p) {
      const COPotLine straight = COStraightPot(Cue(), b, p);
      if (straight.open || !straight.pocketable) continue;
      for (const Cushion& k : kCushions) {
        COVec rail;
        if (!RailPoint(k, Cue(), straight.ghost, rail)) continue;
        if (!COPathClear(Cue(), rail, 0, -1) || !COPathClear(rail, straight.ghost, 0, b)) continue;
        COPotLine line = straight;
        line.aim = Unit(straight.ghost[0] - rail[0], straight.ghost[1] - rail[1]);
        line.cut = line.aim[0] * line.target[0] + line.aim[1] * line.target[1];
        if (line.cut < 0.5) continue;
        line.cueDistance = Distance(Cue(), rail) + Distance(rail, straight.ghost);
        COShotCandidate c = PotIdea(11, b, p, line, 0.0, 3);
        const COVec toRail = Unit(rail[0] - Cue()[0], rail[1] - Cue()[1]);
        c.aimX = toRail[0];
        c.aimZ = toRail[1];
        c.cushion = static_cast<int8_t>(k.index);
        c.railX = rail[0];
        c.railZ = rail[1];
        c.kickDistance = straight.potDistance;
        COAddCandidate(c);
      }
    }
  }
}

// The balls of a mask nearest the cue ball first, at most n.
std::vector<int> Nearest(uint32_t balls, size_t n) {
  std::vector<int> list;
  for (int b = 1; b < kBallCount; ++b) {
    if ((balls >> b) & 1u) list.push_back(b);
  }
  std::stable_sort(list.begin(), list.end(), [](int a, int b) {
    return Distance(Cue(), COBallTable[a]) < Distance(Cue(), COBallTable[b]);
  });
  if (list.size() > n) list.resize(n);
  return list;
}

// Soft strokes that meet a legal ball full, half or thin on either side, each from slow to firm.
void AddSafeties(uint32_t legal) {
  for (int b : Nearest(legal, 4)) {
    const COVec& o = COBallTable[b];
    const COVec to = Unit(o[0] - Cue()[0], o[1] - Cue()[1]);
    for (double offset : {-1.7, -1.0, 0.0, 1.0, 1.7}) {
      const COVec point = {o[0] - offset * to[1], o[1] + offset * to[0]};
      if (!COPathClear(Cue(), point, 0, b)) continue;
      COShotCandidate c = Idea(13, b, Unit(point[0] - Cue()[0], point[1] - Cue()[1]), 6);
      c.extra = kCOIdeaSafety;
      COAddCandidate(c);
    }
  }
}

// Firmly at the nearest legal ball, as the last thing to try.
void AddLastStroke(uint32_t legal) {
  for (int b : Nearest(legal, 1)) {
    const COVec& o = COBallTable[b];
    COAddCandidate(Idea(0, b, Unit(o[0] - Cue()[0], o[1] - Cue()[1]), 1));
  }
}

// 9-Ball's push out: gentle rolls of the cue ball in twelve directions.
void AddPushOuts(uint32_t legal) {
  const std::vector<int> ball = Nearest(legal, 1);
  for (int i = 0; i < 12; ++i) {
    const double a = i * (std::numbers::pi / 6.0);
    COShotCandidate c = Idea(13, ball.empty() ? 0 : ball[0], {std::sin(a), std::cos(a)}, 3);
    c.extra = kCOIdeaSafety;
    COAddCandidate(c);
  }
}

uint8_t AllowedIdeas() {
  const uint32_t code = CORoster.current ? CORoster.current->skillCode : 0;
  uint8_t ideas = 0xFF;
  for (const SkillIdea& s : kSkillIdeas) {
    if (!(code & s.bit)) ideas = static_cast<uint8_t>(ideas & ~s.ideas);
  }
  return ideas;
}

bool EightBallGroupLeft(int player, uint32_t onTable) {
  const int8_t group = RefMatch.game.group;
  const uint32_t solids = 0x00FE, stripes = 0xFE00;
  const uint32_t own = group == 0 ? solids | stripes : group == player + 1 ? solids : stripes;
  return (onTable & own) != 0;
}
}  // namespace

uint32_t COLegalBalls(bool opponent) {
  uint32_t onTable = 0;
  for (int b = 1; b < kBallCount; ++b) {
    if (OnTable(b)) onTable |= 1u << b;
  }
  switch (RefMatch.gameType) {
    case kRefNineBall:
    case kRefRotation:
    case kRefTenBall:
    case kRefSixBall:
    case kRefThreeBall:
      return onTable & (0u - onTable);  // the lowest
    case kRefEightBall: {
      const int player = opponent ? 1 - RefMatch.game.player : RefMatch.game.player;
      const int8_t group = RefMatch.game.group;
      if (!EightBallGroupLeft(player, onTable)) return onTable & (1u << 8);
      if (group == 0) return onTable & ~(1u << 8);
      return onTable & (group == player + 1 ? 0x00FEu : 0xFE00u);
    }
    default:
      return onTable;
  }
}

std::vector<COVec> COPlacements() {
  const uint8_t flags = RefMatch.game.flags;
  std::vector<COVec> spots;
  if (flags & kRefFlagBehindHeadString) {
    for (double x : {-15.0, -7.5, 0.0, 7.5, 15.0}) spots.push_back({x, -33.0});
  } else if (flags & kRefFlagBallInHand) {
    const uint32_t legal = COLegalBalls();
    for (int b = 1; b < kBallCount; ++b) {
      if (!((legal >> b) & 1u)) continue;
      for (int p = 0; p < 6; ++p) {
        if ((COPocketWindows.closed[b] >> p) & 1u) continue;
        const COVec& o = COBallTable[b];
        const COVec to = Unit(TablePocketCentresXZ[p][0] - o[0], TablePocketCentresXZ[p][1] - o[1]);
        // Straight in and a little off the line, so that the cue ball can be sent on.
        for (double back : {6.0, 12.0}) {
          for (double side : {0.0, 2.5}) {
            spots.push_back({o[0] - back * to[0] - side * to[1], o[1] - back * to[1] + side * to[0]});
          }
        }
      }
    }
  }
  std::vector<COVec> free;
  for (const COVec& s : spots) {
    if (free.size() == kCOMaxPlacements) break;
    if (std::fabs(s[0]) > kTableSideLimit - 0.5 || std::fabs(s[1]) > kTableEndLimit - 0.5) continue;
    if ((flags & kRefFlagBehindHeadString) && s[1] >= kTableHeadString) continue;
    bool clear = true;
    for (int b = 1; b < kBallCount && clear; ++b) clear = !OnTable(b) || Distance(s, COBallTable[b]) > 2.05;
    if (clear) free.push_back(s);
  }
  if (free.empty()) free.push_back(OnTable(0) ? Cue() : COVec{0.0, kTableHeadString});
  return free;
}

uint32_t COGeneratePass(int32_t& passCounter) {
  if (passCounter == kCOPushOutPass) {
    AddPushOuts(COLegalBalls());
    passCounter = kCONoFurtherPass;
    return 0;
  }
  const Stages& stages = StagesOfGame();
  const auto stage = std::find_if(stages.begin(), stages.end(),
                                  [&](const Stage& s) { return s.ideas && s.pass >= passCounter; });
  if (stage == stages.end()) {
    passCounter = kCONoFurtherPass;
    return 0;
  }
  const auto next = std::next(stage);
  if (stage->pass == passCounter) {
    const uint8_t ideas = stage->ideas & AllowedIdeas();
    const uint32_t legal = COLegalBalls();
    if (ideas & kPots) AddPots(legal, false);
    if (ideas & kSpinPots) AddPots(legal, true);
    if (ideas & kCombinations) AddCombinations(legal);
    if (ideas & kBanks) AddBanks(legal);
    if (ideas & kKicks) {
      AddKicks(legal);
      AddKickPots(legal);
    }
    if (ideas & kSafeties) AddSafeties(legal);
    if (ideas & kLastStroke) AddLastStroke(legal);
    passCounter = next != stages.end() && next->ideas ? next->pass : kCONoFurtherPass;
  } else {
    // Between two stages: an empty pass that moves on to the next.
    passCounter = stage->pass;
  }
  return 0;
}

uint32_t COGenerateCandidates(int32_t& passCounter) {
  COProfile* profile = CORoster.current;
  const uint32_t skill = profile ? profile->skillCode : 0;
  if (profile && (RefMatch.game.flags & (kRefFlagBallInHand | kRefFlagBehindHeadString))) {
    profile->skillCode &= ~kCOBallInHandMask;
  }
  const auto type = static_cast<size_t>(RefMatch.gameType);
  const COGenerator generator = type < COGenerators.size() ? COGenerators[type] : nullptr;
  uint32_t result = 0;
  if (generator) {
    result = generator(passCounter);
  } else {
    // Without ideas there is nothing more to try: the search must still end.
    passCounter = kCONoFurtherPass;
  }
  if (profile) profile->skillCode = skill;
  if (RefMatch.gameType != kRefStraightPool && RefMatch.gameType != kRefEightBall) result = 1;
  return result;
}
