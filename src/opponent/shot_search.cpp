#include "opponent/shot_search.h"

#include "display/hud.h"
#include "display/hud_texts.h"
#include "opponent/acceptance.h"
#include "opponent/candidates.h"
#include "opponent/rule_hooks.h"
#include "opponent/save_stack.h"
#include "opponent/trial.h"
#include "physics/trace.h"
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
  // With no ball in hand the only placement is where the cue ball lies.
  s.placements.assign(1, COBallTable[0]);
  s.placement = 0;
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
  s.passCounter = s.pass;
  s.generatorResult = COGenerateCandidates(s.passCounter);
  if (s.candidates.empty()) {
    COStackPop(COPocketWindows);
    s.pass = s.passCounter;
  }
}

void TryCandidate() {
  COSearchState& s = COSearch;
  HudAnimateComputer();
  s.current = s.candidates[s.next];
  const int n = COVariationCount(s.current);
  const double elevation = s.params.elevation;
  for (int i = 0; i < n; ++i) {
    COEvaluateCandidate();
    if (s.score > s.bestScore || (s.score == s.bestScore && s.tie < s.bestTie)) COKeepBest(s.score, s.tie);
    s.params.speed += s.params.speedStep;
    s.params.speedStep += s.params.stepIncrement;
    s.params.elevation = elevation;
  }
  ++s.next;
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
  if (accepted ? s.groupCounter <= 0 || !placementLeft : !placementLeft) {
    state = kCOSearchFinishing;
  } else if (!accepted && s.groupCounter <= 0) {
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
  COStackPush(COBallTable);
  const uint32_t target = CORules.targetBall;
  COBeginOutcome();
  COSimulateCandidate();
  s.score = 0.0;
  s.tie = 1000.0;
  const int r = COLegalTargetTest();
  if (r == -1) {
    if (kind == 19 || kind == 20) COScoreSafety();
  } else if (!(COTrialOutcome.plannedBallMade && COTrialOutcome.pocketingSpeed <= 10.0)) {
    // The game types' scoring hooks add nothing in this system.
    CORules.legality = static_cast<int8_t>(r);
  }
  COStackPop(COBallTable);
  CORules.targetBall = target;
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
  s.bestParams = s.params;
  s.best = s.current;
}

int COVariationCount(COShotCandidate& candidate) {
  if ((RefMatch.game.flags & kRefFlagBallInHand) && candidate.variations > 1) candidate.variations /= 2;
  const int n = candidate.variations;
  const int kind = candidate.kind;
  if (((kind >= 5 && kind <= 10) || (kind >= 16 && kind <= 18)) && n < 8 && n > 0) {
    COSearch.params.speedStep *= 8.0 / n;
    COSearch.params.stepIncrement *= 8.0 / n;
  }
  return n;
}

int COSearchStep(uint32_t& state) {
  COSearchState& s = COSearch;
  if (state == kCOSearchInit) {
    StartSearch(state);
  } else if (state == kCOSearchSearching) {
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
