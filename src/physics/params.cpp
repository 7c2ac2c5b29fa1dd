/*
 * Loads the physics numbers of a table and evaluates the response curves built on them.
 * TableApplyConditions turns the sliders into rolling, cushion and pocket values, then loads the
 * set for the table choice; presets go the other way, from fixed values back to slider positions.
 * All of this meets in the global TableConditions and in the pocket terms of TableGeometry. The
 * curves read the current parameters at each call, so a newly loaded set takes effect at once.
 */
#include "physics/params.h"

#include "physics/table_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
// The values that differ between the built-in sets.
struct ParamSet {
  double rollDecel, slideDecel, railRestitutionBase, gripBaseA, gripBaseB, liftFrictionBase, liftFrictionSlope;
};
constexpr ParamSet kStandardSet{3.75, 400.0, 0.8, 0.2, 0.1, 0.1, 0.05};
constexpr ParamSet kAmateurSet{4.5, 410.0, 0.77, 0.2, 0.11, 0.1, 0.05};
constexpr ParamSet kProfessionalSet{3.4, 370.0, 0.82, 0.16, 0.08, 0.08, 0.04};
constexpr ParamSet kChampionshipSet{2.5, 300.0, 0.82, 0.1, 0.05, 0.05, 0.03};

// Pocket-term slider constants: the corner and side cut ranges of "Table Cushion Cut".
constexpr double kSideCutRange = 0.5538194440000002;  // 2.444444444 - 1.890625
constexpr double kCornerCutRange = 0.4761718749999999;
// Below this cushion coefficient a custom table is based on the Amateur set, else on the Championship set.
constexpr double kRailClassThreshold = 1.1 * 0.77;

double Hardness(const PhysParams& p, double v) {
  // An S-shaped curve around hardnessCentre: with the loaded values it is about 0.745 at 0, 3.8 at
  // 55 and 7.52 at 300, and levels off near 7.73.
  return std::atan((v - p.hardnessCentre) * p.hardnessSlope) * p.hardnessScale + p.hardnessBase;
}

// Writes every value a set carries, then the derived ones. The cushion coefficient, air rebound, face terms,
// edge restitution and slider mapping are left as they are.
void LoadSet(PhysParams& p, const ParamSet& set) {
  p.rollDecel = set.rollDecel;
  p.spinDecel = 30.0;
  p.slideDecel = set.slideDecel;
  p.gravity = 342.9571;
  p.edgeFrictionAlong = 0.05;
  p.edgeFrictionAcross = 0.1;
  p.pointRestitution = 0.3;
  p.pointFriction = 0.2;
  p.hardnessScale = 2.5;
  p.hardnessCentre = 55.0;
  p.hardnessSlope = 0.05;
  p.hardnessBase = 3.8;
  p.railRestitutionBase = set.railRestitutionBase;
  p.railRestitutionSlope = 0.008;
  p.gripBaseA = set.gripBaseA;
  p.gripSlopeA = 0.06;
  p.gripCoupling = 0.8;
  p.gripBaseB = set.gripBaseB;
  p.gripSlopeB = 0.065;
  p.liftFrictionBase = set.liftFrictionBase;
  p.liftFrictionSlope = set.liftFrictionSlope;
  p.spinLossBase = 0.45;
  p.spinLossSlope = 0.067;
  p.bedRestitutionBase = 0.4;
  p.bedRestitutionSlope = 0.3;
  p.bedRestitutionScale = 0.02;
  p.bedFrictionBase = 0.2;
  p.bedFrictionSlope = 0.15;
  p.bedFrictionScale = 0.2;
  p.bedFrictionThreshold = 5.0;

  p.rollDecelHalf = p.rollDecel * 0.5;
  // The two shares add up to slideDecel: 400 gives about 114.3 for the centre and 285.7 for the
  // spin.
  p.slideLinearDecel = p.slideDecel * 2.0 / 7.0;
  p.slideLinearDecelHalf = p.slideLinearDecel * 0.5;
  p.slideSpinAccel = p.slideDecel * 5.0 / 7.0;
  p.slideSpinAccelHalf = p.slideSpinAccel * 0.5;
  p.gravityHalf = p.gravity * 0.5;
  // Hardness reads the four hardness values, so they must be set before this point.
  const double h300 = Hardness(p, 300.0);
  // Scales a product of two hardness values so that it reaches 1 when both are taken at 300.
  p.gripScaleK = (1.0 / h300) * (1.0 / h300);
  p.gripRestHardness = Hardness(p, 0.0);
  // The speed at which the bed's logarithmic curve crosses 0, about 13.18 with these values.
  p.bedRestitutionThreshold = std::exp(-p.bedRestitutionBase / p.bedRestitutionSlope) / p.bedRestitutionScale;
}

