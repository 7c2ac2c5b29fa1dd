/*
 * Finds, for each object ball on the table, which pockets it can be sent into and between which
 * two directions. COSetupPocketJaws and COCopyBallPositions must run first, since
 * COComputePocketWindows reads the mouth points and ball positions they store. For each pocket the
 * directions to the two mouth points are corrected, then the other balls narrow or close the
 * window. The window in progress and its mirror are shared state in COPocketWindows, so windows
 * are built one at a time.
 */
#include "opponent/pocket_windows.h"

#include "physics/table_geometry.h"
#include "physics/vec.h"

#include <cmath>

std::array<COVec, kBallCount> COBallTable{};
COPocketWindowsState COPocketWindows;
std::array<std::array<COVec, 2>, 6> COPocketTargets{};

bool COObjectBallOnTable(int b) { return b >= 1 && b < kBallCount && COBallTable[b][0] != kCOOffTable; }
bool COPocketValid(int p) { return p >= 0 && p < 6; }
bool COCushionValid(int c) { return c == 0 || c == 1 || c == 4 || c == 5; }

COVec COVecSub(const COVec& a, const COVec& b) { return {a[0] - b[0], a[1] - b[1]}; }
double COVecDot(const COVec& a, const COVec& b) { return a[0] * b[0] + a[1] * b[1]; }
double COVecCross(const COVec& a, const COVec& b) { return a[0] * b[1] - a[1] * b[0]; }
double COVecLength(const COVec& a) { return std::hypot(a[0], a[1]); }
COVec COVecUnit(const COVec& a) {
  COVec u = a;
  VecNormalize2(u.data());
  return u;
}

namespace {
constexpr double kSideLimit = kTableSideLimit;  // 21.21875
constexpr double kEndLimit = kTableEndLimit;    // 43.4375

bool OffTable(const COVec& p) { return p[0] == kCOOffTable; }

// The window of ball b for pocket p, built in COPocketWindows.building; false when the pocket stays closed.
bool BuildWindow(int pocket, const COVec& ball) {
  COPocketWindowsState& s = COPocketWindows;
  s.mirror = kCOMirrorNone;
  // Only a ball strictly inside both limits takes this test, where a nonzero result means the
  // pocket is out of reach.
  const bool inside = std::fabs(ball[0]) < kSideLimit && std::fabs(ball[1]) < kEndLimit;
  if (inside && COPocketReachable(pocket, ball)) return false;
  const COMouth& m = s.mouths[pocket];
  // The edges stay unnormalised until COWindowAdjust is done, because its shifts are table
  // distances.
  s.building = {COVecSub(m.a, ball), COVecSub(m.b, ball)};
  COWindowAdjust(pocket, ball);
  s.building = {COVecUnit(s.building.left), COVecUnit(s.building.right)};
  return true;
}

// Shifts both edges by the ball's overshoot beyond a limit along one axis (sign: the limit's side).
void Shift(int axis, double by) {
  COWindow& w = COPocketWindows.building;
  w.left[axis] += by;
  w.right[axis] += by;
}

// The shifts give the edges as seen from the ball moved back onto the limit. For pocket 0 and a
// ball at x = -21.5, both edges move by -0.28125, the same as measuring from x = -21.21875.
void ShiftBeyondLimits(int pocket, const COVec& ball) {
  const bool lowX = pocket == 0 || pocket == 2 || pocket == 4;
  if (lowX && ball[0] < -kSideLimit) Shift(0, -(-kSideLimit - ball[0]));
  if (!lowX && ball[0] > kSideLimit) Shift(0, ball[0] - kSideLimit);
  if (pocket >= 4) return;
  const bool lowZ = pocket < 2;
  if (lowZ && ball[1] < -kEndLimit) Shift(1, -(-kEndLimit - ball[1]));
  if (!lowZ && ball[1] > kEndLimit) Shift(1, ball[1] - kEndLimit);
}
}  // namespace

void COCopyBallPositions() {
  for (int b = 0; b < kBallCount; ++b) {
    const TableBall& t = TableBalls[b];
    COBallTable[b] = t.state == kBallOffTable ? COVec{kCOOffTable, kCOOffTable} : COVec{t.pos.x, t.pos.z};
  }
}

