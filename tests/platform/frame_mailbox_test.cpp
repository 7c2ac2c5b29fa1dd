#include "platform/frame_mailbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace {
void Publish(uint8_t value, uint32_t size) {
  Frame& frame = FrameMailboxBeginWrite();
  frame.width = size;
  frame.height = 1;
  frame.pixels.assign(size, value);
  FrameMailboxPublish();
}

TEST(FrameMailbox, TheNewestFrameWins) {
  FrameMailboxReset();
  EXPECT_EQ(FrameMailboxTake(), nullptr);
  Publish(1, 4);
  Publish(2, 4);
  Publish(3, 4);
  const Frame* frame = FrameMailboxTake();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->pixels[0], 3);
  EXPECT_EQ(frame->serial, 3u);
  EXPECT_EQ(FrameMailboxTake(), nullptr);
  Publish(4, 4);
  ASSERT_NE((frame = FrameMailboxTake()), nullptr);
  EXPECT_EQ(frame->pixels[0], 4);
}

// The main thread is woken by the first frame after each take only: frames piling up untaken wake nobody.
std::atomic<int> Wakes{0};
TEST(FrameMailbox, AFrameInAnEmptyMailboxWakesTheMainThread) {
  FrameMailboxReset();
  Wakes = 0;
  FrameMailboxSetWake([] { ++Wakes; });
  Publish(1, 4);
  Publish(2, 4);
  EXPECT_EQ(Wakes, 1);
  ASSERT_NE(FrameMailboxTake(), nullptr);
  EXPECT_EQ(FrameMailbox.taken, 1u);
  Publish(3, 4);
  EXPECT_EQ(Wakes, 2);
  FrameMailboxSetWake(nullptr);
  FrameMailboxTake();
  Publish(4, 4);
  EXPECT_EQ(Wakes, 2);
}

// A drawing thread publishing as fast as it can never waits, and the reader only ever sees whole frames,
// each newer than the last.
TEST(FrameMailbox, FramesCrossThreadsWhole) {
  FrameMailboxReset();
  constexpr int kFrames = 2000;
  std::atomic<bool> done{false};
  std::thread drawer([&] {
    for (int i = 1; i <= kFrames; ++i) Publish(static_cast<uint8_t>(i), 256 + i % 7);
    done = true;
  });
  uint32_t last = 0;
  int taken = 0;
  for (;;) {
    const bool finished = done.load();
    if (const Frame* frame = FrameMailboxTake()) {
      ++taken;
      EXPECT_GT(frame->serial, last);
      last = frame->serial;
      EXPECT_EQ(frame->pixels.size(), 256u + frame->serial % 7);
      EXPECT_TRUE(std::all_of(frame->pixels.begin(), frame->pixels.end(),
                              [&](uint8_t p) { return p == static_cast<uint8_t>(frame->serial); }));
    }
    if (finished && last == kFrames) break;
  }
  drawer.join();
  EXPECT_GE(taken, 1);
}
}  // namespace
