// Rulings that need a player's choice, asked of the user interface after a shot.
#pragma once

enum RefDecision : int {
  kRefDecisionEightOnBreak = 103,
  kRefDecisionOffTableOnBreak = 105,
  kRefDecisionIllegalBreakOptions = 106,
  kRefDecisionIllegalBreak = 107,
  kRefDecisionPickPocket = 108,
  kRefDecisionPubFoul = 109,
  kRefDecisionStraightPoolBreak = 110,
  kRefDecisionRotationFoul = 111,
};

// Posts the decision that the last verdict left pending, if any; returns it, or 0.
int RefRequestDecision();
