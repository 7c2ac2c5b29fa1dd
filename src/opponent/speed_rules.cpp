#include "opponent/speed_rules.h"

#include "opponent/pocket_windows.h"
#include "physics/params.h"
#include "physics/table_geometry.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {
double Length(const COVec& a, const COVec& b) { return COVecLength(COVecSub(a, b)); }

double Slide() { return TableConditions.params.slideDecel; }

// The legs of a safety from the object ball by way of its points to the cue ball.
double LegsSpeed(std::initializer_list<COVec> points) {
  double sum = 0.0, length = 0.0;
  const COVec* previous = nullptr;
  for (const COVec& p : points) {
    if (previous) {
      const double l = Length(*previous, p);
      const double f = 2.0 * COSpeedForDistance(l);
      sum += f * f;
      length += l;
    }
    previous = &p;
  }
  return std::sqrt(sum + 0.1 * Slide() * length);
}

// The speed over d that still leaves v once the sliding ball has spent its draw (vertical English >= 0). A
// stroke with no draw needs nothing more than the slide.
double SpinRuleA(double v, double d, double vertical, double q) {
  const double s = Slide();
  const double y1 = std::sqrt(v * v + 2.0 * d * 2.0 / 7.0 * s);
  const double k = 2.5 * vertical * q;
  if (k == 0.0) return y1;
  const double c = (5.0 / 7.0 * s) / ((1.0 - 0.2 * k) * k);
  return c < 0.0 ? y1 : std::max(y1, std::sqrt(c * d));
}

// The same for follow, w = -vertical: rule B below 0.4, rule C from there.
double SpinRuleFollow(double v, double d, double vertical, double q) {
  const double s = Slide(), w = -vertical;
  const double slide = 2.0 * d * 2.0 / 7.0 * s;
  if (w < 0.4) {
    const double y1 = std::sqrt(v * v + slide);
    const double k = 1.0 - 2.5 * w * q;
    return k >= 0.0 ? std::max(y1, std::sqrt(d * s / ((1.0 - 0.142857 * k) * k))) : y1;
  }
  const double k = std::fabs(2.5 * w * q - 1.0);
  const double y2 = std::sqrt(d * s / ((1.0 + 0.142857 * k) * k));
  return v * v - slide < 0.0 ? y2 : std::max(std::sqrt(v * v - slide), y2);
}

// The speed of a two-ball combination: the second ball to its pocket and the object ball to the second ball's
// contact point, each at its cut; the two cut factors are written into the candidate.
double CombinationSpeed(COShotCandidate& c) {
  const COVec o = COBallTable[c.objectBall], s = COBallTable[c.secondBall], cue = COBallTable[0];
  const COVec d{c.targetX, c.targetZ};
  const COVec ghost{s[0] - 2.0 * d[0], s[1] - 2.0 * d[1]};
  const COVec u = COVecUnit(COVecSub(ghost, o));
  const COVec cueGhost{o[0] - 2.0 * u[0], o[1] - 2.0 * u[1]};
  c.secondCutFactor = std::fabs(COVecDot(u, d));
  c.cutFactor = std::fabs(COVecDot(COVecUnit(COVecSub(cueGhost, cue)), u));
  return COSpeedForDistance(COBallPocketDistance(c.secondBall, c.pocket) + 6.0) / c.secondCutFactor +
         COSpeedForDistance(Length(ghost, o) + 6.0) / c.cutFactor;
}

// The object ball's distance from the cushion line of cushion 0, 1, 4 or 5.
double FromCushion(int cushion, const COVec& o) {
  switch (cushion) {
    case 0: return o[0] + kTableSideNose;
    case 1: return kTableSideNose - o[0];
    case 4: return o[1] + kTableEndNose;
    default: return kTableEndNose - o[1];
  }
}

