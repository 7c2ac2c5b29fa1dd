#include "opponent/shot_lines.h"

#include "physics/table_geometry.h"

#include <algorithm>
#include <cmath>

namespace {
// Two balls' centres closer than this meet.
constexpr double kContact = 2.0;
constexpr double kThinnestCut = 0.26;  // cosine of about 75 degrees
constexpr double kSideEntry = 0.55;   // a side pocket takes balls whose x direction is at least this

COVec Unit(const COVec& v, double& length) {
  length = std::hypot(v[0], v[1]);
  return length > 0.0 ? COVec{v[0] / length, v[1] / length} : COVec{0.0, 0.0};
}
}  // namespace

bool COPathClear(const COVec& a, const COVec& b, int skip1, int skip2) {
  double length = 0.0;
  const COVec u = Unit({b[0] - a[0], b[1] - a[1]}, length);
  for (int k = 0; k < kBallCount; ++k) {
    if (k == skip1 || k == skip2 || COBallTable[k][0] == kCOOffTable) continue;
    const double px = COBallTable[k][0] - a[0], pz = COBallTable[k][1] - a[1];
    const double along = std::clamp(px * u[0] + pz * u[1], 0.0, length);
    if (std::hypot(px - along * u[0], pz - along * u[1]) < kContact) return false;
  }
  return true;
}

COPotLine COStraightPot(const COVec& from, int ball, int pocket, int striker) {
  COPotLine line;
  const COVec& o = COBallTable[ball];
  if (o[0] == kCOOffTable || (COPocketWindows.closed[ball] >> pocket) & 1u) return line;
  const auto& centre = TablePocketCentresXZ[pocket];
  line.target = Unit({centre[0] - o[0], centre[1] - o[1]}, line.potDistance);
  if (pocket >= 4 && std::fabs(line.target[0]) < kSideEntry) return line;
  line.pocketable = true;
  line.ghost = {o[0] - kContact * line.target[0], o[1] - kContact * line.target[1]};
  line.aim = Unit({line.ghost[0] - from[0], line.ghost[1] - from[1]}, line.cueDistance);
  line.cut = line.aim[0] * line.target[0] + line.aim[1] * line.target[1];
  line.open = line.cueDistance > 0.0 && line.cut >= kThinnestCut && COPathClear(from, line.ghost, striker, ball);
  return line;
}

double COLeaveQuality(const COVec& cue, uint32_t balls) {
  if (cue[0] == kCOOffTable) return 0.0;
  // The windows of the position being searched stay as they are for the rest of the pass.
  const COPocketWindowsState searched = COPocketWindows;
  COComputePocketWindows();
  double best = 0.0;
  for (int b = 1; b < kBallCount; ++b) {
    if (!((balls >> b) & 1u)) continue;
    for (int p = 0; p < 6; ++p) {
      const COPotLine line = COStraightPot(cue, b, p);
      if (!line.open) continue;
      // Long shots are harder; a cut of 75 degrees is worth little.
      const double length = std::min(1.0, (line.cueDistance + line.potDistance) / 120.0);
      best = std::max(best, line.cut * (1.0 - 0.5 * length));
    }
  }
  COPocketWindows = searched;
  return best;
}
