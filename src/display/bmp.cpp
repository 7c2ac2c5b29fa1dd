/*
 * Turns BMP bytes into a BmpImage, fits its colours to the display mode or to the shared
 * GamePalette, draws it, and writes frames to disk. Both loaders go through Adopt, which fills rgb
 * and pixels and then packs the colours for the current PixelFormat. Packed colours therefore go
 * stale on a mode change until BmpConvertColours runs again. The functions that edit GamePalette
 * finish with DDBuildColorLookup, because 8-bit drawing goes through ColorLookup.
 */
#include "display/bmp.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "app/shell.h"
#include "display/bmp_file.h"
#include "display/dd_access.h"
#include "display/dd_setup.h"
#include "display/gfx.h"
#include "physics/trace.h"
#include "resources/bitmaps.h"

BmpState Bmp;

namespace {
constexpr int32_t kFirstProgramColour = 10;
constexpr int32_t kProgramColours = 236;  // entries 10..245
constexpr int32_t kPanelTop = 90;         // the background takes the entries just below this one
constexpr int32_t kPanelColours = 80;     // above 80 it would reach the system's entries

// Keeps the component's top bits and moves them into place: 255 with 5 bits and shift 11 gives 31
// << 11, or 0xF800. A channel without bits adds nothing.
uint32_t PackChannel(uint8_t component, uint32_t bits, uint32_t shift) {
  return bits ? (static_cast<uint32_t>(component) >> (8 - bits)) << shift : 0;
}

// Decodes into a local picture first, so a failure leaves the image untouched. BmpDecode accepts
// at most 256 colours, which is what rgb can hold.
bool Adopt(std::span<const uint8_t> bytes, bool withFileHeader, const char* what, BmpImage* image) {
  BmpPicture picture;
  std::string error;
  if (!BmpDecode(bytes, withFileHeader, picture, error)) {
    DebugTrace(1, "BMP %s not read: %s", what, error.c_str());
    return false;
  }
  image->width = picture.width;
  image->height = picture.height;
  image->colours = static_cast<int32_t>(picture.colours.size());
  // Clears what an earlier picture left, so a pixel index past the new table finds black.
  image->rgb.fill({});
  for (size_t i = 0; i < picture.colours.size(); ++i)
    image->rgb[i] = {picture.colours[i].red, picture.colours[i].green, picture.colours[i].blue};
  image->pixels = std::move(picture.pixels);
  BmpConvertColours(image);
  return true;
}

void WriteBytes(std::FILE* f, const void* data, size_t n) {
  if (n) std::fwrite(data, 1, n, f);
}
// Shifts put the low byte first whatever the host's byte order, as BMP fields require.
void Write16(std::FILE* f, uint32_t v) {
  const uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
  WriteBytes(f, b, 2);
}
void Write32(std::FILE* f, uint32_t v) {
  Write16(f, v & 0xFFFF);
  Write16(f, v >> 16);
}
}  // namespace

int BmpLoadFile(const std::filesystem::path& path, BmpImage* image) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    DebugTrace(1, "BMP file %s cannot be opened", path.c_str());
    return 0;
  }
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return Adopt(bytes, true, path.c_str(), image) ? 1 : 0;
}

int BmpLoadResource(int id, BmpImage* image) {
  const std::string what = "resource " + std::to_string(id);
  // A bitmap resource begins at the info header, without the 14-byte file header, hence false.
  return Adopt(ResFindBitmap(id), false, what.c_str(), image) ? 1 : 0;
}

void BmpConvertColours(BmpImage* image) {
  image->packed.fill(0);
  // Zeros are enough here, since BmpDrawCentered takes ColorLookup instead of packed at these
  // depths.
  if (PixelFormat.bitsPerPixel <= 8) return;
  const PixelFormatRecord& f = PixelFormat;
  for (int32_t i = 0; i < image->colours; ++i) {
    const RgbTriplet& c = image->rgb[static_cast<size_t>(i)];
    image->packed[static_cast<size_t>(i)] = PackChannel(c.red, f.redBits, f.redShift) |
                                            PackChannel(c.green, f.greenBits, f.greenShift) |
                                            PackChannel(c.blue, f.blueBits, f.blueShift);
  }
}

void BmpDrawCentered(const BmpImage* image) {
  const bool eight = PixelFormat.bitsPerPixel <= 8;
  // Above 8 bits the image carries its own packed colours, and the game palette stays as it is.
  if (eight) DDSetPaletteRange(0, image->colours, image->rgb.data());
  DDClearSurface(1, 0, 0);
  if (!GfxGetSurface(1, 0)) return;
  // The surface is already held at this point, so this exit has to release it, and does so without
  // the swap.
  if (!AppActive) {
    GfxReleaseSurface();
    return;
  }
  const int32_t x = (Gfx.drawRect.width - image->width) >> 1;
  const int32_t y = (Gfx.drawRect.height - image->height) >> 1;
  GfxDrawIndexed(DDSetup.surfaceDesc, x, y, image->pixels.data(), image->width, image->width, image->height,
                 eight ? ColorLookup.data() : image->packed.data());
  GfxReleaseSurfaceSwap();
}

// Moves colours and pixel indices up by 10 together, so each kept pixel still finds its colour.
// Only 236 colours fit; a pixel beyond them falls back to colour 0, now entry 10. A second call
// would shift the image again.
void BmpReserveSystemColors(BmpImage* image) {
  image->colours = std::min(image->colours, kProgramColours);
  // Runs from the top down because source and target overlap: going upwards, entry 0 would
  // overwrite entry 10 before that had moved.
  for (int32_t i = image->colours - 1; i >= 0; --i)
    image->rgb[static_cast<size_t>(i + kFirstProgramColour)] = image->rgb[static_cast<size_t>(i)];
  for (uint8_t& p : image->pixels) {
    if (p >= kFirstProgramColour + kProgramColours) p = 0;
    p = static_cast<uint8_t>(p + kFirstProgramColour);
  }
  image->colours += kFirstProgramColour;
  BmpConvertColours(image);
}

