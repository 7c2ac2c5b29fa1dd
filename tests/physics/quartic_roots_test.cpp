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

// The zero nearest to start at which f rises through zero, on a fine grid around it, refined by bisection.
double NearestRisingRoot(const std::array<double, 5>& e, double start) {
  const double h = 1e-5;
  for (int i = 0; i < 2000000; ++i) {
    for (const double lo : {start - h * (i + 1), start + h * i}) {
      double a = lo, b = lo + h;
      if (a < 0.0 || Eval(e, a) > 0.0 || Eval(e, b) <= 0.0) continue;
      for (int k = 0; k < 100; ++k) {
        const double mid = 0.5 * (a + b);
        (Eval(e, mid) > 0.0 ? b : a) = mid;
      }
      return b;
    }
  }
  return kPhysNoRoot;
}

TEST(QuarticRoots, RisingRootsFromTheInflectionAndFromAGuess) {
  struct Case {
    std::array<double, 5> e;
    double guess;
  };
  const Case cases[] = {
      // (t-1)(t-2)(t-4)(t-5): the earlier inflection lies at 2.09, just above the rising root 2.
      {{40.0, -78.0, 49.0, -12.0, 1.0}, 6.0},
      // Two balls overlapping and parting: no inflection, so the search starts at 0.
      {{-3.0, 2.0, 1.0, 0.0, 0.0}, 3.0},
      // A pair parting faster under a sliding acceleration.
      {{-1.0, 0.5, 2.0, 0.1, 0.0}, 2.0},
  };
  for (const auto& c : cases) {
    PhysQuarticSetup(c.e, c.guess);
    const double t1 = PhysQuartic.inflection1 == kPhysNoRoot ? 0.0 : PhysQuartic.inflection1;
    EXPECT_NEAR(PhysQuarticRootFromInflection(), NearestRisingRoot(c.e, t1), 1e-7) << c.e[1];
    EXPECT_NEAR(PhysQuarticRootFromGuess(), NearestRisingRoot(c.e, c.guess), 1e-7) << c.e[1];
  }
}

TEST(QuarticRoots, RisingFindersRefuse) {
  // The earlier inflection before 0.
  PhysQuarticSetup({9.0, 0.0, -10.0, 0.0, 1.0}, 0.5);
  EXPECT_EQ(PhysQuarticRootFromInflection(), kPhysNoRoot);
  // A guess below zero, and a guess on a falling stretch.
  PhysQuarticSetup({40.0, -78.0, 49.0, -12.0, 1.0}, 4.5);
  EXPECT_EQ(PhysQuarticRootFromGuess(), kPhysNoRoot);
  PhysQuarticSetup({40.0, -78.0, 49.0, -12.0, 1.0}, 0.5);
  EXPECT_EQ(PhysQuarticRootFromGuess(), kPhysNoRoot);
}

TEST(QuarticRoots, Sentinels) {
  PhysQuarticSetup({-0.5, -1.0, 1.0, 0.0, 1.0}, 1.0);
  EXPECT_EQ(PhysQuarticEntryTime(), kPhysContactNow);
  PhysQuarticSetup({1.0, 0.0, 1.0, 0.0, 1.0}, 5.0);
  EXPECT_EQ(PhysQuarticEntryTime(), kPhysNoRoot);
  EXPECT_EQ(PhysQuartic.inflection1, kPhysNoRoot);  // f'' = 2 + 12 t^2 has no real root
}
}  // namespace
