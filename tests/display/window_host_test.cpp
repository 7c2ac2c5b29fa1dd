#include "platform/window_host.h"

#include <gtest/gtest.h>

#include "display_fixture.h"
#include "support/display_pattern.h"

namespace {
// The headless host presents what the real one would: the same frames, placed the same way.
class HeadlessHostTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    ASSERT_TRUE(WindowHostOpen("test", 640, 480));
  }
  void TearDown() override {
    WindowHostClose();
    DisplayTest::TearDown();
  }
  std::vector<uint32_t> picture;
  int width = 0, height = 0;
};

TEST_F(HeadlessHostTest, ShowsTheWindowedFrameOneToOne) {
  ASSERT_EQ(PatternStartDisplay(false, 640, 480, 16), 0u);
  ASSERT_TRUE(PatternDrawFrame());
  ASSERT_TRUE(WindowHostPump());
  ASSERT_TRUE(WindowHostReadPicture(picture, width, height));
  ASSERT_EQ(width, 640);
  ASSERT_EQ(height, 480);
  EXPECT_EQ(PatternMismatches(picture, width, height, {0, 0, 640, 480}, 640, 480), 0);
  EXPECT_EQ(picture[0], kPatternColours[0]);
  EXPECT_EQ(picture[479 * 640 + 639], kPatternColours[7]);
}

TEST_F(HeadlessHostTest, ShowsAFullScreenModeOnTheDesktopKeepingItsShape) {
  DxDisplay.desktop = {1280, 800, 16, 60};
  ASSERT_EQ(PatternStartDisplay(true, 640, 480, 8), 0u);
  ASSERT_TRUE(PatternDrawFrame());
  ASSERT_TRUE(WindowHostPump());
  ASSERT_TRUE(WindowHostReadPicture(picture, width, height));
  ASSERT_EQ(width, 1280);
  ASSERT_EQ(height, 800);
  // 640x480 scaled to 1066x800, centred, with black bars beside it.
  EXPECT_EQ(PatternMismatches(picture, width, height, {107, 0, 1066, 800}, 640, 480), 0);
}

TEST_F(HeadlessHostTest, PaletteChangesShowWithoutANewFrame) {
  ASSERT_EQ(PatternStartDisplay(true, 640, 480, 8), 0u);
  ASSERT_TRUE(PatternDrawFrame());
  ASSERT_TRUE(WindowHostPump());
  const RgbTriplet grey{128, 128, 128};
  ASSERT_EQ(DDSetPaletteRange(11, 1, &grey), 1);  // the red cell
  ASSERT_TRUE(WindowHostPump());
  ASSERT_TRUE(WindowHostReadPicture(picture, width, height));
  // 640x480 fills the 1024x768 desktop; the red cell is the second of the top row.
  EXPECT_EQ(picture[100 * 1024 + 300], 0x808080u);
  EXPECT_EQ(picture[100 * 1024 + 600], kPatternColours[2]);
}
}  // namespace
