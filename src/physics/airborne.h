// Airborne balls. So far the radius of the pocket zones that a flight is tested against.
#pragma once

struct PhysAirborneState {
  double pocketZoneRadius = 0.0;  // Rz
  double pocketZoneRadiusSq = 0.0;
};
extern PhysAirborneState PhysAirborne;

// Rz = sqrt((0.875 + corner cut)^2 + 0.875^2) + 1, from the current pocket terms.
void TableAirPocketRadius();
