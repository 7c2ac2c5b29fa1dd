// BMP images: pictures read from files (splash and exit screens) and from the program's bitmap resources
// (status-panel images), with their colours converted for the display mode; shown centred; fitted into the
// game palette at 8 bits; and screenshots of the frame buffer written as numbered BMP files.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "display/palette.h"

struct BmpImage {
  int32_t slot = -1;  // for the image's user: the status panel keeps its bitmap slot here
  int32_t width = 0, height = 0;
  int32_t colours = 0;
  std::array<RgbTriplet, 256> rgb{};   // the colours as read (the table at 8 bits per pixel)
  std::array<uint32_t, 256> packed{};  // above 8 bits: each colour packed as a pixel of the mode
  std::vector<uint8_t> pixels;         // one colour index per pixel, top row first
};

struct BmpState {
  std::filesystem::path screenshotFolder;  // where "fr%06d.bmp" files go; empty: the current directory
};
extern BmpState Bmp;

// 1 read; 0, with a trace saying why, when the file is missing or not a picture this reader takes (the
// image is then left as it was).
int BmpLoadFile(const std::filesystem::path& path, BmpImage* image);
int BmpLoadResource(int id, BmpImage* image);
// Packs the image's colours for the current mode (after a mode switch between depths).
void BmpConvertColours(BmpImage* image);
void BmpDrawCentered(const BmpImage* image);
void BmpReserveSystemColors(BmpImage* image);
void BmpCopyPaletteAt10(const BmpImage* image);
void BmpMovePaletteBelow90(BmpImage* image);
void BmpFitToGamePalette(BmpImage* image);
// Writes the next free "fr%06d.bmp"; a file that cannot be made is skipped.
void BmpWriteScreenshot(const void* pixels, uint32_t width, uint32_t height, int32_t pitch, uint32_t bitsPerPixel);
