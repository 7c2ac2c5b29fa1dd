#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "display/display_fixture.h"
#include "platform/window_host.h"
#include "play/keyboard.h"
#include "play/keymap.h"
#include "support/display_pattern.h"

namespace {
class SdlHostTest : public DisplayTest {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // Software rendering throughout: the offscreen driver's GL surfaces keep their first size when the
    // window grows to full screen, and its GL libraries leave allocations behind when unloaded.
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    DisplayTest::SetUp();
    ASSERT_TRUE(WindowHostOpen("Zandrel 2 test", 640, 480));
  }
  void TearDown() override {
    WindowHostClose();
    DisplayTest::TearDown();
  }

  // Draws the pattern on a drawing thread while this, the main thread, keeps pumping, and reads back
  // what the window shows once the drawing is done and its frame presented.
  void DrawAndReadBack(bool fullScreen, uint32_t bitsPerPixel) {
    std::atomic<bool> drawn{false};
    std::thread drawer([&] {
      EXPECT_EQ(PatternStartDisplay(fullScreen, 640, 480, bitsPerPixel), 0u);
      EXPECT_TRUE(PatternDrawFrame());
      drawn = true;
    });
    while (!drawn) WindowHostPump();
    drawer.join();
    WindowHostPump();
    ASSERT_TRUE(WindowHostReadPicture(picture, width, height));
  }

  std::vector<uint32_t> picture;
  int width = 0, height = 0;
};

TEST_F(SdlHostTest, PresentsAWindowedFrameAsDrawn) {
  DrawAndReadBack(false, 16);
  ASSERT_EQ(width, 640);
  ASSERT_EQ(height, 480);
  EXPECT_EQ(PatternMismatches(picture, width, height, {0, 0, 640, 480}, 640, 480), 0);
}

TEST_F(SdlHostTest, PresentsAFullScreenModeScaledOnTheDesktop) {
  DrawAndReadBack(true, 8);
  Frame shape;
  shape.width = 640;
  shape.height = 480;
  shape.fullScreen = true;
  EXPECT_EQ(PatternMismatches(picture, width, height, FramePlacement(shape, width, height), 640, 480), 0);
  // A palette change shows on the next turn without a new frame.
  const RgbTriplet grey{128, 128, 128};
  ASSERT_EQ(DDSetPaletteRange(10, 1, &grey), 1);  // the black cell at the top left
  WindowHostPump();
  ASSERT_TRUE(WindowHostReadPicture(picture, width, height));
  const PictureRect place = FramePlacement(shape, width, height);
  EXPECT_EQ(picture[static_cast<size_t>(place.y + place.height / 4) * width + place.x + place.width / 8], 0x808080u);
}
TEST_F(SdlHostTest, KeysPressedInTheWindowReachTheKeyboardReader) {
  KeyMapInit();
  PlayInputInit();
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.timestamp = SDL_GetTicks();
  key.key.keysym.scancode = SDL_SCANCODE_S;
  ASSERT_EQ(SDL_PushEvent(&key), 1);
  WindowHostPump();
  EXPECT_EQ(KeyRead(), 0x1Fu);
  PlayInputTerm();
}
}  // namespace
