#include "opponent/rule_hooks.h"

#include "opponent/pocket_windows.h"
#include "opponent/shot_search.h"
#include "opponent/trial.h"
#include "referee/match_state.h"

CORuleState CORules;

namespace {
constexpr std::array<uint16_t, 16> kFirstWeights = {10000, 9750, 9500, 9000, 8500, 8000, 7500, 7000,
                                                    6000,  5000, 4000, 3000, 2000, 1000, 500,  250};
constexpr std::array<uint16_t, 16> kSecondWeights = {10000, 9500, 9000, 8500, 8000, 7500, 7000, 6000,
                                                     5000,  4000, 3000, 2000, 1000, 500,  250,  125};

bool RotationGame() {
  const RefGameType t = RefMatch.gameType;
  return t == kRefNineBall || t == kRefRotation || t == kRefTenBall || t == kRefSixBall || t == kRefThreeBall;
}

bool Dropped(int ball) { return (COTrialOutcome.pocketedMask >> ball) & 1u; }

int LegalRotation() {
  const COOutcome& o = COTrialOutcome;
  const COShotCandidate& c = COSearch.current;
  if (Dropped(0) || static_cast<uint32_t>(o.firstBallHit) != CORules.targetBall || o.ballOffTable) return -1;
  if (o.pocketedMask) {
    if (c.kind >= 2 && c.kind <= 4) return -1;
    const int ball = c.kind >= 8 && c.kind <= 10 ? c.secondBall : c.objectBall;
    return ball >= 0 && ball < kBallCount && Dropped(ball) && o.pocketOf[ball] == c.pocket ? 0 : -1;
  }
  return o.cushionTouched ? 1 : -1;
}

// 8-Ball: 2 for a safety that leaves the shooter on the 8, -1 for one that loses or fouls, else 0.
int EightBallSafety() {
  const COOutcome& o = COTrialOutcome;
  const int8_t group = RefMatch.game.group;
  const bool solids = group == RefMatch.game.player + 1;
  const auto inGroup = [&](int b) { return b != 8 && (group == 0 || (b < 8) == solids); };
  bool groupLeft = false;
  for (int b = 1; b < kBallCount; ++b) {
    if (inGroup(b) && (Dropped(b) || COBallTable[b][0] != kCOOffTable)) groupLeft = true;
  }
  int r = 0;
  if (!groupLeft) {
    if (o.firstBallHit == 8) r = 2;
    if (Dropped(8) && o.pocketOf[8] != COSearch.current.pocket) r = -1;
  }
  if (Dropped(8)) r = -1;
  if (group != 0 && (solids ? o.firstBallHit >= 8 : o.firstBallHit <= 8)) r = -1;
  return r;
}
}  // namespace

void CORuleSetup() {
  CORules.ownPlayer = RefMatch.computerPlayers[0] - 1;
  CORules.firstWeights = kFirstWeights;
  CORules.secondWeights = kSecondWeights;
}

void COBeginOutcome() {
  COTrialOutcome.pocketedMask = 0;
  CORules.hookPressure = CORules.pressureLevel;
}

void COScoreNoShot(int kind) {
  COBeginOutcome();
  COSearch.score = kind == 0 ? 0.000001 : 0.000002;
  COSearch.tie = 1000.0;
}

int COLegalTargetTest() {
  switch (RefMatch.gameType) {
    case kRefRotation:
      return LegalRotation();
    case kRefStraightPool:
    case kRefEightBall:
    case kRefNineBall:
    case kRefTenBall:
    case kRefSixBall:
    case kRefThreeBall:
    case kRefBankPool:
      return -1;
    default:
      return 0;
  }
}

void COScoreSafety() {
  const COOutcome& o = COTrialOutcome;
  int r = 0;
  if (Dropped(0) || o.ballOffTable) {
    r = -1;
  } else if (o.firstBallHit == 0) {
    r = 1;
  } else if (RefMatch.gameType == kRefEightBall) {
    r = EightBallSafety();
  } else if (RotationGame()) {
    r = static_cast<uint32_t>(o.firstBallHit) == CORules.targetBall ? 2 : -1;
  }
  if (r == 1 || r == 2) {
    COSearch.score = r == 1 ? 0.00003 : 0.00004;
    COSearch.tie = 1000.0;
  }
}
