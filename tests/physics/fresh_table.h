// A fixture that starts and ends each test with fresh table conditions and geometry.
#pragma once

#include "physics/params.h"
#include "physics/pocket_models.h"
#include "physics/table_geometry.h"

#include <gtest/gtest.h>

class FreshTableTest : public ::testing::Test {
 protected:
  void SetUp() override { Fresh(); }
  void TearDown() override { Fresh(); }
  static void Fresh() {
    TableGeometry = TableGeometryState{};
    PocketModels = PocketModelsState{};
    TableConditions = TableConditionsState{};
    PhysParamsStandard();
  }
};