// Used to initialise the global, because the derived fields default to 0 and would stop sliding
// friction and gravity from acting until a set was loaded.
PhysParams StandardParams() {
  PhysParams p;
  LoadSet(p, kStandardSet);
  return p;
}

int32_t ClampSlider(int32_t value) { return std::clamp(value, 0, kTableSliderMax); }
}  // namespace

TableConditionsState TableConditions{.params = StandardParams()};

void PhysParamsStandard() { LoadSet(TableConditions.params, kStandardSet); }
void PhysParamsAmateur() { LoadSet(TableConditions.params, kAmateurSet); }
void PhysParamsProfessional() { LoadSet(TableConditions.params, kProfessionalSet); }
void PhysParamsChampionship() { LoadSet(TableConditions.params, kChampionshipSet); }

void PhysParamsCustom(double rollDecel, double cushionCoefficient) {
  PhysParams& p = TableConditions.params;
  // With the default slider mapping, a rail slider of 32000 gives about 0.8477, just over the
  // 0.847 threshold, and so picks the Championship set.
  LoadSet(p, cushionCoefficient < kRailClassThreshold ? kAmateurSet : kChampionshipSet);
  // The set has just written its own rolling and rail values, so these must come after it. The
  // half is renewed with rollDecel, or distance and speed would disagree in the rolling law.
  p.rollDecel = rollDecel;
  p.rollDecelHalf = rollDecel * 0.5;
  p.railRestitutionBase = cushionCoefficient;
}

void TableSetConditions(int32_t choice, double rollDecel, double cushionCoefficient) {
  // The choice comes from a user-editable preference file.
  switch (std::clamp<int32_t>(choice, kTableStandard, kTableCustom)) {
    case kTableStandard: PhysParamsStandard(); break;
    case kTableAmateur: PhysParamsAmateur(); break;
    case kTableProfessional: PhysParamsProfessional(); break;
    case kTableChampionship: PhysParamsChampionship(); break;
    default: PhysParamsCustom(rollDecel, cushionCoefficient); break;
  }
}

void TableApplyConditions() {
  // The sliders come from a user-editable preference file: out of range they would invert the jaw faces.
  TableConditionsState& t = TableConditions;
  t.speed = ClampSlider(t.speed);
  t.railSpeed = ClampSlider(t.railSpeed);
  t.pocketSize = ClampSlider(t.pocketSize);
  t.cushionCut = ClampSlider(t.cushionCut);
  PhysParams& p = t.params;
  const double s = t.speed, r = t.railSpeed, pocket = t.pocketSize, c = t.cushionCut;
  // A higher table speed means less rolling resistance: 9830 gives 5 - 4 * 0.3, or about 3.8.
  p.rollDecel = p.sliderSpeedBase - p.sliderSpeedRange * s / kTableSliderMax;
  p.cushionCoefficient = p.sliderRailRange * r / kTableSliderMax + p.sliderRailBase;
  p.railRestitutionBase = p.cushionCoefficient;
  // Runs from -0.2 to 0.8. The default 4096 gives -0.075, and so a side opening of 1.965625;
  // larger slider values lower all four pocket terms. The corner terms move by the square root of
  // 2 times as much.
  const double v = pocket / kTableSliderMax - 0.2;
  TablePocketTerms& terms = TableGeometry.terms;
  terms.sideOpening = 1.890625 - v;
  terms.sideCut = 2.444444444 - v - c * kSideCutRange / kTableSliderMax;
  terms.cornerOpening = 1.000390625 - std::numbers::sqrt2 * v;
  terms.cornerCut = 3.14453125 - std::numbers::sqrt2 * v - c * kCornerCutRange / kTableSliderMax;
  // Comes last because loading a set replaces rollDecel and railRestitutionBase. With a built-in
  // choice the set's values win, while the cushion coefficient and pocket terms from the sliders
  // remain.
  TableSetConditions(t.choice, p.rollDecel, p.cushionCoefficient);
}

