// The computer opponent's view of the table: its own copy of the ball positions, the mouths of the pockets
// (rebuilt with the table geometry), and for every object ball the window of directions in which it can travel
// into each pocket without meeting another ball first.
#pragma once

#include "physics/balls.h"

#include <array>
#include <cstdint>

// (x, z) on the table.
using COVec = std::array<double, 2>;

COVec COVecSub(const COVec& a, const COVec& b);
double COVecDot(const COVec& a, const COVec& b);
// a.x b.z - a.z b.x: positive when b is turned from a the way +z is turned from +x.
double COVecCross(const COVec& a, const COVec& b);
double COVecLength(const COVec& a);
// The unit vector; a zero vector stays zero.
COVec COVecUnit(const COVec& a);

// x of an entry for a ball off the table (the entry is (100, 100)).
inline constexpr double kCOOffTable = 100.0;

// Checks of a candidate's numbers: an object ball 1..15 on the ball table (below), a pocket 0..5, and a cushion
// with a cushion line (0, 1, 4 or 5 of TableCushionNormals).
bool COObjectBallOnTable(int ball);
bool COPocketValid(int pocket);
bool COCushionValid(int cushion);

// The computer's ball positions, entry 0 the cue ball.
extern std::array<COVec, kBallCount> COBallTable;

struct COMouth {
  COVec a, b;            // the two mouth points
  COVec aMirror, bMirror;  // corners: the points used for a ball beyond a cushion's ball-centre limit
};

// The window of a ball for one pocket: its two edges as unit directions, seen from the ball.
struct COWindow {
  COVec left, right;
};

// Mirror of the window being built: across x = -/+21.21875 (1, 2) or z = -/+43.4375 (3, 4); 0 none.
enum COMirror : uint8_t { kCOMirrorNone = 0, kCOMirrorLowX = 1, kCOMirrorHighX = 2, kCOMirrorLowZ = 3, kCOMirrorHighZ = 4 };

struct COPocketWindowsState {
  // Cushion n (event code 15 + n) at index n - 1: the differences of the corner pocket centres, made unit by
  // COSetupPocketJaws.
  std::array<COVec, 6> cushionDirections = {{{0.0, 90.625}, {0.0, -90.625}, {0.0, 90.625}, {0.0, -90.625},
                                             {-46.1875, 0.0}, {46.1875, 0.0}}};
  double cornerJaw = 0.0;  // depth of the corner and side jaws
  double sideJaw = 0.0;
  std::array<COMouth, 6> mouths{};
  std::array<std::array<COWindow, 6>, kBallCount> windows{};  // balls 1..15; a closed pocket's is left as it was
  std::array<uint8_t, kBallCount> closed{};                    // bit p: pocket p closed for that ball
  uint8_t mirror = kCOMirrorNone;
  COWindow building{};  // the window being built
};
extern COPocketWindowsState COPocketWindows;

// COBallTable from TableBalls; a pocketed ball gets (100, 100).
void COCopyBallPositions();
// Unit cushion directions, jaw depths and mouth points from the current pocket terms; part of the table
// geometry's rebuild.
void COSetupPocketJaws();
// Two aim points per pocket on the cushion nose lines, each one ball radius inside a jaw point of the mouth:
// a banked ball is sent between them.
extern std::array<std::array<COVec, 2>, 6> COPocketTargets;
// COPocketTargets from the current pocket terms; part of the table geometry's rebuild.
void COSetPocketTargets();
// The windows and closed-pocket bits of balls 1..15 from COBallTable.
void COComputePocketWindows();

// 1 when pocket p cannot be reached from (x, z), else 0.
int COPocketReachable(int pocket, const COVec& ball);
// Corrects the window being built for a ball beyond a limit and sets the mirror.
void COWindowAdjust(int pocket, const COVec& ball);
// Against another ball at v from the travelling one: 0 no overlap, 1 the window narrowed, 2 closed.
int CONarrowWindow(const COVec& v);
// 1 when another ball, or with a mirror its image, closes the window being built for ball b.
int COWindowBlocked(int ball, uint8_t mirror);
