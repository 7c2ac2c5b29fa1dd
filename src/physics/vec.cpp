/*
 * Implements the vector arithmetic, with zero-length input giving zeros instead of a division by
 * zero. The lengths go through VecSafeSqrt, and the triangle normal is built from the cross
 * product and the normaliser.
 */
#include "physics/vec.h"

#include <cmath>
#include <cstring>

double VecSafeSqrt(double x) { return x > 0.0 ? std::sqrt(x) : 0.0; }

void VecSinCos(double angle, double out[2]) {
  out[0] = std::sin(angle);
  out[1] = std::cos(angle);
}

// Signs are stripped first, then a steep slope is turned into a shallow one by swapping the
// arguments. VecAtan(2, -1) becomes -VecAtan(2, 1), which is -(1.5708 - atan2(1, 2)), about
// -1.107.
double VecAtan(double y, double x) {
  if (y < 0.0) {
    if (x > 0.0) return -VecAtan(-y, x);
    if (x == 0.0) return -kVecQuarterTurn;
    if (x < 0.0) {
      y = -y;
      x = -x;
    }
  }
  if (y == 0.0) return 0.0;
  if (x < 0.0) return -VecAtan(y, -x);
  if (x == 0.0) return kVecQuarterTurn;
  if (y <= x) return std::atan2(y, x);
  // NaN arguments fall through every comparison above and end here, as NaN.
  return kVecQuarterTurn - VecAtan(x, y);
}

double VecDot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

double VecDot2(const double a[2], const double b[2]) { return a[0] * b[0] + a[1] * b[1]; }

void VecCross(const Vec3& a, const Vec3& b, Vec3& out) {
  // Computed in full before the store, so out may be the same object as a or b.
  const Vec3 r{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  out = r;
}

double VecLength(const Vec3& a) { return VecSafeSqrt(a.x * a.x + a.y * a.y + a.z * a.z); }

double VecNormalize(Vec3& a) {
  const double length = VecLength(a);
  if (length != 0.0) {
    a.x /= length;
    a.y /= length;
    a.z /= length;
  } else {
    a = Vec3{};
  }
  return length;
}

double VecNormalize2(double a[2]) {
  const double length = VecSafeSqrt(a[0] * a[0] + a[1] * a[1]);
  if (length != 0.0) {
    a[0] /= length;
    a[1] /= length;
  } else {
    a[0] = a[1] = 0.0;
  }
  return length;
}

// y neither counts towards the length nor changes.
double VecNormalizeXZ(Vec3& a) {
  const double length = VecSafeSqrt(a.x * a.x + a.z * a.z);
  if (length != 0.0) {
    a.x /= length;
    a.z /= length;
  } else {
    a.x = a.z = 0.0;
  }
  return length;
}

void VecTriangleNormal(const void* base, int16_t offset0, int16_t offset1, int16_t offset2, Vec3& out) {
  const auto* bytes = static_cast<const unsigned char*>(base);
  Vec3 p0, p1, p2;
  // Copying the bytes lets a vertex sit at any alignment inside a larger record.
  std::memcpy(&p0, bytes + offset0, sizeof p0);
  std::memcpy(&p1, bytes + offset1, sizeof p1);
  std::memcpy(&p2, bytes + offset2, sizeof p2);
  const Vec3 e1{p0.x - p1.x, p0.y - p1.y, p0.z - p1.z};
  const Vec3 e2{p2.x - p1.x, p2.y - p1.y, p2.z - p1.z};
  // The vertex order sets the sign: swapping P0 and P2 flips the normal. Vertices on one line give
  // a zero normal.
  VecCross(e1, e2, out);
  VecNormalize(out);
}