namespace {

// A preset's values into params and terms; other presets leave them as they are.
void ApplyPreset(int32_t preset, PhysParams& p, TablePocketTerms& terms) {
  struct PresetValues {
    double rollDecel, cushionCoefficient, sideCut, sideOpening, cornerCut, cornerOpening;
  };
  static constexpr PresetValues kPresets[] = {
      {4.5, 0.77, 2.519, 1.9656, 3.2505, 1.1064},
      {3.4, 0.82, 2.3076, 1.8923, 3.0278, 1.0027},
      {2.5, 0.82, 2.1822, 1.8312, 2.8862, 0.9163},
  };
  // The preset also serves as the row index, so the rows must keep the order of the enum, starting
  // with Amateur at 0.
  if (preset >= kTableAmateur && preset <= kTableChampionship) {
    const PresetValues& v = kPresets[preset];
    p.rollDecel = v.rollDecel;
    p.cushionCoefficient = v.cushionCoefficient;
    // The target lists its members in a different order from the table's columns, so they are
    // passed by name here.
    terms = TablePocketTerms{v.cornerOpening, v.sideOpening, v.cornerCut, v.sideCut};
  }
  // Done for every preset, known or not, because SliderPositions reads the rail slider back from
  // railRestitutionBase.
  p.railRestitutionBase = p.cushionCoefficient;
}

// Inverts the mapping in TableApplyConditions, with fractions cut off. Amateur values give speed
// 4096, rail speed 6553 and pocket size 4096. Results are not clamped here.
void SliderPositions(const PhysParams& p, const TablePocketTerms& terms, TableConditionsState& t) {
  t.speed = static_cast<int32_t>((p.sliderSpeedBase - p.rollDecel) * kTableSliderMax / p.sliderSpeedRange);
  t.railSpeed =
      static_cast<int32_t>((p.railRestitutionBase - p.sliderRailBase) * kTableSliderMax / p.sliderRailRange);
  t.pocketSize = static_cast<int32_t>((1.890625 - terms.sideOpening + 0.2) * kTableSliderMax);
  // Worked out from the side pocket alone; the corner terms have no say in it.
  t.cushionCut = static_cast<int32_t>((kSideCutRange + terms.sideOpening - terms.sideCut) / kSideCutRange *
                                      kTableSliderMax);
}

}  // namespace

void TableSetPreset(int32_t preset) {
  // Must run first, since the slider positions are derived from the values it writes. The table
  // choice itself is not changed.
  ApplyPreset(preset, TableConditions.params, TableGeometry.terms);
  TableSliderPositions();
}

void TableSliderPositions() { SliderPositions(TableConditions.params, TableGeometry.terms, TableConditions); }

std::array<int32_t, 4> TablePresetSliders(int32_t preset) {
  // Both helpers write through references, so they are given copies of the conditions and of the
  // pocket terms.
  TableConditionsState t = TableConditions;
  TablePocketTerms terms = TableGeometry.terms;
  ApplyPreset(preset, t.params, terms);
  SliderPositions(t.params, terms, t);
  return {t.speed, t.railSpeed, t.pocketSize, t.cushionCut};
}

