#include "opponent/aim_solvers.h"

#include "opponent/aim_path.h"
#include "opponent/speed_rules.h"
#include "physics/table_geometry.h"

#include <algorithm>
#include <cmath>

namespace {
COVec PocketCentre(int p) { return TablePocketCentresXZ[static_cast<size_t>(p)]; }

// The direction a potted ball must leave in: the candidate's, but along the cushion for a ball lying against one
// away from the pocket, and straight in for a ball already in the pocket's mouth.
COVec PotDirection(const COVec& planned, const COVec& o, const COVec& p) {
  const COVec toPocket = COVecSub(p, o);
  if (COVecDot(toPocket, toPocket) < 11.9025) return COVecUnit(p);
  if (std::fabs(o[0]) > kTableSideLimit - 0.3 && std::fabs(p[1]) > 1e-7) return {0.0, p[1] > o[1] ? 1.0 : -1.0};
  if (std::fabs(o[1]) > kTableEndLimit - 0.3) return {p[0] > o[0] ? 1.0 : -1.0, 0.0};
  return planned;
}

// The path from the strike as far as the object ball, then the contact steps; the aim into params.
int PotFrom(COShotParams& params, bool airborneFails) {
  if (!COPathStart(params) || !COPathMarch(COAim.object) || !COAimContact(airborneFails)) return 0;
  params.aimX = COAim.aim[0];
  params.aimZ = COAim.aim[1];
  return 1;
}
}  // namespace

int COAimNone(COShotCandidate&, COShotParams&) { return 1; }

int COAimAtBall(COShotCandidate& c, COShotParams& params) {
  COAimBegin();
  if (!COObjectBallOnTable(c.objectBall)) return 0;
  COAimState& a = COAim;
  a.object = COBallTable[c.objectBall];
  if (!COPathStart(params) || !COPathMarch(a.object)) return 0;
  // Where the planned aim line first touches the ball.
  const COVec line = COVecUnit({c.aimX, c.aimZ}), q = COVecSub(a.start, a.object);
  const double along = COVecDot(line, q), disc = along * along - (COVecDot(q, q) - 3.99999);
  if (disc < 0.0) return 0;
  const double m = -along - std::sqrt(disc);
  a.target = {a.start[0] + m * line[0], a.start[1] + m * line[1]};
  if (!(m > 0.0) || !COWithinLimits(a.target) || !COAimAtTarget()) return 0;
  params.aimX = a.aim[0];
  params.aimZ = a.aim[1];
  return 1;
}

int COAimPot(COShotCandidate& c, COShotParams& params) {
  COAimBegin();
  if (!COObjectBallOnTable(c.objectBall) || !COPocketValid(c.pocket)) return 0;
  COAimState& a = COAim;
  a.pocket = PocketCentre(c.pocket);
  a.object = COBallTable[c.objectBall];
  a.direction = PotDirection({c.targetX, c.targetZ}, a.object, a.pocket);
  // A tenth of the angle between the wanted direction and the window's edge.
  const COVec& edge = COPocketWindows.windows[c.objectBall][c.pocket].right;
  a.cosine = std::cos(0.1 * std::acos(std::clamp(COVecDot(a.direction, edge), -1.0, 1.0)));
  a.requiredRun = COVecLength(COVecSub(a.pocket, a.object));
  return PotFrom(params, false);
}

int COAimCombination(COShotCandidate& c, COShotParams& params) {
  COAimBegin();
  if (!COObjectBallOnTable(c.objectBall) || !COObjectBallOnTable(c.secondBall) || !COPocketValid(c.pocket)) return 0;
  COAimState& a = COAim;
  a.object = COBallTable[c.objectBall];
  const COVec second = COBallTable[c.secondBall];
  const double v = COSpeedForDistance(COVecLength(COVecSub(PocketCentre(c.pocket), second)) + 6.0);
  COVec ghost;
  if (!COThrowGhost(second, {c.targetX, c.targetZ}, a.object, v, c.secondCutFactor, ghost)) return 0;
  // The object ball is potted into the second ball's contact point.
  const COVec run = COVecSub(ghost, a.object);
  const double length = COVecLength(run);
  if (!(length > 0.01)) return 0;
  a.pocket = ghost;
  a.direction = COVecUnit(run);
  a.cosine = std::sqrt(1.0 - (0.01 / length) * (0.01 / length));
  a.requiredRun = 1.2 * length;
  return PotFrom(params, false);
}

int COAimSolve(COShotCandidate& candidate, COShotParams& params) {
  COAim.kind = candidate.kind;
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
