/*
 * Checks how a drawn frame of 16, 15 or 8 bits a pixel becomes 32-bit colours, and where it lands
 * in a window. Each test reuses one frame and changes only the fields that matter to the next
 * case.
 */
#include "platform/frame_picture.h"

#include <gtest/gtest.h>

namespace {
TEST(FramePicture, ConvertsEachDepthToEightBitsAChannel) {
  Frame frame;
  frame.width = 3;
  frame.height = 1;
  frame.bitsPerPixel = 16;
  frame.pixels = {0x00, 0xF8, 0xE0, 0x07, 0x21, 0x08};  // 5-6-5 red, green, and (1, 1, 1)
  std::vector<uint32_t> out;
  FrameToXrgb(frame, out);
  // A channel of 31 widens to 255, yet 1 in five bits gives 8 and 1 in six bits gives 4, hence
  // 0x080408.
  EXPECT_EQ(out, (std::vector<uint32_t>{0xFF0000, 0x00FF00, 0x080408}));
  frame.bitsPerPixel = 15;
  frame.pixels = {0xFF, 0x7F, 0x00, 0x7C, 0x1F, 0x00};  // 5-5-5 white, red, blue
  FrameToXrgb(frame, out);
  EXPECT_EQ(out, (std::vector<uint32_t>{0xFFFFFF, 0xFF0000, 0x0000FF}));
  frame.bitsPerPixel = 8;
  frame.pixels = {2, 0, 2};
  frame.palette[2] = 0x123456;
  FrameToXrgb(frame, out);
  EXPECT_EQ(out, (std::vector<uint32_t>{0x123456, 0, 0x123456}));
}

TEST(FramePicture, FullScreenKeepsTheAspectRatio) {
  Frame frame;
  frame.width = 640;
  frame.height = 480;
  frame.fullScreen = true;
  // 1080 / 480 = 2.25, so the width is 1440 and (1920 - 1440) / 2 = 240 is left each side.
  const PictureRect wide = FramePlacement(frame, 1920, 1080);
  EXPECT_EQ(wide.x, 240);
  EXPECT_EQ(wide.y, 0);
  EXPECT_EQ(wide.width, 1440);
  EXPECT_EQ(wide.height, 1080);
  const PictureRect tall = FramePlacement(frame, 1280, 1024);
  EXPECT_EQ(tall.x, 0);
  EXPECT_EQ(tall.y, 32);
  EXPECT_EQ(tall.width, 1280);
  EXPECT_EQ(tall.height, 960);
  frame.fullScreen = false;
  const PictureRect window = FramePlacement(frame, 700, 500);
  EXPECT_EQ(window.width, 700);
  EXPECT_EQ(window.height, 500);
}
}  // namespace