void COSetupPocketJaws() {
  COPocketWindowsState& s = COPocketWindows;
  for (COVec& d : s.cushionDirections) d = COVecUnit(d);
  const TablePocketTerms& t = TableGeometry.terms;
  // The jaw depths scale with the cuts: a cornerCut of 3.14453125 gives 2.80078125.
  const double jc = t.cornerCut - t.cornerCut * 0.34375 / 3.14453125;
  const double js = t.sideCut - t.sideCut * 0.72265625 / 2.444444444;
  s.cornerJaw = jc;
  s.sideJaw = js;
  const double w = kTableSideNose, l = kTableEndNose;
  s.mouths[0] = {{-kSideLimit, jc - l}, {jc - w, -kEndLimit}, {-20.21875 - jc, -kEndLimit}, {-kSideLimit, -42.4375 - jc}};
  s.mouths[1] = {{w - jc, -kEndLimit}, {kSideLimit, jc - l}, {kSideLimit, -42.4375 - jc}, {jc + 20.21875, -kEndLimit}};
  s.mouths[2] = {{jc - w, kEndLimit}, {-kSideLimit, l - jc}, {-kSideLimit, jc + 42.4375}, {-20.21875 - jc, kEndLimit}};
  s.mouths[3] = {{kSideLimit, l - jc}, {w - jc, kEndLimit}, {jc + 20.21875, kEndLimit}, {kSideLimit, jc + 42.4375}};
  s.mouths[4] = {{-21.71875, js - 0.5}, {-21.71875, 0.5 - js}, {}, {}};
  s.mouths[5] = {{21.71875, 0.5 - js}, {21.71875, js - 0.5}, {}, {}};
}

void COSetPocketTargets() {
  const double cc = TableGeometry.terms.cornerCut, sc = TableGeometry.terms.sideCut;
  const double w = kTableSideNose, l = kTableEndNose;
  COPocketTargets = {{{{{cc - w - 1.0, -l}, {-w, cc - l - 1.0}}},
                      {{{w, cc - l - 1.0}, {w - cc + 1.0, -l}}},
                      {{{cc - w - 1.0, l}, {-w, l - cc + 1.0}}},
                      {{{w, l - cc + 1.0}, {w - cc + 1.0, l}}},
                      {{{-w, sc - 1.0}, {-w, 1.0 - sc}}},
                      {{{w, 1.0 - sc}, {w, sc - 1.0}}}}};
}

int COPocketReachable(int pocket, const COVec& ball) {
  const double x = ball[0], z = ball[1];
  switch (pocket) {
    case 0:
      return x >= 20.21875 || (x < -kSideLimit && z > -22.21875);
    case 1:
      return x <= -20.21875 || (x > kSideLimit && z > -22.21875);
    case 2:
      return x >= 20.21875 || (x < -kSideLimit && z < 22.21875);
    case 3:
      return x <= -20.21875 || (x > kSideLimit && z < 22.21875);
    case 4:
      if (x >= 20.21875) return 1;
      if (-8.0 <= z && z < 8.0) return 0;
      // Outside the z band around the pocket, the offset |z| may be at most twice the distance to
      // the nose line, so |z| = 20 needs a distance of at least 10.
      return x < -kSideLimit || std::fabs(z) * 0.5 > x + kTableSideNose;
    default:
      if (x <= -20.21875) return 1;
      if (-8.0 <= z && z < 8.0) return 0;
      return x >= kSideLimit || std::fabs(z) * 0.5 > kTableSideNose - x;
  }
}

// The rules compare edge components, so they also act on a ball inside the limits. For pocket 0, a
// left edge of (-10, -30) has z below x: it is replaced by the direction to aMirror, and the low-x
// mirror makes COWindowBlocked test reflected balls too.
void COWindowAdjust(int pocket, const COVec& ball) {
  COPocketWindowsState& s = COPocketWindows;
  ShiftBeyondLimits(pocket, ball);
  if (pocket >= 4) return;
  COVec& l = s.building.left;
  COVec& r = s.building.right;
  const COMouth& m = s.mouths[pocket];
  const COVec la = COVecSub(m.aMirror, ball), rb = COVecSub(m.bMirror, ball);
  // The first rule that applies: the left edge, the right edge, or both past the mouth.
  struct Rules {
    bool left, right, both;
    uint8_t leftMirror, rightMirror;
  };
  const Rules rules[4] = {
      {l[1] < l[0], r[0] < r[1], l[1] > 0.0 && r[0] > 0.0, kCOMirrorLowX, kCOMirrorLowZ},
      {-l[1] < l[0], r[0] < -r[1], l[0] < 0.0 && r[1] > 0.0, kCOMirrorLowZ, kCOMirrorHighX},
      {l[1] < -l[0], -r[0] < r[1], l[0] > 0.0 && r[1] < 0.0, kCOMirrorHighZ, kCOMirrorLowX},
      {l[0] < l[1], r[1] < r[0], l[1] < 0.0 && r[0] < 0.0, kCOMirrorHighX, kCOMirrorHighZ},
  };
  const Rules& rule = rules[pocket];
  if (rule.left) {
    l = la;
    s.mirror = rule.leftMirror;
  } else if (rule.right) {
    r = rb;
    s.mirror = rule.rightMirror;
  } else if (rule.both) {
    l = la;
    r = rb;
  }
}

