/*
 * Finds the stroke to play in small steps driven by the caller's state word: an init, then steps
 * that either generate a pass of candidates or try one of them, then a finish that copies out the
 * best. A candidate is set up, given a speed, and then aimed, simulated and scored for each speed
 * variation. COSearch carries the progress between steps, and the best score lasts across passes
 * and placements. Pocket windows are pushed for a pass and the ball table for a trial, and each
 * must be popped again to keep the save stack balanced.
 */
#include "opponent/shot_search.h"

#include "display/hud.h"
#include "display/hud_texts.h"
#include "opponent/acceptance.h"
#include "opponent/aim_solvers.h"
#include "opponent/candidates.h"
#include "opponent/execution_error.h"
#include "opponent/rule_hooks.h"
#include "opponent/save_stack.h"
#include "opponent/speed_rules.h"
#include "opponent/trial.h"
#include "physics/trace.h"
#include "play/cue_pose.h"
#include "referee/calls.h"
#include "referee/match_state.h"

#include <algorithm>

COSearchState COSearch;

namespace {
void StartSearch(uint32_t& state) {
  COSearchState& s = COSearch;
  COComputePocketWindows();
  DebugTrace(1, "%s", "");
  s.bestScore = 0.0;
  s.bestTie = 1000.0;
  s.placements = COPlacements();
  s.placement = 0;
  // Placements are searched in groups of up to three; with only two placements the group is two.
  s.groupCounter = static_cast<int>(std::min<size_t>(s.placements.size(), 3));
  s.pass = 0;
  s.candidates.clear();
  s.next = 0;
  state = kCOSearchSearching;
}

void StartPass() {
  COSearchState& s = COSearch;
  COBallTable[0] = s.placements[s.placement];
  COStackPush(COPocketWindows);
  s.candidates.clear();
  s.next = 0;
  // The generator advances passCounter, while s.pass keeps the number of the pass under way for
  // COAcceptBest.
  s.passCounter = s.pass;
  s.generatorResult = COGenerateCandidates(s.passCounter);
  if (s.candidates.empty()) {
    // EndOfStep closes only a pass that had candidates, so an empty one is undone and advanced
    // here.
    COStackPop(COPocketWindows);
    s.pass = s.passCounter;
  }
}

constexpr double kDegree = 0.017453292;

// The margin added to an elevation that had to be raised to clear the table, so that the aim stands next time.
double ElevationMargin(double e) {
  // The bounds are strict: 12 degrees gets 1 degree more, exactly 5 gets nothing.
  if (e > 30.0 * kDegree) return 2.0 * kDegree;
  if (e > 10.0 * kDegree) return 1.0 * kDegree;
  if (e > 5.0 * kDegree) return 0.3 * kDegree;
  return 0.0;
}

// The stroke's elevation raised to clear the computer's ball table and the scene, the cue reaching 20 further.
void RaiseToClear(COShotParams& p) {
  for (int b = 0; b < kBallCount; ++b) {
    const COVec& v = COBallTable[b];
    CueModule.mirrorBalls[b] = v[0] == kCOOffTable ? Vec3{kCueNoBall, 0.0, 0.0} : Vec3{v[0], 0.0, v[1]};
  }
  CuePose pose;
  pose.elevation = p.elevation;
  pose.aimX = p.aimX;
  pose.aimZ = p.aimZ;
  pose.englishSide = p.englishSide;
  pose.englishVertical = p.englishVertical;
  CueMinElevation(pose, 20.0, true);
  p.elevation = pose.elevation;
}

// Up to five aims, each raised to clear the table with a margin until the raise changes nothing.
bool Aim(COShotCandidate& candidate) {
  COShotParams& p = COSearch.params;
  for (int attempt = 0; attempt < 5; ++attempt) {
    if (!COAimSolve(candidate, p)) return false;
    const double before = p.elevation;
    RaiseToClear(p);
    if (p.elevation == before) return true;
    p.elevation += ElevationMargin(p.elevation);
  }
  // An elevation still moving after the fifth aim is given up, and TryVariations skips that speed.
  return false;
}

// Every variation of the current candidate, aimed by `aim`, evaluated, and kept when `better` says so.
template <typename AimFn, typename BetterFn>
void TryVariations(AimFn aim, BetterFn better) {
  COSearchState& s = COSearch;
  const int n = COVariationCount(s.current);
  const double elevation = s.params.elevation;
  for (int i = 0; i < n; ++i) {
    if (aim(s.current)) {
      COEvaluateCandidate();
      if (better()) COKeepBest(s.score, s.tie);
    }
    // The gaps widen: speed 100 with step 12 and increment 2 gives 100, 112, 126, 142. A failed
    // aim moves on as well.
    s.params.speed += s.params.speedStep;
    s.params.speedStep += s.params.stepIncrement;
    // Aiming may have raised the elevation for this speed; the next one starts again from the
    // set-up value.
    s.params.elevation = elevation;
  }
}

void TryCandidate() {
  COSearchState& s = COSearch;
  HudAnimateComputer();
  // A copy, since set-up and COVariationCount write into it. The cursor moves before the
  // validation, so a refused candidate still counts towards the end of the pass.
  s.current = s.candidates[s.next];
  ++s.next;
  if (COSetupAndValidate(s.current)) return;
  TryVariations(Aim, [&] { return s.score > s.bestScore || (s.score == s.bestScore && s.tie < s.bestTie); });
}

void EndOfStep(uint32_t& state) {
  COSearchState& s = COSearch;
  bool accepted = false;
  if (!s.candidates.empty() && s.next == s.candidates.size()) {
    accepted = COAcceptBest(s.pass, s.generatorResult) != 0;
    s.accepted = accepted;
    COStackPop(COPocketWindows);
    s.candidates.clear();
    s.next = 0;
    s.pass = s.passCounter;
  }
  if (!accepted && s.pass != kCONoFurtherPass) return;
  ++s.placement;
  --s.groupCounter;
  s.pass = 0;
  const bool placementLeft = s.placement < s.placements.size();
  // An accepted shot ends the search only at the last placement of its group or of the list;
  // before that, the next placement starts at pass 0 and has to beat it.
  if (accepted ? s.groupCounter <= 0 || !placementLeft : !placementLeft) {
    state = kCOSearchFinishing;
  } else if (!accepted && s.groupCounter <= 0) {
    // With five placements and no shot accepted, the groups are three and then two.
    s.groupCounter = static_cast<int>(std::min<size_t>(s.placements.size() - s.placement, 3));
  }
}

void FinishSearch(uint32_t& state) {
  COSearchState& s = COSearch;
  s.placement = s.placements.size();
  s.candidates.clear();
  s.next = 0;
  HudDrawPrompt();
  s.params = s.bestParams;
  s.kept = s.best;
  COApplyExecutionError(kCOErrorSearched);
  state = kCOSearchDone;
}
}  // namespace