// The kicks: the cue ball to the rail point and from there to the object ball, with e for the ball's own run.
double KickSpeed(const COShotCandidate& c, double e, double weight) {
  const COVec r{c.railX, c.railZ};
  const double l1 = Length(r, COBallTable[c.objectBall]), l2 = Length(COBallTable[0], r);
  const double h1 = COSpeedForDistance(l1), h2 = COSpeedForDistance(l2);
  return std::sqrt(h2 * h2 + 1.5 * (h1 * h1 + e * e) + weight * Slide() * (l1 + l2));
}

// Whether the candidate's balls, pocket and cushion are those its kind needs.
bool Serves(const COShotCandidate& c) {
  const int k = c.kind;
  if (((k >= 2 && k <= 11) || (k >= 14 && k <= 18)) && !COObjectBallOnTable(c.objectBall)) return false;
  if (((k >= 5 && k <= 11) || (k >= 14 && k <= 18)) && !COPocketValid(c.pocket)) return false;
  if (k >= 8 && k <= 10 && !COObjectBallOnTable(c.secondBall)) return false;
  if ((k == 3 || k == 11 || (k >= 16 && k <= 18)) && !COCushionValid(c.cushion)) return false;
  return true;
}
}  // namespace

double COSpeedForDistance(double d) { return COSpeedWithEnd(d, 0.0); }

double COSpeedWithEnd(double d, double v) {
  const double a = TableConditions.params.rollDecel, s = Slide();
  return 1.25 * std::sqrt(v * v + d * a * s * 98.0 / (25.0 * s + 84.0 * a));
}

double COBallPocketDistance(int ball, int pocket) {
  return Length(COBallTable[ball], TablePocketCentresXZ[static_cast<size_t>(pocket)]);
}

double COContactDistance(const COShotCandidate& c) {
  const COShotParams& p = COSearch.params;
  const int ball = c.objectBall;
  if (ball < 0 || ball >= kBallCount) return kCORefusedSpeed;
  const double vx = COBallTable[ball][0] - c.pointX, vz = COBallTable[ball][1] - c.pointZ;
  const double along = p.aimX * vx + p.aimZ * vz;
  const double root = along * along + 4.0 - (vx * vx + vz * vz);
  // A negative root is an aim that passes the ball by.
  return root < 0.0 ? kCORefusedSpeed : along - std::sqrt(root);
}

double COCutSpeed(const COShotCandidate& c, double v) { return v / c.cutFactor; }