// The ball at v blocks the directions between its tangents t2 and t1, drawn for a centre distance
// of 2. Cross product signs place these against the window, which turns from left to right as +x
// turns to +z. For v = (2.5, 0), h is 1.5 and the tangents are (0.6, 0.8) and (0.6, -0.8); a
// window from (0.8, -0.6) to (0, 1) keeps only (0.6, 0.8) to (0, 1).
int CONarrowWindow(const COVec& v) {
  COWindow& w = COPocketWindows.building;
  // Without the clamp, centres closer than 2 would put a negative number under the root.
  const double dSq = std::max(COVecDot(v, v), 4.0);
  const double h = std::sqrt(dSq - 4.0);
  const COVec t1 = COVecUnit({h * v[0] - 2.0 * v[1], 2.0 * v[0] + h * v[1]});
  const COVec t2 = COVecUnit({2.0 * v[1] + h * v[0], h * v[1] - 2.0 * v[0]});
  const COVec& l = w.left;
  const COVec& r = w.right;
  if (t2[1] * r[0] - t2[0] * r[1] >= 0.0) return 0;
  if (t1[0] * l[1] - t1[1] * l[0] >= 0.0) return 0;
  // This also covers a blocker wholly inside the window: the part beyond t1 is kept and the part
  // before t2 is given up.
  if (t1[1] * r[0] - t1[0] * r[1] < 0.0) {
    w.left = t1;
    return 1;
  }
  if (t2[1] * l[0] - t2[0] * l[1] < 0.0) return 2;
  w.right = t2;
  return 1;
}

// Blockers narrow the same window in turn, so the mirrored pass starts from what the real balls
// left open. The cue ball is not tested.
int COWindowBlocked(int ball, uint8_t mirror) {
  const COVec& from = COBallTable[ball];
  auto closedBy = [&](auto image) {
    for (int k = 1; k < kBallCount; ++k) {
      if (k == ball || OffTable(COBallTable[k])) continue;
      const COVec v = COVecSub(image(COBallTable[k]), from);
      const COWindow& w = COPocketWindows.building;
      // The dot products drop balls behind both edges, which the cross products alone cannot tell
      // from balls ahead.
      if ((COVecDot(v, w.right) >= 0.0 || COVecDot(v, w.left) >= 0.0) && CONarrowWindow(v) == 2) return true;
    }
    return false;
  };
  if (closedBy([](const COVec& p) { return p; })) return 1;
  switch (mirror) {
    case kCOMirrorLowX:
      // Reflecting in x = -21.21875 gives 2 * -21.21875 - x, so a ball at -20 appears at -22.4375.
      return closedBy([](const COVec& p) { return COVec{-42.4375 - p[0], p[1]}; });
    case kCOMirrorHighX:
      return closedBy([](const COVec& p) { return COVec{42.4375 - p[0], p[1]}; });
    case kCOMirrorLowZ:
      return closedBy([](const COVec& p) { return COVec{p[0], -86.875 - p[1]}; });
    case kCOMirrorHighZ:
      return closedBy([](const COVec& p) { return COVec{p[0], 86.875 - p[1]}; });
    default:
      return 0;
  }
}

void COComputePocketWindows() {
  COPocketWindowsState& s = COPocketWindows;
  for (int b = 1; b < kBallCount; ++b) {
    // All six pockets start closed, and a bit is cleared only once its window survives. Check the
    // bit before using a window, since a closed pocket's entry can be stale.
    s.closed[b] = 0x3F;
    const COVec& ball = COBallTable[b];
    if (OffTable(ball)) continue;
    for (int p = 0; p < 6; ++p) {
      if (!BuildWindow(p, ball) || COWindowBlocked(b, s.mirror)) continue;
      s.closed[b] &= static_cast<uint8_t>(~(1u << p));
      s.windows[b][p] = s.building;
    }
  }
}
