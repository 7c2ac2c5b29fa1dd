#include "play/cue_pose.h"

#include "referee/match_state.h"

#include <algorithm>

CueModuleState CueModule;

namespace {
CueState& Live() { return RefMatch.game.aim.cue; }
}  // namespace

void CueReset() {
  CueState& c = Live();
  c.elevationWanted = kCueElevationReset;
  if (CueSetElevation(c.elevationWanted) == 1) CueModule.touchesTable = static_cast<uint8_t>(CueHitsTable());
  c.englishSide = 0.0;
  c.englishVertical = 0.0;
  c.drawBack = 1.5;
  c.contactDepth = 1.0;
}

// Clearance is not measured yet: the wanted elevation stands, within its limits.
int CueSetElevation(double e) {
  CueState& c = Live();
  const double result = std::clamp(e, 0.0, kCueElevationMax);
  if (result == c.elevation) return 1;
  c.elevation = result;
  CueModule.touchesTable = static_cast<uint8_t>(CueHitsTable());
  return 0;
}

int CueHitsTable() { return 0; }
