// Physics parameters, the table conditions that load them, and the response curves built on them.
#pragma once

#include <array>
#include <cstdint>

// "Table Choice".
enum TablePreset : int32_t {
  kTableStandard = -1,
  kTableAmateur = 0,
  kTableProfessional = 1,
  kTableChampionship = 2,
  kTableCustom = 3,
};

struct PhysParams {
  double cushionCoefficient = 0.75 + 0.1 * 11796 / 32768;  // from "Table Rail Speed"; picks a custom table's base
  double rollDecel = 3.75;   // ball radii / s^2 along a rolling ball's direction
  double spinDecel = 30.0;   // rad / s^2 of a ball spinning in place and of a rolling ball's excess spin
  double slideDecel = 400.0;  // at which a sliding ball's contact-point speed falls
  double gravity = 342.9571;  // radii / s^2, positive downward
  double airRebound = 0.7;
  double faceRestitution = 0.9;
  double faceFriction = 0.1;
  double edgeRestitution = 0.3;
  double edgeFrictionAlong = 0.05;
  double edgeFrictionAcross = 0.1;
  double pointRestitution = 0.3;
  double pointFriction = 0.2;
  double hardnessScale = 2.5;
  double hardnessCentre = 55.0;
  double hardnessSlope = 0.05;
  double hardnessBase = 3.8;
  double railRestitutionBase = 0.8;
  double railRestitutionSlope = 0.008;
  double gripBaseA = 0.2;
  double gripSlopeA = 0.06;
  double gripCoupling = 0.8;
  double gripBaseB = 0.1;
  double gripSlopeB = 0.065;
  double liftFrictionBase = 0.1;
  double liftFrictionSlope = 0.05;
  double spinLossBase = 0.45;
  double spinLossSlope = 0.067;
  double bedRestitutionBase = 0.4;
  double bedRestitutionSlope = 0.3;
  double bedRestitutionScale = 0.02;
  double bedFrictionBase = 0.2;
  double bedFrictionSlope = 0.15;
  double bedFrictionScale = 0.2;
  double bedFrictionThreshold = 5.0;
  // Slider mapping: rolling deceleration = speedBase - speedRange * s, cushion coefficient = railBase + railRange * r.
  double sliderSpeedBase = 5.0;
  double sliderSpeedRange = 4.0;
  double sliderRailBase = 0.75;
  double sliderRailRange = 0.1;

  // Derived when a set is loaded.
  double rollDecelHalf = 0.0;
  double slideLinearDecel = 0.0;  // 2/7 of slideDecel
  double slideLinearDecelHalf = 0.0;
  double slideSpinAccel = 0.0;  // 5/7 of slideDecel
  double slideSpinAccelHalf = 0.0;
  double gravityHalf = 0.0;
  double gripScaleK = 0.0;        // (1 / hardness(300))^2
  double gripRestHardness = 0.0;  // hardness(0)
  double bedRestitutionThreshold = 0.0;
};

inline constexpr int32_t kTableSliderMax = 32768;

// The table conditions as the shell stores them: the choice and the four sliders, each 0..32768.
struct TableConditionsState {
  PhysParams params;
  int32_t choice = kTableAmateur;
  int32_t speed = 9830;        // "Table Speed"
  int32_t railSpeed = 11796;   // "Table Rail Speed"
  int32_t pocketSize = 4096;   // "Table Pocket Size"
  int32_t cushionCut = 0;      // "Table Cushion Cut"
};
// Starts with the built-in standard set.
extern TableConditionsState TableConditions;

// The four built-in sets and the custom one, loaded into TableConditions.params.
void PhysParamsStandard();
void PhysParamsAmateur();
void PhysParamsProfessional();
void PhysParamsChampionship();
void PhysParamsCustom(double rollDecel, double cushionCoefficient);

void TableSetConditions(int32_t choice, double rollDecel, double cushionCoefficient);
void TableApplyConditions();
void TableSetPreset(int32_t preset);
void TableSliderPositions();
// The four slider positions a preset gives (speed, rail speed, pocket size, cushion cut), leaving the table as it is.
std::array<int32_t, 4> TablePresetSliders(int32_t preset);
int TableRailClass();

double PhysCushionHardness(double v);
double PhysCushionRestitution(double h);
double PhysCushionLiftFriction(double h);
double PhysCushionSpinLoss(double h);
double PhysCushionGrip(double h, double vt, double wy);
double PhysCushionTwist(double vn, double vy, double vt, double wy);
double PhysBedRestitution(double v);
double PhysBedFriction(double v);
double PhysLiftFactor(double y);
double PhysBallFriction(double v);
