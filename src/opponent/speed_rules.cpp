#include "opponent/speed_rules.h"

#include "opponent/pocket_windows.h"
#include "physics/params.h"

#include <cmath>
#include <initializer_list>

namespace {
double Length(const COVec& a, const COVec& b) { return std::hypot(a[0] - b[0], a[1] - b[1]); }

// The legs of a safety from the object ball by way of its points to the cue ball.
double LegsSpeed(std::initializer_list<COVec> points) {
  const double s = TableConditions.params.slideDecel;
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
  return std::sqrt(sum + 0.1 * s * length);
}
}  // namespace

double COSpeedForDistance(double d) { return COSpeedWithEnd(d, 0.0); }

double COSpeedWithEnd(double d, double v) {
  const double a = TableConditions.params.rollDecel, s = TableConditions.params.slideDecel;
  return 1.25 * std::sqrt(v * v + d * a * s * 98.0 / (25.0 * s + 84.0 * a));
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

void COSpeedRule(const COShotCandidate& c) {
  COShotParams& p = COSearch.params;
  const double cosine = std::cos(p.elevation), q = 1.0 / cosine;
  const double s = TableConditions.params.slideDecel;
  const COVec object = c.objectBall >= 0 && c.objectBall < kBallCount ? COBallTable[c.objectBall] : COVec{};
  const COVec rail = {c.railX, c.railZ}, cue = COBallTable[0];
  const auto steps = [&](double step, double increment) {
    p.speedStep = step;
    p.stepIncrement = increment;
  };
  switch (c.kind) {
    case 0:
      p.speed = 200.0 * cosine;
      break;
    case 1: {
      const double d = COContactDistance(c);
      if (d == kCORefusedSpeed) {
        p.speed = kCORefusedSpeed;
        break;
      }
      const double o = std::sqrt(200.0 * 200.0 + 2.0 * d * 2.0 / 7.0 * s);
      p.englishVertical = (o - 200.0) / o;
      p.englishSide = 0.0;
      p.speed = (1.0 + 2.5 * p.englishVertical * p.englishVertical) * o * cosine;
      break;
    }
    case 13:
      p.speed = COSpeedForDistance(18.0);
      steps(3.0, 2.0);
      break;
    case 19:
      p.speed = LegsSpeed({object, {c.outgoing[0], c.outgoing[1]}, rail, cue}) * q;
      steps(20.0, 0.0);
      break;
    case 20:
      p.speed = LegsSpeed({object, {c.incoming[0], c.incoming[1]}, {c.outgoing[0], c.outgoing[1]}, rail, cue}) * q;
      steps(20.0, 0.0);
      break;
    default:
      p.speed = kCORefusedSpeed;
  }
}
