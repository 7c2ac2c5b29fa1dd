// Finished frames travel from the drawing thread to the main thread through this mailbox: one slot, the
// newest frame wins, and neither side ever waits for the other (three buffers rotated by atomic exchange).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

// A copy of what the screen shows: raw surface pixels, tightly packed, with the palette they need.
struct Frame {
  uint32_t width = 0, height = 0;
  uint32_t bitsPerPixel = 8;  // 8 (palette indices), 15 (5-5-5) or 16 (5-6-5)
  bool fullScreen = false;    // shown on a desktop-sized window, keeping the aspect ratio
  std::vector<uint8_t> pixels;
  std::array<uint32_t, 256> palette{};  // 0x00RRGGBB per index, for 8-bit frames
  uint32_t serial = 0;                  // counts published frames
};

struct FrameMailboxState {
  std::array<Frame, 3> slots;
  uint32_t writeSlot = 0;           // the drawing side's own slot
  uint32_t readSlot = 1;            // the main thread's own slot
  std::atomic<uint32_t> middle{2};  // the slot in between, with kFrameFresh when it holds an untaken frame
  uint32_t published = 0;
  std::atomic<uint32_t> taken{0};  // frames the main thread took
  std::atomic<void (*)()> wake{nullptr};
};
extern FrameMailboxState FrameMailbox;

// The drawing side fills the slot it gets here, then publishes it.
Frame& FrameMailboxBeginWrite();
void FrameMailboxPublish();
// The main-thread side's wake function, called from the drawing side when a frame lands in an empty mailbox,
// so that a main thread waiting for events presents it at once; nullptr for none.
void FrameMailboxSetWake(void (*wake)());
// The newest frame published since the last take, or nullptr; valid until the next take.
const Frame* FrameMailboxTake();
// Empties the mailbox (tests, and a new window); neither side may be using it.
void FrameMailboxReset();
