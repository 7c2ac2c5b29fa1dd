/*
 * Judges a trial shot by the rules of the current game and gives it a score for the search.
 * COBeginOutcome clears the potted balls and prepares the legal balls, target ball and pressure in
 * CORules; the legality tests read these together with COTrialOutcome. Their results are 0 for a
 * pot that counts, 1 for another legal shot and -1 for a foul. COPostScoreHook scores by
 * CORules.legality and the leave, while COScoreSafety and COScoreNoShot give small fixed scores.
 */
#include "opponent/rule_hooks.h"

#include "opponent/called_shot.h"
#include "opponent/candidates.h"
#include "opponent/pocket_windows.h"
#include "opponent/shot_lines.h"
#include "opponent/shot_search.h"
#include "opponent/trial.h"
#include "referee/calls.h"
#include "referee/match_state.h"

#include <bit>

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

// Bit n stands for ball n, with the cue ball at bit 0.
bool Dropped(int ball) { return (COTrialOutcome.pocketedMask >> ball) & 1u; }

// The ball the candidate calls dropped into its pocket.
bool PlannedBallIntoItsPocket() {
  const COShotCandidate& c = COSearch.current;
  const int ball = COCalledBall(c);
  // Testing ball > 0 first keeps a shot without a called ball out of the shift and the index.
  return ball > 0 && Dropped(ball) && COTrialOutcome.pocketOf[ball] == c.pocket;
}

bool CueBallFoul() { return Dropped(0) || COTrialOutcome.ballOffTable; }
bool FirstHitLegal() {
  const int first = COTrialOutcome.firstBallHit;
  return first > 0 && ((CORules.legalBalls >> first) & 1u);
}
// Nothing potted that counts: legal when a ball reached a cushion after the contact.
int Miss() { return COTrialOutcome.railAfterContact || COTrialOutcome.pocketedMask ? 1 : -1; }

// 9-Ball, 10-Ball, 6-Ball and 3-Ball: the lowest first, then any ball potted keeps the table.
int LegalNineBallFamily() {
  const COOutcome& o = COTrialOutcome;
  // Judged before contact and cushion, so a push-out needs neither, and a ball potted on it gives
  // 1 rather than 0.
  if (RefMatch.game.flags & kRefFlagPushOut) return CueBallFoul() ? -1 : 1;
  if (CueBallFoul() || !FirstHitLegal()) return -1;
  if (o.pocketedMask) return 0;
  return o.railAfterContact ? 1 : -1;
}

// 8-Ball: a ball of the group first; the 8 only when it is the last, into the pocket planned for it.
int LegalEightBall() {
  if (CueBallFoul() || !FirstHitLegal()) return -1;
  if (Dropped(8)) {
    // A mask of exactly 0x100 means the 8 is the only legal ball; with any other bit set, potting
    // it returns -1.
    const bool onTheEight = CORules.legalBalls == (1u << 8);
    return onTheEight && COTrialOutcome.pocketOf[8] == COSearch.current.pocket ? 0 : -1;
  }
  if (PlannedBallIntoItsPocket()) return 0;
  if (!RefMustCallShot() && (COTrialOutcome.pocketedMask & CORules.legalBalls)) return 0;
  return Miss();
}

// Straight Pool and Bank Pool: any ball first; only the called ball into its pocket counts, in Bank Pool only
// by a bank.
int LegalCalledGame(bool bankOnly) {
  if (CueBallFoul() || COTrialOutcome.firstBallHit == 0) return -1;
  const int kind = COSearch.current.kind;
  // Bank Pool accepts only kinds 11 and 16 to 18 here; a called ball potted by another kind falls
  // through to Miss.
  if (PlannedBallIntoItsPocket() && (!bankOnly || kind == 11 || (kind >= 16 && kind <= 18))) return 0;
  return Miss();
}

// The shot wins the game as it stands.
bool WinsTheGame() {
  switch (RefMatch.gameType) {
    case kRefNineBall: return Dropped(9);
    case kRefTenBall: return Dropped(10);
    case kRefSixBall: return Dropped(6);
    case kRefEightBall: return Dropped(8);
    case kRefThreeBall: return COTrialOutcome.ballsLeft <= 1;
    default: return false;
  }
}

int GameBall() {
  switch (RefMatch.gameType) {
    case kRefNineBall: return 9;
    case kRefTenBall: return 10;
    case kRefSixBall: return 6;
    case kRefThreeBall: return 3;
    case kRefEightBall: return 8;
    default: return 0;
  }
}

