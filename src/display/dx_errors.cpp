/*
 * Turns a DirectDraw result code into text by a linear search of a constant table, and prints a
 * code the table lacks in hexadecimal. The table is read-only and the fallback buffer belongs to
 * the calling thread, so threads can call in at the same time without a lock.
 */
#include "display/dx_errors.h"

#include <cstdio>

namespace {
struct ErrorText {
  DDResult code;
  const char* text;
};

// The codes the display surfaces answer, and the general ones.
constexpr ErrorText kTexts[] = {
    {DD_OK, "No error."},
    {DDERR_GENERIC, "Generic failure."},
    {DDERR_UNSUPPORTED, "Action not supported."},
    {DDERR_INVALIDPARAMS, "One or more of the parameters passed to the function are incorrect."},
    {DDERR_OUTOFMEMORY, "DirectDraw does not have enough memory to perform the operation."},
    {DDERR_INVALIDMODE, "The requested display mode is not one of the modes offered."},
    {DDERR_INVALIDPIXELFORMAT, "The two surfaces do not have the same pixel format."},
    {DDERR_INVALIDRECT, "The rectangle does not lie inside its surface."},
    {DDERR_OUTOFVIDEOMEMORY, "There is not enough display memory for the surface."},
    {DDERR_SURFACEBUSY, "The surface is locked, or its device context is out."},
    {DDERR_SURFACELOST,
     "Access to this surface is being refused because the surface memory is gone. The DirectDrawSurface object "
     "representing this surface should have Restore called on it."},
    {DDERR_WASSTILLDRAWING,
     "Informs DirectDraw that the previous Blt which is transfering information to or from this Surface is "
     "incomplete."},
    {DDERR_NOEXCLUSIVEMODE, "The operation needs the screen for this program alone, in a full-screen mode."},
    {DDERR_NOTFLIPPABLE, "The surface is not the front of a flip chain."},
    {DDERR_NOTLOCKED, "The surface is not locked."},
    {DDERR_NOTPALETTIZED, "The surface has no palette, since it is not an 8-bit surface."},
};
}  // namespace

// A known code returns a string literal, which stays valid for the whole run. A caller that needs
// the texts of two unknown codes at once must copy the first.
const char* DDErrorString(DDResult code) {
  for (const ErrorText& entry : kTexts)
    if (entry.code == code) return entry.text;
  // Per thread: both threads trace display failures.
  thread_local char unknown[40];
  // The fixed part is 24 characters, so eight hexadecimal digits and the closing zero make 33,
  // which fits the 40.
  std::snprintf(unknown, sizeof unknown, "Unknown DX error code = %x", code);
  return unknown;
}