void COEvaluateCandidate() {
  COSearchState& s = COSearch;
  const int kind = s.current.kind;
  if (kind == 0 || kind == 1) {
    COScoreNoShot(kind);
    return;
  }
  // The next variation needs the ball table and the target ball as they were, so both are put back
  // after scoring.
  COStackPush(COBallTable);
  const uint32_t target = CORules.targetBall;
  COBeginOutcome();
  COSimulateCandidate();
  // A trial that scores nothing keeps 0 and 1000, which can't displace a starting best of the same
  // values.
  s.score = 0.0;
  s.tie = 1000.0;
  const int r = COLegalTargetTest();
  // A foul scores only for kinds 19 and 20. A legal trial whose planned ball drops at a speed of
  // 10 or less also stays at 0.
  if (r == -1) {
    if (kind == 19 || kind == 20) COScoreSafety();
  } else if (!(COTrialOutcome.plannedBallMade && COTrialOutcome.pocketingSpeed <= 10.0)) {
    CORules.legality = static_cast<int8_t>(r);
    COPostScoreHook();
  }
  COStackPop(COBallTable);
  CORules.targetBall = target;
}

void COSetupShot(const COShotCandidate& c) {
  COShotParams& p = COSearch.params;
  p.cueBallX = c.pointX;
  p.cueBallZ = c.pointZ;
  p.elevation = c.elevation;
  p.englishVertical = c.englishVertical;
  p.aimX = c.aimX;
  p.aimZ = c.aimZ;
  // The side English is mirrored when the ball must leave on the other side of the aim line.
  const bool mirrored = !(c.kind >= 2 && c.kind <= 4) && c.targetX * c.aimZ > c.targetZ * c.aimX;
  // For an aim of (0, 1) and a target of (0.5, 0.8), 0.5 * 1 exceeds 0.8 * 0, so side English 0.3
  // becomes -0.3.
  p.englishSide = mirrored ? -c.englishSide : c.englishSide;
  RaiseToClear(p);
  p.elevation += ElevationMargin(p.elevation);
}

