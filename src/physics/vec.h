// Vector operations on Vec3 and on two-element vectors (an (x, z) pair, or a sine and cosine pair).
#pragma once

#include <cstdint>

// x across the table, z along it, y vertical and positive downward; one unit is one ball radius.
struct Vec3 {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  friend bool operator==(const Vec3&, const Vec3&) = default;
};

inline Vec3 VecAdd(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 VecSub(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 VecScale(const Vec3& a, double k) { return {a.x * k, a.y * k, a.z * k}; }

// Square root of x when x > 0, else 0.0 (also for NaN).
double VecSafeSqrt(double x);
// out[0] = sin(angle), out[1] = cos(angle).
void VecSinCos(double angle, double out[2]);
// Arctangent of y / x in [-pi/2, pi/2]; the sign of x does not choose a quadrant.
double VecAtan(double y, double x);
double VecDot(const Vec3& a, const Vec3& b);
double VecDot2(const double a[2], const double b[2]);
void VecCross(const Vec3& a, const Vec3& b, Vec3& out);
double VecLength(const Vec3& a);
// Each normaliser returns the length and clears the normalised elements when it is zero.
double VecNormalize(Vec3& a);
double VecNormalize2(double a[2]);
double VecNormalizeXZ(Vec3& a);
// Normal of the triangle whose vertices are the Vec3s at the given byte offsets after base:
// (P0 - P1) x (P2 - P1), normalised.
void VecTriangleNormal(const void* base, int16_t offset0, int16_t offset1, int16_t offset2, Vec3& out);

// The quarter turn as the game has always written it (not full-precision pi/2).
inline constexpr double kVecQuarterTurn = 1.570796327;
