/*
 * Checks how table conditions become physics parameters and pocket sizes, and the response curves
 * built on those parameters. Slider positions, a choice and the resulting params live together in
 * the global TableConditions, while pocket terms go to TableGeometry. TableApplyConditions works
 * from the stored sliders and choice, TableSetPreset goes the other way and fills in sliders for a
 * built-in table, and TableSetConditions takes a choice and two values directly. The fixture puts
 * the standard set back around each test.
 */
#include "physics/params.h"

#include "physics/table_geometry.h"

#include "fresh_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

using ParamsTest = FreshTableTest;

namespace {
// Only stores the positions. They are clamped and turned into table values when
// TableApplyConditions runs, so that call must follow.
void SetSliders(int32_t speed, int32_t rail, int32_t pocket, int32_t cut) {
  TableConditions.speed = speed;
  TableConditions.railSpeed = rail;
  TableConditions.pocketSize = pocket;
  TableConditions.cushionCut = cut;
}
}  // namespace

TEST_F(ParamsTest, TheStandardSetIsInForceFromTheStart) {
  const PhysParams& p = TableConditions.params;
  EXPECT_EQ(p.rollDecel, 3.75);
  // The half values serve as the factor of t squared in the distance laws and must stay in step
  // with the full ones.
  EXPECT_EQ(p.rollDecelHalf, 1.875);
  EXPECT_EQ(p.railRestitutionBase, 0.8);
  EXPECT_DOUBLE_EQ(p.slideLinearDecel, 400.0 * 2 / 7);
  EXPECT_DOUBLE_EQ(p.slideSpinAccelHalf, 400.0 * 5 / 14);
  EXPECT_DOUBLE_EQ(p.gravityHalf, 342.9571 / 2);
  EXPECT_NEAR(p.gripScaleK, 0.0176675, 1e-7);
  EXPECT_NEAR(p.gripRestHardness, 0.74494, 1e-5);
  EXPECT_NEAR(p.bedRestitutionThreshold, 13.17985, 1e-5);
}

TEST_F(ParamsTest, SlidersTurnIntoTheTableValues) {
  struct Case {
    int32_t speed, rail, pocket, cut;
    double rollDecel, cushion, sideOpening, sideCut, cornerOpening, cornerCut;
  };
  // Each slider runs linearly from 0 to 32768. Speed 9830 gives 5 - 4 * 9830 / 32768 =
  // 3.800048828125, and rail 11796 gives 0.75 + 0.1 * 11796 / 32768. Pocket 4096 is an eighth of
  // the range and takes 0.125 off both side terms, and 0.125 times the square root of 2 off both
  // corner terms.
  const Case cases[] = {
      {9830, 11796, 4096, 0, 3.800048828125, 0.78599853515625, 1.965625, 2.519444444, 1.10645664, 3.25059727},
      {0, 0, 0, 0, 5.0, 0.75, 2.090625, 2.644444444, 1.283233337, 3.427373962},
      {32768, 32768, 32768, 32768, 1.0, 0.85, 1.090625, 1.090625, -0.130980225, 1.536988525},
  };
  TableConditions.choice = kTableCustom;
  for (const Case& c : cases) {
    SetSliders(c.speed, c.rail, c.pocket, c.cut);
    TableApplyConditions();
    const PhysParams& p = TableConditions.params;
    const TablePocketTerms& t = TableGeometry.terms;
    EXPECT_EQ(p.rollDecel, c.rollDecel);
    EXPECT_EQ(p.cushionCoefficient, c.cushion);
    EXPECT_EQ(p.railRestitutionBase, c.cushion);
    EXPECT_NEAR(t.sideOpening, c.sideOpening, 1e-8);
    EXPECT_NEAR(t.sideCut, c.sideCut, 1e-8);
    EXPECT_NEAR(t.cornerOpening, c.cornerOpening, 1e-8);
    EXPECT_NEAR(t.cornerCut, c.cornerCut, 1e-8);
  }
}

TEST_F(ParamsTest, ABuiltInChoiceKeepsItsOwnSpeedsButTakesThePocketsFromTheSliders) {
  SetSliders(0, 0, 4096, 0);
  TableConditions.choice = kTableProfessional;
  TableApplyConditions();
  // Slider 0 would give 5.0 here and 0.75 for the rail, so these values show that the choice wins
  // for both speeds.
  EXPECT_EQ(TableConditions.params.rollDecel, 3.4);
  EXPECT_EQ(TableConditions.params.railRestitutionBase, 0.82);
  EXPECT_NEAR(TableGeometry.terms.sideOpening, 1.965625, 1e-12);
}

TEST_F(ParamsTest, OutOfRangeSlidersAndChoicesAreClamped) {
  SetSliders(-5, 99999, 1 << 30, std::numeric_limits<int32_t>::max());
  TableConditions.choice = 17;
  TableApplyConditions();
  // The clamped positions are written back to the sliders, not just used in the calculation.
  EXPECT_EQ(TableConditions.speed, 0);
  EXPECT_EQ(TableConditions.railSpeed, kTableSliderMax);
  EXPECT_EQ(TableConditions.pocketSize, kTableSliderMax);
  EXPECT_EQ(TableConditions.cushionCut, kTableSliderMax);
  // Choice 17 counts as custom: the sliders' speed stays.
  EXPECT_EQ(TableConditions.params.rollDecel, 5.0);
  // At full cut the two side terms meet at the same value, so the tolerance allows for rounding;
  // the corner terms stay apart.
  EXPECT_GE(TableGeometry.terms.sideCut, TableGeometry.terms.sideOpening - 1e-12);
  EXPECT_GT(TableGeometry.terms.cornerCut, TableGeometry.terms.cornerOpening);

  // A choice below the range falls back to the standard set, unlike one above it, and the zeros
  // passed along are not used for the roll.
  TableSetConditions(-9, 0, 0);
  EXPECT_EQ(TableConditions.params.rollDecel, 3.75);
}