void COSpeedRule(COShotCandidate& c) {
  COShotParams& p = COSearch.params;
  const double cosine = std::cos(p.elevation), q = 1.0 / cosine;
  const double s = Slide(), vertical = c.englishVertical;
  const auto steps = [&](double step, double increment) {
    p.speedStep = step;
    p.stepIncrement = increment;
  };
  const auto singleContact = [&] {
    if (c.cutFactor < 0.4) {
      steps(4.8 * q, 0.8 * q);
    } else {
      steps(12.0 * c.cutFactor * q, 2.0 * c.cutFactor * q);
    }
  };
  const auto doubleContact = [&] {
    if (c.cutFactor < 0.4) {
      steps(4.8 * q, 3.2 * q);
    } else {
      steps(12.0 * c.cutFactor * q, 8.0 * c.cutFactor * q);
    }
  };
  // The spin rules are for strokes kept low and with draw (>= 0) or follow (<= 0) only.
  const bool low = p.elevation <= 0.25;
  const bool drawOk = low && vertical >= 0.0, followOk = low && vertical <= 0.0;
  if (!Serves(c)) {
    p.speed = kCORefusedSpeed;
    return;
  }
  const bool contact = (c.kind >= 1 && c.kind <= 10) && c.kind != 3;
  const double d = contact ? COContactDistance(c) : 0.0;
  if (d == kCORefusedSpeed) {
    p.speed = kCORefusedSpeed;
    return;
  }
  const COVec object = COObjectBallOnTable(c.objectBall) ? COBallTable[c.objectBall] : COVec{};
  const COVec rail = {c.railX, c.railZ}, cue = COBallTable[0];
  const auto potSpeed = [&] {
    return COCutSpeed(c, COSpeedForDistance(COBallPocketDistance(c.objectBall, c.pocket) + 6.0));
  };
  const double refused = kCORefusedSpeed;
  switch (c.kind) {
    case 0:
    case 12:
      p.speed = 200.0 * cosine;
      if (c.kind == 12) steps(0.0, 0.0);
      break;
    case 1: {
      const double o = std::sqrt(200.0 * 200.0 + 2.0 * d * 2.0 / 7.0 * s);
      p.englishVertical = (o - 200.0) / o;
      p.englishSide = 0.0;
      p.speed = (1.0 + 2.5 * p.englishVertical * p.englishVertical) * o * cosine;
      break;
    }
    case 2:
      p.speed = COSpeedWithEnd(d, COSpeedForDistance(12.0)) * q;
      singleContact();
      break;
    case 3: {
      const double e = COSpeedForDistance(10.0 + 1.2 * FromCushion(c.cushion, object));
      p.speed = KickSpeed(c, e, 0.03) * q;
      steps(4.0 * q, 0.0);
      break;
    }
    case 4:
      p.speed = SpinRuleA(COCutSpeed(c, COSpeedForDistance(6.0)), d, vertical, q) * q;
      singleContact();
      break;
    case 5:
      p.speed = drawOk ? SpinRuleA(potSpeed(), d, vertical, q) * q : refused;
      singleContact();
      break;
    case 6:
      p.speed = followOk ? SpinRuleFollow(potSpeed(), d, vertical, q) * q : refused;
      singleContact();
      break;
    case 7:
      p.speed = COSpeedWithEnd(d, potSpeed()) * q;
      singleContact();
      break;
    case 8:
      p.speed = COSpeedWithEnd(d, CombinationSpeed(c)) * q;
      doubleContact();
      break;
    case 9:
      p.speed = followOk ? SpinRuleFollow(CombinationSpeed(c), d, vertical, q) * q : refused;
      doubleContact();
      break;
    case 10:
      p.speed = drawOk ? SpinRuleA(CombinationSpeed(c), d, vertical, q) * q : refused;
      doubleContact();
      break;
    case 11:
      p.speed = KickSpeed(c, COSpeedForDistance(c.kickDistance + 20.0) / c.cutFactor, 0.15) * q;
      doubleContact();
      break;
    case 13:
      p.speed = COSpeedForDistance(18.0);
      steps(3.0, 2.0);
      break;
    case 14:
    case 15:
      p.speed = c.kind == 15 ? 140.0 : (c.secondBall == 2 ? 153.0 : 100.0);
      steps(20.0, 0.0);
      break;
    case 16:
    case 17:
    case 18: {
      const double e = COSpeedForDistance(Length(TablePocketCentresXZ[static_cast<size_t>(c.pocket)], rail) + 20.0);
      const double toRail = Length(rail, object);
      const double reach = COSpeedForDistance(toRail);
      if (c.kind == 16) {
        const double b = COSpeedForDistance(c.distance + 20.0) / c.cutFactor;
        p.speed = std::sqrt(b * b + reach * reach + 4.0 * e * e + 0.4 * s * toRail) * q;
      } else if (c.kind == 17) {
        const double far = COSpeedForDistance(toRail + 20.0);
        p.speed = followOk ? SpinRuleFollow(std::sqrt(far * far + 4.0 * e * e), c.distance, vertical, q) * q : refused;
      } else {
        p.speed = drawOk ? SpinRuleA(std::sqrt(reach * reach + 4.0 * e * e), c.distance, vertical, q) * q : refused;
      }
      doubleContact();
      break;
    }
    case 19:
      p.speed = LegsSpeed({object, {c.outgoing[0], c.outgoing[1]}, rail, cue}) * q;
      steps(20.0, 0.0);
      break;
    case 20:
      p.speed = LegsSpeed({object, {c.incoming[0], c.incoming[1]}, {c.outgoing[0], c.outgoing[1]}, rail, cue}) * q;
      steps(20.0, 0.0);
      break;
    default:
      p.speed = refused;
  }
  // Degenerate geometry (no cut, a spin term at its pole) gives no finite speed.
  if (!std::isfinite(p.speed)) p.speed = refused;
}
