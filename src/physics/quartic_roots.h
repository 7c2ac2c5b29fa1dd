// General root finders on a quartic f(t) = e0 + e1 t + e2 t^2 + e3 t^3 + e4 t^4 with a bound, for searches whose
// acceleration has a vertical part (balls in flight).
#pragma once

#include <array>
#include <limits>

// The finders' "no root", and the entry time of a quartic that is at or below zero already (contact now).
inline constexpr double kPhysNoRoot = std::numeric_limits<double>::lowest();
inline constexpr double kPhysContactNow = std::numeric_limits<double>::min();

struct PhysQuarticState {
  std::array<double, 5> e{};      // constant first
  std::array<double, 4> slope{};  // of f', constant first
  double bound = 0.0;             // G
  double inflection1 = kPhysNoRoot;  // t1 <= t2, both kPhysNoRoot when f'' has no real root
  double inflection2 = kPhysNoRoot;
};
extern PhysQuarticState PhysQuartic;

void PhysQuarticSetup(const std::array<double, 5>& e, double bound);
// Newton from the earlier inflection point (from 0 when there is none), uphill: where f rises through zero.
double PhysQuarticRootFromInflection();
// Newton from the bound taken as a guess, on a rising stretch approached from above.
double PhysQuarticRootFromGuess();
// Newton from the later inflection point, downhill.
double PhysQuarticRootFromInflection2();
// The first time f falls to zero from f(0) = e0, within the bound; kPhysContactNow when e0 <= 0.
double PhysQuarticEntryTime();
