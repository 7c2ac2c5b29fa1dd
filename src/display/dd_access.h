// Access to the two buffers: locks with one restore-and-retry for lost surfaces, device contexts,
// presenting a frame (flip full screen, copy windowed), fills that keep a caller's lock, and copies.
// Game thread, except DDRestoreAndFlipToGDI, which the UI thread calls before a dialog over the game.
#pragma once

#include <cstdint>

#include "display/gfx.h"
#include "platform/ddraw.h"

// Selects a buffer: 0 the front buffer, any other value the back buffer.
using SURF = int;

struct DDAccessState {
  DxSurface* lockedSurface = nullptr;  // the buffer last locked or whose DC was taken; the Gfx layer clears it
  DxDC* dcInUse = nullptr;
  uint32_t dcCount = 0;           // DCs out now
  uint32_t dcTotal = 0;           // DCs ever handed out
  uint8_t screenshotRequest = 0;  // the next unlock of a frame writes a screenshot
};
extern DDAccessState DDAccess;

// 1 locked (the description goes to the renderer call layer), 0 failed.
int DDGetSurface(SURF which);
// The renderer libraries find these two by name.
extern "C" {
int DDGetSameSurface(SURF which);
int DDReleaseSurface();
}
// Writes a pending screenshot, then unlocks; 1 when the unlock succeeded.
int DDUnlockSurface();
// Presents the back buffer: a copy of the draw rectangle windowed or when forced, else a flip.
// 1 presented (or nothing to present), 0 when a flip failed.
int DDPresent(int forceBlit);
int DDGetGDISurface(SURF which, DxDC** out);
int DDReleaseGDISurface(DxDC* dc);
// 1, or 0 when a lost buffer could not be restored.
int DDRestoreSurfaces();
void DDFlipToGDI();
int DDRestoreAndFlipToGDI();
// One blit; a lost surface is restored and the blit tried once more. 1 or 0.
int DoTheBlit(DxSurface* dest, const DDRect* destRect, DxSurface* source, const DDRect* sourceRect, uint32_t flags,
              const DDBltFx* fx);
int DDClearSurface(SURF which, uint32_t colour, int async);
void DDFillRect(const GfxRect* rect, SURF which, uint32_t colour, int async);
// A rectangle (the whole buffer for null) copied between the buffers at the same place; the front buffer's
// rectangle is moved by the client origin windowed.
int DDCopyBackToFront(const GfxRect* rect);
int DDCopyFrontToBack(const GfxRect* rect);
int DDBltRectAtOffset(const GfxRect* rect, const DDPoint* offset, DxSurface* source);
int DDBltCentered(DxSurface* source, const GfxRect* rect, const DDPoint* offset);
void DDBlitToGDI(const GfxRect* rect, const DDPoint* offset);
