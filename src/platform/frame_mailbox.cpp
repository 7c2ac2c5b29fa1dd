/*
 * Rotates three slot numbers between writeSlot, middle and readSlot. Each exchange gives one
 * number away and receives another, so the three stay distinct and neither side touches the
 * other's frame. After a publish the writer must call FrameMailboxBeginWrite again, as its slot
 * has changed.
 */
#include "platform/frame_mailbox.h"

namespace {
constexpr uint32_t kFrameFresh = 4;
constexpr uint32_t kSlotMask = 3;
}  // namespace

FrameMailboxState FrameMailbox;

Frame& FrameMailboxBeginWrite() { return FrameMailbox.slots[FrameMailbox.writeSlot]; }

void FrameMailboxPublish() {
  Frame& frame = FrameMailbox.slots[FrameMailbox.writeSlot];
  frame.serial = ++FrameMailbox.published;
  // From the initial state, middle goes from 2 to 0 | 4 = 4 and writeSlot becomes 2.
  const uint32_t before = FrameMailbox.middle.exchange(FrameMailbox.writeSlot | kFrameFresh, std::memory_order_acq_rel);
  FrameMailbox.writeSlot = before & kSlotMask;
  if (before & kFrameFresh) return;  // the main thread has not taken the last one yet: it is awake
  if (void (*wake)() = FrameMailbox.wake.load(std::memory_order_acquire)) wake();
}

void FrameMailboxSetWake(void (*wake)()) { FrameMailbox.wake.store(wake, std::memory_order_release); }

const Frame* FrameMailboxTake() {
  if ((FrameMailbox.middle.load(std::memory_order_acquire) & kFrameFresh) == 0) return nullptr;
  // Storing the bare old slot number also clears the fresh flag.
  FrameMailbox.readSlot = FrameMailbox.middle.exchange(FrameMailbox.readSlot, std::memory_order_acq_rel) & kSlotMask;
  FrameMailbox.taken.fetch_add(1, std::memory_order_relaxed);
  return &FrameMailbox.slots[FrameMailbox.readSlot];
}

void FrameMailboxReset() {
  FrameMailbox.writeSlot = 0;
  FrameMailbox.readSlot = 1;
  FrameMailbox.middle.store(2);
  FrameMailbox.published = 0;
  FrameMailbox.taken.store(0);
  for (Frame& frame : FrameMailbox.slots) frame = Frame{};
}
