// The general quartic finders: the entry time against a brute-force root, from either start, and their sentinels.
#include "physics/quartic_roots.h"

#include <gtest/gtest.h>

#include <array>

namespace {
double Eval(const std::array<double, 5>& e, double t) { return (((e[4] * t + e[3]) * t + e[2]) * t + e[1]) * t + e[0]; }

// The first sign change on a fine grid, refined by bisection.
double FirstRoot(const std::array<double, 5>& e, double bound) {
  const int n = 100000;
  for (int i = 0; i < n; ++i) {
    double lo = bound * i / n, hi = bound * (i + 1) / n;
    if (Eval(e, hi) > 0.0) continue;
    for (int k = 0; k < 100; ++k) {
      const double mid = 0.5 * (lo + hi);
      (Eval(e, mid) > 0.0 ? lo : hi) = mid;
    }
    return hi;
  }
  return kPhysNoRoot;
}

TEST(QuarticRoots, EntryTimeMatchesTheFirstRoot) {
  const std::array<double, 5> cases[] = {
      // A flight falling onto an edge: both inflection points lie before 0, the search starts from the later.
      {1.955, -76.3, 14.0, 5624.0, 29405.0},
      // Closing first, then the acceleration wins: Newton from 0.
      {2.0, -40.0, 3.0, 10.0, 2.0},
      // Moving away at first, pulled back later.
      {5.0, 4.0, -400.0, 0.0, 30.0},
  };
  for (const auto& e : cases) {
    PhysQuarticSetup(e, 10.0);
    EXPECT_NEAR(PhysQuarticEntryTime(), FirstRoot(e, 10.0), 1e-7) << e[1];
  }
}

TEST(QuarticRoots, Sentinels) {
  PhysQuarticSetup({-0.5, -1.0, 1.0, 0.0, 1.0}, 1.0);
  EXPECT_EQ(PhysQuarticEntryTime(), kPhysContactNow);
  PhysQuarticSetup({1.0, 0.0, 1.0, 0.0, 1.0}, 5.0);
  EXPECT_EQ(PhysQuarticEntryTime(), kPhysNoRoot);
  EXPECT_EQ(PhysQuartic.inflection1, kPhysNoRoot);  // f'' = 2 + 12 t^2 has no real root
}
}  // namespace
