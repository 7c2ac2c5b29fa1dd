/*
 * Checks the generator's first values, its step, its seeding and its range, starting each test
 * from the default state.
 */
#include "physics/rand.h"

#include "platform/headless/fake_time.h"

#include <gtest/gtest.h>

class RandTest : public ::testing::Test {
 protected:
  void SetUp() override { Random = RandomState{}; }
  void TearDown() override { Random = RandomState{}; }
};

TEST_F(RandTest, FirstValuesFromTheInitialState) {
  EXPECT_EQ(RandInt(), 54459);
  EXPECT_EQ(Random.state, 802470741u);

  Random = RandomState{};
  EXPECT_NEAR(RandFloat(), 0.80247082686, 1e-11);
}

TEST_F(RandTest, StepIsTimesSixteenModuloTheModulus) {
  for (int i = 0; i < 1000; ++i) {
    // The 64-bit copy keeps the product whole: the initial 987654321 times 16 is 15802469136, more
    // than 32 bits hold, and would wrap before the modulus is taken.
    const uint64_t before = Random.state;
    RandInt();
    EXPECT_EQ(Random.state, before * 16 % kRandModulus);
    EXPECT_LT(Random.state, kRandModulus);
  }
}

TEST_F(RandTest, SeedOrsTheLowSixteenBitsOfTheCalendarTime) {
  FakeTimeSetCalendarSeconds(0x12345678);
  RandSeed();
  EXPECT_EQ(Random.state, 987654321u | 0x5678u);
}

TEST_F(RandTest, FloatsStayInTheUnitInterval) {
  for (int i = 0; i < 10000; ++i) {
    const double f = RandFloat();
    ASSERT_GE(f, 0.0);
    ASSERT_LT(f, 1.0);
  }
}
