/*
 * Settles what follows the computer's choice of shot, changing the caller's result where the
 * stroke cannot simply go ahead. The push-out check comes first and can end the work early. After
 * it the kept candidate is recorded for the referee, and then the game type decides whether a call
 * goes up, which turns the result into 0.
 */
#include "opponent/called_shot.h"

#include "opponent/candidates.h"
#include "opponent/rule_hooks.h"
#include "opponent/turn.h"
#include "referee/ball_masks.h"
#include "referee/calls.h"
#include "referee/match_state.h"
#include "referee/shot_recorder.h"
#include "referee/spotting.h"
#include "ui/dlg_call_shot.h"

namespace {
// Shows the call, which is then also the call the referee judges.
int Announce(int ball, int pocket) {
  RefSetCalledShot(ball, pocket);
  DlgShowComputerCallShot(ball, pocket);
  COTurn.callShotWait = 1;
  return 0;
}

bool CallsByTable(const COShotCandidate& c) { return CORules.callBalls[COCalledBall(c)] == kCOCallNeeded; }
}  // namespace

int COCalledBall(const COShotCandidate& c) {
  // Kind 8 with balls 3 and 5 gives 5. Anything outside 0 to 15 becomes 0, so the result can index
  // the rule table.
  const int ball = (c.kind >= 8 && c.kind <= 11) && c.secondBall ? c.secondBall : c.objectBall;
  return ball >= 0 && ball < 16 ? ball : 0;
}

int COAnnounceCalledShot(int result) {
  const COShotCandidate& best = COSearch.best;
  const int kind = best.kind;
  bool call = false;
  // Safeties share kind 13 with planned pots, so the extra byte keeps them from being called.
  if ((kind >= 5 && kind <= 7) || kind == 13) call = CallsByTable(best) && best.extra != kCOIdeaSafety;
  if ((kind >= 8 && kind <= 11) || (kind >= 14 && kind <= 18)) call = true;
  return call ? Announce(COCalledBall(best), best.pocket) : result;
}

int COCallShotFollowUp(int result, bool pushOutSettled) {
  const RefGameState& g = RefMatch.game;
  const double best = COSearch.bestScore;
  if (!pushOutSettled && (g.flags & kRefFlagPushOutPlayed)) {
    if (best < 0.1) {
      RefTogglePushOut();
      return 2;
    }
    return result;
  }
  // The referee judges the computer's call from the kept candidate.
  const COShotCandidate& kept = COSearch.kept;
  RefShot.computerCall = {static_cast<uint8_t>(kept.kind), static_cast<uint8_t>(kept.pocket),
                          static_cast<uint8_t>(kept.objectBall), static_cast<uint8_t>(kept.secondBall)};
  switch (RefMatch.gameType) {
    case kRefStraightPool:
      return COAnnounceCalledShot(result);
    case kRefEightBall:
      if (!RefMustCallShot()) break;
      if (!RefShootingAtEight()) return COAnnounceCalledShot(result);
      // With no shot found there is nothing to call; on the eight every other kind is announced,
      // whatever the rule table says.
      if (COSearch.best.kind == kCONoKind) break;
      return Announce(COCalledBall(COSearch.best), COSearch.best.pocket);
    case kRefRotation:
      if (g.message == kRefMsgFoul && RefLowestBallInKitchen() && best >= 0.1) RefSpotBall(RefLowestBallOnTable());
      break;
    default:
      break;
  }
  return result;
}
