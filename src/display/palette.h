// The game's 256-colour palette and the colour lookup. In 8-bit modes the palette object carries the
// program's colours in entries 10..245 and the system's 20 colours around them; above 8 bits the lookup
// (each palette entry packed as a pixel of the mode) is the only effect of a palette change.
#pragma once

#include <array>
#include <cstdint>

#include "platform/ddraw.h"

struct RgbTriplet {
  uint8_t red = 0, green = 0, blue = 0;
};
static_assert(sizeof(RgbTriplet) == 3);

// Entries 10..245 belong to the program in 8-bit modes.
extern std::array<RgbTriplet, 256> GamePalette;
// The pixel value of each palette entry in the current mode: the index itself at 8 bits.
extern std::array<uint32_t, 256> ColorLookup;

struct PaletteState {
  std::array<RgbTriplet, 256> colours{};  // every entry as last given, so that a range change has the rest
  bool systemSaved = false;
  std::array<DDPaletteEntry, 256> systemPalette{};  // read from the screen once per run
};
extern PaletteState Palette;

// rgb holds 256 entries. 1 when the palette was made and set on the back buffer.
int DDCreatePalette(const RgbTriplet* rgb);
// rgb holds count entries, the one for start first. Entries outside 0..255 are dropped; in 8-bit modes
// only 10..245 reach the palette object. 1 on success, also when nothing was left to set.
int DDSetPaletteRange(int start, int count, const RgbTriplet* rgb);
// rgb holds 256 entries.
void DDBuildColorLookup(const RgbTriplet* rgb);
int DDRestorePalette();
