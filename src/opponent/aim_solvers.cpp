#include "opponent/aim_solvers.h"

int COAimNone(COShotCandidate&, COShotParams&) { return 1; }
int COAimAtBall(COShotCandidate&, COShotParams&) { return 0; }
int COAimPot(COShotCandidate&, COShotParams&) { return 0; }
int COAimCombination(COShotCandidate&, COShotParams&) { return 0; }
int COAimBank(COShotCandidate&, COShotParams&) { return 0; }
int COAimKick(COShotCandidate&, COShotParams&) { return 0; }
int COAimKickPot(COShotCandidate&, COShotParams&) { return 0; }

int COAimSolve(COShotCandidate& candidate, COShotParams& params) {
  switch (candidate.kind) {
    case 2:
    case 4: return COAimAtBall(candidate, params);
    case 3:
    case 12: return COAimKick(candidate, params);
    case 5:
    case 6:
    case 7:
    case 14:
    case 15: return COAimPot(candidate, params);
    case 8:
    case 9:
    case 10: return COAimCombination(candidate, params);
    case 11: return COAimKickPot(candidate, params);
    case 16:
    case 17:
    case 18: return COAimBank(candidate, params);
    case 0:
    case 1:
    case 13:
    case 19:
    case 20: return COAimNone(candidate, params);
    default: return 0;
  }
}
