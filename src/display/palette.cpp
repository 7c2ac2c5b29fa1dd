/*
 * Keeps the 256 colours as last given and carries changes to the display. DDSetPaletteRange stores
 * its range, rebuilds ColorLookup from the whole set, and in 8-bit modes updates the palette
 * object or has DDCreatePalette make one. Above 8 bits the rebuilt lookup is the whole effect.
 * DDRestorePalette puts the existing object back on both buffers without touching its colours.
 */
#include "display/palette.h"

#include <algorithm>

#include "display/dd_setup.h"
#include "display/dx_errors.h"
#include "physics/trace.h"
#include "render/renderer_calls.h"

std::array<RgbTriplet, 256> GamePalette{};
std::array<uint32_t, 256> ColorLookup{};
PaletteState Palette;

namespace {
constexpr int kFirstOwn = 10;
constexpr int kPastOwn = 246;
constexpr uint8_t kReserved = 0x01;  // the entry belongs to this program and may change at any time

DDPaletteEntry Entry(const RgbTriplet& c) { return {c.red, c.green, c.blue, kReserved}; }

// Keeps the top bits of the channel: 200 in 5 bits is 200 >> 3 = 25, and a shift of 11 makes that
// 51200.
uint32_t Pack(uint8_t value, uint32_t bits, uint32_t shift) { return (uint32_t{value} >> (8 - bits)) << shift; }

// A lost buffer gets one restore and one more try. 0 when it is still lost or the set failed otherwise.
int SetPaletteOn(DxSurface* surface, const char* lostTwice) {
  DDResult r = DxSetPalette(surface, DDSetup.palette);
  if (r == DDERR_SURFACELOST) {
    DxRestore(surface);
    r = DxSetPalette(surface, DDSetup.palette);
    if (r == DDERR_SURFACELOST) {
      DebugTrace(1, lostTwice, DDErrorString(r));
      return 0;
    }
  }
  if (r != DD_OK) {
    DebugTrace(1, "DDRestorePalette - No restore, Set Palette Failure, %s", DDErrorString(r));
    return 0;
  }
  return 1;
}
}  // namespace

void DDBuildColorLookup(const RgbTriplet* rgb) {
  if (RndGetBitDepth() > 8) {
    const PixelFormatRecord& f = PixelFormat;
    for (size_t i = 0; i < 256; ++i)
      ColorLookup[i] = Pack(rgb[i].red, f.redBits, f.redShift) | Pack(rgb[i].green, f.greenBits, f.greenShift) |
                       Pack(rgb[i].blue, f.blueBits, f.blueShift);
  } else {
    for (uint32_t i = 0; i < 256; ++i) ColorLookup[i] = i;
  }
  RndCallSetPrimaryPalette(ColorLookup);
}

int DDSetPaletteRange(int start, int count, const RgbTriplet* rgb) {
  // Keep the copy inside the 256 entries, whatever the caller's range.
  int first = std::max(start, 0);
  // The sum is taken in 64 bits so that a huge count cannot overflow. A start of -5 with a count
  // of 20 fills entries 0 to 14, from rgb[5] on.
  int last = static_cast<int>(std::min<int64_t>(int64_t{start} + count, 256));
  for (int i = first; i < last; ++i) Palette.colours[i] = rgb[i - start];
  DDBuildColorLookup(Palette.colours.data());
  if (PixelFormat.bitsPerPixel > 8) return 1;
  if (!DDSetup.palette) return DDCreatePalette(Palette.colours.data());
  first = std::max(first, kFirstOwn);
  last = std::min(last, kPastOwn);
  if (last <= first) return 1;  // nothing of the range is the program's
  std::array<DDPaletteEntry, 256> entries;
  for (int i = first; i < last; ++i) entries[i] = Entry(Palette.colours[i]);
  const DDResult r =
      DxSetEntries(DDSetup.palette, static_cast<uint32_t>(first), static_cast<uint32_t>(last - first), &entries[first]);
  return r == DD_OK ? 1 : 0;
}

int DDCreatePalette(const RgbTriplet* rgb) {
  // DDSetPaletteRange passes the stored array itself, which needs no copy. Storing comes before
  // the depth check, so the colours are kept even when no palette can be made.
  if (rgb != Palette.colours.data()) std::copy(rgb, rgb + 256, Palette.colours.begin());
  if (DxScreenMode().bitsPerPixel != 8) {
    DebugTrace(1, "Palette No Device Caps");
    return 0;
  }
  // Read before the program's first palette goes on the screen; the outer entries of later
  // palettes come from this same copy.
  if (!Palette.systemSaved) {
    Palette.systemPalette = DxSystemPalette();
    Palette.systemSaved = true;
    DebugTrace(1, "syspal saved");
  }
  DxRelease(DDSetup.palette);
  // Stays null if creation fails, so the next range change in an 8-bit mode tries to create the
  // palette again.
  DDSetup.palette = nullptr;
  std::array<DDPaletteEntry, 256> entries = Palette.systemPalette;
  for (int i = kFirstOwn; i < kPastOwn; ++i) entries[i] = Entry(rgb[i]);
  DDResult r = DxCreatePalette(dd, entries, &DDSetup.palette);
  if (r != DD_OK) {
    DebugTrace(1, "Palette Creation Failure, %s", DDErrorString(r));
    return 0;
  }
  r = DxSetPalette(FrontBuffer, DDSetup.palette);
  if (r != DD_OK) DebugTrace(1, "Palette Set Failure, %s", DDErrorString(r));
  r = DxSetPalette(BackBuffer, DDSetup.palette);
  for (int i = 0; i < 256; ++i)
    DebugTrace(3, "Palette[%d] = %d,%d,%d\n", i, entries[i].red, entries[i].green, entries[i].blue);
  return r == DD_OK ? 1 : 0;
}

int DDRestorePalette() {
  if (!FrontBuffer || !DDSetup.palette) return 1;
  if (!SetPaletteOn(FrontBuffer, "DDRestorePalette - Front Buffer Palette Set Failure, %s")) return 0;
  return SetPaletteOn(BackBuffer, "DDRestorePalette - Back Buffer Palette Set Failure, %s");
}
