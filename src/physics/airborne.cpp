#include "physics/airborne.h"

#include "physics/table_geometry.h"
#include "physics/vec.h"

PhysAirborneState PhysAirborne;

void TableAirPocketRadius() {
  const double a = 0.875 + TableGeometry.terms.cornerCut;
  PhysAirborne.pocketZoneRadius = VecSafeSqrt(a * a + 0.875 * 0.875) + 1.0;
  PhysAirborne.pocketZoneRadiusSq = PhysAirborne.pocketZoneRadius * PhysAirborne.pocketZoneRadius;
}
