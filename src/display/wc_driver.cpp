/*
 * Finds where the display buffers' memory lies by locking surfaces, and passes the addresses and
 * size to WC_FindVideoBaseAndSize. That call and WC_Enable have no effect here, so what remains of
 * DDEnableWriteCombining is its flips, its locks and its result.
 */
#include "display/wc_driver.h"

#include <array>

#include "display/dd_setup.h"
#include "physics/trace.h"

WCDriverState WCDriver;

namespace {
struct Gathered {
  std::array<uintptr_t, 3> addresses{};
  uint32_t count = 0;
  uint32_t size = 0;
};

// Locks and unlocks a surface to note where its memory is and how large it is.
bool Note(DxSurface* surface, Gathered& g) {
  DDSurfaceDesc& desc = DDSetup.surfaceDesc;
  desc.size = sizeof(DDSurfaceDesc);
  if (DxLock(surface, &desc, DDLOCK_WAIT) != DD_OK) return false;
  // The address is read while the surface is locked. There is room for three, which is the most
  // that DDEnableWriteCombining asks for.
  g.addresses[g.count++] = reinterpret_cast<uintptr_t>(desc.surface);
  g.size = static_cast<uint32_t>(desc.pitch) * desc.height;
  return DxUnlock(surface) == DD_OK;
}

// The front buffer's memory, then, after each flip, the memory that came to the front.
bool NoteChain(uint32_t buffers, Gathered& g) {
  for (uint32_t i = 0; i < buffers; ++i) {
    // A flip puts other memory behind the same FrontBuffer surface, so three buffers need two
    // flips and three locks.
    if (i > 0) DxFlip(FrontBuffer);
    if (!Note(FrontBuffer, g)) return false;
  }
  return true;
}
}  // namespace

uint32_t WC_LoadVXD() {
  if (WCDriver.loaded) return 0;
  DebugTrace(1, "VXD file handle bad");
  return 7;
}

void WC_UnLoadVXD() { WCDriver.loaded = 0; }

uint32_t WC_FindVideoBaseAndSize(const uintptr_t*, uint32_t, uint32_t) { return 0; }

void WC_Enable() {}

int DDEnableWriteCombining() {
  // With the preference off, success is reported before any surface is locked or flipped.
  if (!WCDriver.preference) return 1;
  Gathered g;
  bool noted = true;
  switch (DDBufferMode) {
    case kDDBufferWindowVideo:
    case kDDBufferDouble:
      noted = NoteChain(2, g);
      break;
    case kDDBufferTriple:
      noted = NoteChain(3, g);
      break;
    case kDDBufferDoubleNoVideo:
      DxFlipToGDISurface(dd);
      noted = Note(BackBuffer, g);
      break;
    case kDDBufferWindowPlain:
      noted = Note(BackBuffer, g);
      break;
    default:
      return 1;
  }
  if (!noted) return 0;
  WC_FindVideoBaseAndSize(g.addresses.data(), g.count, g.size);
  WC_Enable();
  return 1;
}