// Takes the colours from image entry 0 onwards and leaves the pixels alone. The clamp keeps
// palette entries 246 and up unchanged.
void BmpCopyPaletteAt10(const BmpImage* image) {
  const int32_t n = std::clamp(image->colours, 0, kProgramColours);
  for (int32_t i = 0; i < n; ++i)
    GamePalette[static_cast<size_t>(kFirstProgramColour + i)] = image->rgb[static_cast<size_t>(i)];
  DDBuildColorLookup(GamePalette.data());
}

// Packs the colours so that the last one lands on entry 89. With 16 colours k is 74, they fill
// entries 74 to 89, and pixel 3 becomes 77.
void BmpMovePaletteBelow90(BmpImage* image) {
  const int32_t n = std::clamp(image->colours, 0, kPanelColours);
  const int32_t k = kPanelTop - n;
  for (int32_t i = 0; i < n; ++i) GamePalette[static_cast<size_t>(k + i)] = image->rgb[static_cast<size_t>(i)];
  for (uint8_t& p : image->pixels) p = static_cast<uint8_t>(p + k);
  DDBuildColorLookup(GamePalette.data());
}

// Maps each image colour to the nearest program entry by squared RGB distance. Afterwards the
// pixels index GamePalette, no longer image->rgb.
void BmpFitToGamePalette(BmpImage* image) {
  std::array<uint8_t, 256> fitted{};
  for (int32_t i = 0; i < image->colours; ++i) {
    const RgbTriplet& c = image->rgb[static_cast<size_t>(i)];
    double best = 9999999999.0;
    int32_t bestIndex = 0;
    for (int32_t j = kFirstProgramColour; j < kFirstProgramColour + kProgramColours; ++j) {
      const RgbTriplet& g = GamePalette[static_cast<size_t>(j)];
      const double dr = g.red - c.red, dg = g.green - c.green, db = g.blue - c.blue;
      const double d = dr * dr + dg * dg + db * db;
      // The strict comparison keeps the lowest entry on a tie. The largest possible distance is
      // 195075, so the first candidate always replaces the starting value.
      if (d < best) {
        best = d;
        bestIndex = j;
      }
    }
    fitted[static_cast<size_t>(i)] = static_cast<uint8_t>(bestIndex);
  }
  for (int32_t i = 0; i < image->colours; ++i)
    image->rgb[static_cast<size_t>(i)] = GamePalette[fitted[static_cast<size_t>(i)]];
  for (uint8_t& p : image->pixels) p = fitted[p];
}

void BmpWriteScreenshot(const void* pixels, uint32_t width, uint32_t height, int32_t pitch, uint32_t bitsPerPixel) {
  std::filesystem::path path;
  for (int number = 0; number < 1000000; ++number) {
    char name[16];
    std::snprintf(name, sizeof name, "fr%06d.bmp", number);
    path = Bmp.screenshotFolder / name;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) break;
  }
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  const bool eight = bitsPerPixel == 8;
  const uint32_t bytesPerPixel = (bitsPerPixel + 7) >> 3;
  // Rounds up to a multiple of 4, as BMP rows require: 3 pixels of 2 bytes take 8 bytes, not 6.
  const uint32_t rowSize = (bytesPerPixel * width + 3) & ~3u;
  // 1078 is 14 + 40 bytes of headers plus 256 colours of 4 bytes; 58 is the headers plus the four
  // zero bytes written below.
  const uint32_t offset = eight ? 1078 : 58;
  WriteBytes(f, "BM", 2);
  Write32(f, offset + rowSize * height);
  Write32(f, 0);
  Write32(f, offset);
  Write32(f, 40);
  Write32(f, width);
  Write32(f, height);
  Write16(f, 1);
  Write16(f, eight ? 8 : 16);
  for (int i = 0; i < 4; ++i) Write32(f, 0);
  Write32(f, eight ? 256 : 0);
  Write32(f, 0);
  if (eight) {
    for (const RgbTriplet& c : GamePalette) {
      const uint8_t entry[4] = {c.blue, c.green, c.red, 0};
      WriteBytes(f, entry, 4);
    }
  } else {
    Write32(f, 0);
  }
  // Only width pixels are read from each row; the row's padding is written as zeros.
  std::vector<uint8_t> row(rowSize, 0);
  // A positive height in the header means bottom row first, so the frame is walked upwards.
  for (uint32_t y = height; y-- > 0;) {
    const uint8_t* src = static_cast<const uint8_t*>(pixels) + static_cast<ptrdiff_t>(y) * pitch;
    std::fill(row.begin(), row.end(), 0);
    if (bitsPerPixel == 16) {
      for (uint32_t x = 0; x < width; ++x) {
        uint16_t p;
        std::memcpy(&p, src + 2 * x, 2);
        // Uncompressed 16-bit BMP pixels are 5-5-5, so a 5-6-5 pixel loses its lowest green bit:
        // pure green 0x07E0 becomes 0x03E0.
        const auto q = static_cast<uint16_t>((p & 0x1F) | ((p >> 1) & 0x7FE0));
        row[2 * x] = static_cast<uint8_t>(q);
        row[2 * x + 1] = static_cast<uint8_t>(q >> 8);
      }
    } else {
      std::memcpy(row.data(), src, static_cast<size_t>(width) * bytesPerPixel);
    }
    WriteBytes(f, row.data(), row.size());
  }
  std::fclose(f);
}