// Uses the same threshold as PhysParamsCustom, so 0 and 2 match the enum values of the sets a
// custom table starts from.
int TableRailClass() { return TableConditions.params.cushionCoefficient < kRailClassThreshold ? 0 : 2; }

double PhysCushionHardness(double v) { return Hardness(TableConditions.params, v); }

double PhysCushionRestitution(double h) {
  const PhysParams& p = TableConditions.params;
  // A straight line in the hardness h: 7 on the standard set gives 0.8 + 0.056 = 0.856.
  return p.railRestitutionSlope * h + p.railRestitutionBase;
}

double PhysCushionLiftFriction(double h) {
  const PhysParams& p = TableConditions.params;
  return p.liftFrictionSlope * h + p.liftFrictionBase;
}

double PhysCushionSpinLoss(double h) {
  const PhysParams& p = TableConditions.params;
  return p.spinLossSlope * h + p.spinLossBase;
}

double PhysCushionGrip(double h, double vt, double wy) {
  const PhysParams& p = TableConditions.params;
  // When vt and wy have opposite signs, grip falls as both grow, down to about 35% of the straight
  // line with both at 300. If either is 0 its hardness term vanishes and nothing is taken off.
  if (vt * wy <= 0.0) {
    const double h0 = p.gripRestHardness;
    return (p.gripSlopeB * h + p.gripBaseB) *
           (1.0 - p.gripCoupling * p.gripScaleK * (PhysCushionHardness(std::fabs(wy)) - h0) *
                      (PhysCushionHardness(std::fabs(vt)) - h0));
  }
  return p.gripSlopeA * h + p.gripBaseA;
}

double PhysCushionTwist(double vn, double vy, double vt, double wy) {
  double a = 0.0;
  // Below 1 the logarithm is negative, and its fourth power would grow again as vn falls to 0, so
  // this part is left out there.
  if (std::fabs(vn) > 1.0) {
    const double logTerm = std::log(std::fabs(vn)) / 6.0;
    // The share of the motion that goes straight into the cushion. The twelfth power keeps the
    // term to nearly square hits: a share of 0.9 already leaves only 0.28.
    const double share = vn * vn / (vn * vn + vy * vy + vt * vt);
    a = -0.5 * vt * std::pow(logTerm, 4) * std::pow(share, 12);
  }
  double b = 0.0;
  if (std::fabs(wy) >= 5.0) {
    // The logarithm is 0 at |wy| = 5, so this term starts without a step. 0.7449 is the hardness
    // at 0 for the loaded values, so the factor also vanishes when vt is 0.
    b = std::log(0.2 * std::fabs(wy)) * (PhysCushionHardness(std::fabs(vt)) - 0.7449) * 0.15;
  }
  // Equal signs give an effect six times as strong as opposite signs, and in the other direction.
  const double c = vt * wy >= 0.0 ? -0.06 * b * vt : 0.01 * b * vt;
  return a + c;
}

double PhysBedRestitution(double v) {
  const PhysParams& p = TableConditions.params;
  // Slower falls do not bounce. The test also keeps the logarithm from giving a negative
  // restitution; v = 50 gives exactly the base, 0.4.
  if (v < p.bedRestitutionThreshold) return 0.0;
  return std::log(p.bedRestitutionScale * v) * p.bedRestitutionSlope + p.bedRestitutionBase;
}

double PhysBedFriction(double v) {
  const PhysParams& p = TableConditions.params;
  // With the loaded values the logarithm is 0 at the threshold of 5, so the curve joins the
  // constant part smoothly; v = 50 gives about 0.545.
  if (v < p.bedFrictionThreshold) return p.bedFrictionBase;
  return std::log(p.bedFrictionScale * v) * p.bedFrictionSlope + p.bedFrictionBase;
}

double PhysLiftFactor(double y) { return 1.0 - 0.5 * y; }

// Friction between balls falls with speed, from 0.16 at rest through about 0.065 at 100 toward a
// floor of 0.01.
double PhysBallFriction(double v) { return (1.5 * std::exp(-0.01 * v) + 0.1) * 0.1; }