int LegalRotation() {
  const COOutcome& o = COTrialOutcome;
  const COShotCandidate& c = COSearch.current;
  if (Dropped(0) || static_cast<uint32_t>(o.firstBallHit) != CORules.targetBall || o.ballOffTable) return -1;
  if (o.pocketedMask) {
    // Stricter than Miss: potting something without the planned ball is -1 here, and kinds 2 to 4
    // may pot nothing at all.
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
  // The group is compared with the one-based player number: group 1 gives player 0 the solids and
  // player 1 the stripes. With group 0, inGroup accepts every ball but the 8.
  const bool solids = group == RefMatch.game.player + 1;
  const auto inGroup = [&](int b) { return b != 8 && (group == 0 || (b < 8) == solids); };
  bool groupLeft = false;
  for (int b = 1; b < kBallCount; ++b) {
    // A ball potted on this trial still counts as left, because the group was not yet cleared when
    // the shot began.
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
  const RefGameType type = RefMatch.gameType;
  const bool called = type == kRefStraightPool || type == kRefBankPool || (type == kRefEightBall && RefMustCallShot());
  CORules.callBalls.fill(called ? kCOCallNeeded : 0);
}

void COBeginOutcome() {
  COTrialOutcome.pocketedMask = 0;
  COPreScoreHook();
  // For game types the hook skips, this copies the pressure level already there.
  CORules.hookPressure = CORules.pressureLevel;
}

void COPreScoreHook() {
  const RefGameType type = RefMatch.gameType;
  // The range test relies on the order of the game type enumerators; for a skipped type the fields
  // in CORules keep their earlier values.
  if (type < kRefStraightPool || type > kRefBankPool || type == kRefOnePocket) return;
  CORuleState& r = CORules;
  r.legalBalls = COLegalBalls();
  const bool single = std::has_single_bit(r.legalBalls);
  // In 9-Ball a mask of 0x200 gives target 9, which is also the game ball, so the pressure becomes
  // 1. Several legal balls, or none, give target 0, and the single-bit test keeps an empty mask
  // out of countr_zero.
  r.targetBall = single && (RotationGame() || type == kRefEightBall) ? std::countr_zero(r.legalBalls) : 0;
  const int gameBall = GameBall();
  r.pressureLevel = gameBall && (type == kRefThreeBall || r.targetBall == static_cast<uint32_t>(gameBall)) ? 1 : 0;
}

void COPostScoreHook() {
  const RefGameType type = RefMatch.gameType;
  if (type < kRefStraightPool || type > kRefBankPool || type == kRefOnePocket) return;
  COSearchState& s = COSearch;
  const COVec& cue = COBallTable[0];
  if (CORules.legality == 0) {
    // With a leave quality from 0 to 1, a pot scores 1.0 to 2.5 and the other branch 0.02 to 0.22;
    // a quality of 0.4 gives 1.6 or 0.14. A winning shot ignores the leave and stays above both.
    s.score = WinsTheGame() ? 5.0 : 1.0 + 1.5 * COLeaveQuality(cue, COLegalBalls());
  } else {
    // A legal safety always scores above every foul.
    s.score = 0.02 + 0.2 * (1.0 - COLeaveQuality(cue, COLegalBalls(true)));
  }
  s.tie = COTrialOutcome.pathLength;
}

void COScoreNoShot(int kind) {
  COBeginOutcome();
  // Both values lie below the scores COScoreSafety sets, so either kind of safety outranks having
  // no shot.
  COSearch.score = kind == 0 ? 0.000001 : 0.000002;
  COSearch.tie = 1000.0;
}

int COLegalTargetTest() {
  switch (RefMatch.gameType) {
    case kRefRotation:
      return LegalRotation();
    case kRefStraightPool:
      return LegalCalledGame(false);
    case kRefBankPool:
      return LegalCalledGame(true);
    case kRefEightBall:
      return LegalEightBall();
    case kRefNineBall:
    case kRefTenBall:
    case kRefSixBall:
    case kRefThreeBall:
      return LegalNineBallFamily();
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
  // Results 0 and -1 leave score and tie untouched, so the values set before the call stand.
  if (r == 1 || r == 2) {
    COSearch.score = r == 1 ? 0.00003 : 0.00004;
    COSearch.tie = 1000.0;
  }
}