TEST_F(ParamsTest, PresetsGiveTruncatedSliderPositions) {
  struct Case {
    int32_t preset, speed, rail, pocket, cut;
  };
  const Case cases[] = {
      {kTableAmateur, 4096, 6553, 4096, 24},
      {kTableProfessional, 13107, 22937, 6498, 8195},
      {kTableChampionship, 20480, 22937, 8500, 12000},
  };
  // The slider formulas are solved backwards and the fraction is dropped. The professional roll of
  // 3.4 gives (5 - 3.4) / 4 * 32768 = 13107.2, stored as 13107, so applying a preset's sliders as
  // custom may not give its exact values back.
  for (const Case& c : cases) {
    TableSetPreset(c.preset);
    EXPECT_EQ(TableConditions.speed, c.speed) << c.preset;
    EXPECT_EQ(TableConditions.railSpeed, c.rail) << c.preset;
    EXPECT_EQ(TableConditions.pocketSize, c.pocket) << c.preset;
    EXPECT_EQ(TableConditions.cushionCut, c.cut) << c.preset;
  }
}

TEST_F(ParamsTest, ACustomTableIsBasedOnTheAmateurOrTheChampionshipSet) {
  struct Case {
    double cushion, slideDecel;
  };
  // 1.1 * 0.77 is 0.8470000000000001 in doubles, so 0.847 is still below it.
  const Case cases[] = {{0.82, 410.0}, {0.847, 410.0}, {0.85, 300.0}};
  // The cushion value picks the base set, seen here in slideDecel, and then the given roll and
  // cushion replace those of that set.
  for (const Case& c : cases) {
    TableSetConditions(kTableCustom, 4.0, c.cushion);
    const PhysParams& p = TableConditions.params;
    EXPECT_EQ(p.slideDecel, c.slideDecel) << c.cushion;
    EXPECT_EQ(p.rollDecel, 4.0);
    EXPECT_EQ(p.rollDecelHalf, 2.0);
    EXPECT_EQ(p.railRestitutionBase, c.cushion);
  }
  // The rail class is read from cushionCoefficient at the time of the call and changes at the same
  // limit.
  TableConditions.params.cushionCoefficient = 0.847;
  EXPECT_EQ(TableRailClass(), 0);
  TableConditions.params.cushionCoefficient = 0.8471;
  EXPECT_EQ(TableRailClass(), 2);
}

TEST_F(ParamsTest, ResponseCurves) {
  // The curve is an arctangent centred on speed 55, where it gives 3.8, and it levels out near
  // 7.727 however hard the hit.
  EXPECT_NEAR(PhysCushionHardness(0), 0.74494, 1e-5);
  EXPECT_DOUBLE_EQ(PhysCushionHardness(55), 3.8);
  EXPECT_NEAR(PhysCushionHardness(1e12), 3.8 + 2.5 * std::numbers::pi / 2, 1e-9);
  EXPECT_NEAR(PhysCushionRestitution(PhysCushionHardness(0)) - 0.8, 0.00596, 1e-5);

  // Below the threshold the result is exactly 0. At the threshold the curve itself starts from 0,
  // so only rounding is allowed for and there is no jump.
  EXPECT_EQ(PhysBedRestitution(13.17), 0.0);
  EXPECT_NEAR(PhysBedRestitution(TableConditions.params.bedRestitutionThreshold), 0.0, 1e-12);
  EXPECT_GT(PhysBedRestitution(20.0), 0.0);
  EXPECT_EQ(PhysBedFriction(4.99), 0.2);
  EXPECT_DOUBLE_EQ(PhysBedFriction(5.0), 0.2);
  EXPECT_GT(PhysBedFriction(50.0), 0.2);

  // Grip: spin and motion along the cushion the same way, or opposite.
  const double h = PhysCushionHardness(10);
  EXPECT_DOUBLE_EQ(PhysCushionGrip(h, 5, 3), 0.06 * h + 0.2);
  // h0 is the hardness at zero speed, so the reduction for opposite directions vanishes when
  // either speed is 0.
  const double k = TableConditions.params.gripScaleK, h0 = TableConditions.params.gripRestHardness;
  EXPECT_DOUBLE_EQ(PhysCushionGrip(h, 5, -3),
                   (0.065 * h + 0.1) * (1 - 0.8 * k * (PhysCushionHardness(3) - h0) * (PhysCushionHardness(5) - h0)));

  EXPECT_EQ(PhysCushionTwist(0.5, 0, 3, 2), 0.0);
  // The logarithm takes the size of the first argument, since the log of -10 has no real value.
  // 100 / 109 is 10 squared over 10 squared plus 3 squared.
  EXPECT_DOUBLE_EQ(PhysCushionTwist(-10, 0, 3, 0), -0.5 * 3 * std::pow(std::log(10.0) / 6, 4) * std::pow(100.0 / 109, 12));
  EXPECT_DOUBLE_EQ(PhysBallFriction(0), 0.16);
  EXPECT_DOUBLE_EQ(PhysLiftFactor(0.5), 0.75);
}
