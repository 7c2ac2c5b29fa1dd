/*
 * Turns the flags and message left in the match record into at most one question and posts its
 * number as a key command. The record is not changed, so asking again before it changes posts the
 * same question.
 */
#include "referee/decisions.h"

#include "play/input_dispatch.h"
#include "referee/match_state.h"
#include "referee/shot_recorder.h"

namespace {

int PendingDecision() {
  const RefGameState& g = RefMatch.game;
  uint8_t f = g.flags;
  bool personsDecide = !RefMatch.bothComputers && !RefComputerToShoot();
  switch (RefMatch.gameType) {
    case kRefStraightPool:
      return f & kRefFlagIllegalBreak ? kRefDecisionStraightPoolBreak : 0;
    case kRefEightBall:
      // 0x10 and 0x20 have their 8-ball meanings here, kRefFlagEightOnBreak and
      // kRefFlagOffTableOnBreak. The order of the tests decides which question wins when several
      // bits are set.
      if (f & 0x10) return kRefDecisionEightOnBreak;
      if (f & kRefFlagIllegalBreak) return kRefDecisionIllegalBreakOptions;
      if (f & 0x20) return kRefDecisionOffTableOnBreak;
      // kRefFlagFreeShot is the top bit, so >= tests that bit alone: 0x82 passes, 0x7f does not.
      if (f >= kRefFlagFreeShot && !RefShot.outcome.scratch && !(f & kRefFlagBreak) && personsDecide) {
        return kRefDecisionPubFoul;
      }
      return 0;
    case kRefRotation:
      if (f & kRefFlagIllegalBreak) return kRefDecisionIllegalBreak;
      return g.message == kRefMsgFoul && personsDecide ? kRefDecisionRotationFoul : 0;
    case kRefTenBall:
    case kRefSixBall:
    case kRefBankPool:
      return f & kRefFlagIllegalBreak ? kRefDecisionIllegalBreak : 0;
    default:
      return 0;
  }
}

}  // namespace

int RefRequestDecision() {
  if (RefRemoteSideToShoot()) return 0;
  int decision = PendingDecision();
  if (decision != 0) KeyPostCommand(decision);
  return decision;
}