int COSetupAndValidate(COShotCandidate& c) {
  COSetupShot(c);
  // The speed rule reads the elevation and aim just set and may replace the English, so it runs
  // between the set-up and the tip test.
  COSpeedRule(c);
  const COShotParams& p = COSearch.params;
  const double tip = p.englishSide * p.englishSide + p.englishVertical * p.englishVertical;
  // Written as negations so that a NaN is refused too. English of 0.8 and 0.7 sums to 1.13 and
  // fails; 0.6 and 0.6 gives 0.72 and passes.
  return !(p.speed <= 450.0) || !(tip < 1.0);
}

bool COAddCandidate(const COShotCandidate& candidate) {
  if (COSearch.candidates.size() >= kCOMaxCandidates) {
    DebugTrace(0, "Shot count exceeded");
    return false;
  }
  COSearch.candidates.push_back(candidate);
  return true;
}

void COKeepBest(double score, double tie) {
  COSearchState& s = COSearch;
  s.bestScore = score;
  s.bestTie = tie;
  // Copies the stroke as it stands, so the call has to come before TryVariations moves the speed
  // on.
  s.bestParams = s.params;
  s.best = s.current;
}

int COVariationCount(COShotCandidate& candidate) {
  // Each call halves and stretches again, so it belongs once after each set-up. Under ball in
  // hand, 8 variations become 4, and for kind 5 a speed step of 12 then becomes 24.
  if ((RefMatch.game.flags & kRefFlagBallInHand) && candidate.variations > 1) candidate.variations /= 2;
  const int n = candidate.variations;
  const int kind = candidate.kind;
  if (((kind >= 5 && kind <= 10) || (kind >= 16 && kind <= 18)) && n < 8 && n > 0) {
    COSearch.params.speedStep *= 8.0 / n;
    COSearch.params.stepIncrement *= 8.0 / n;
  }
  return n;
}

void COFallbackPass() {
  COSearchState& s = COSearch;
  RefTogglePushOut();
  s.bestScore = 0.0;
  s.bestTie = 1000.0;
  s.candidates.clear();
  s.next = 0;
  // A local pass number, so the search's own counters stay as they are.
  int32_t pass = kCOPushOutPass;
  COGenerateCandidates(pass);
  // The planned strokes as they are, only raised to clear the table.
  const auto raise = [](COShotCandidate&) {
    RaiseToClear(COSearch.params);
    return true;
  };
  for (const COShotCandidate& c : std::vector<COShotCandidate>(s.candidates)) {
    s.current = c;
    if (COSetupAndValidate(s.current)) continue;
    // Tie values are not compared here, so the first of equal scores stays.
    TryVariations(raise, [&] { return s.score > s.bestScore; });
  }
  s.candidates.clear();
  HudDrawPrompt();
  s.params = s.bestParams;
  s.kept = s.best;
  COApplyExecutionError(kCOErrorFallback);
}

int COSearchStep(uint32_t& state) {
  COSearchState& s = COSearch;
  if (state == kCOSearchInit) {
    StartSearch(state);
  } else if (state == kCOSearchSearching) {
    // A pass of three candidates takes four calls: one to generate it and one for each candidate,
    // with the acceptance test at the end of the fourth.
    if (s.next >= s.candidates.size()) {
      StartPass();
    } else {
      TryCandidate();
    }
    EndOfStep(state);
  } else if (state == kCOSearchFinishing) {
    FinishSearch(state);
  }
  return state == kCOSearchDone ? 1 : 0;
}
