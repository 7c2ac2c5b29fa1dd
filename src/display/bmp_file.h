// The uncompressed BMP format: indexed pictures of 4 or 8 bits read from a file (with its 14-byte file
// header) or from a bitmap resource (without it), and written the same way. Every header field is checked
// against the bytes at hand: what cannot be read is refused with a reason, and nothing is read past the end.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct BmpColour {
  uint8_t red = 0, green = 0, blue = 0;
  bool operator==(const BmpColour&) const = default;
};

// One colour index per pixel, top row first.
struct BmpPicture {
  int32_t width = 0, height = 0;
  uint32_t bitsPerPixel = 8;       // as stored: 4 or 8 (24 only when writing)
  std::vector<BmpColour> colours;  // the colour table
  std::vector<uint8_t> pixels;     // indices; for 24 bits three bytes (blue, green, red) per pixel
};

inline constexpr int32_t kBmpMaxSide = 16384;

// False with a reason in error when the bytes are not a picture this reader takes.
bool BmpDecode(std::span<const uint8_t> bytes, bool withFileHeader, BmpPicture& out, std::string& error);
// Rows bottom-up, each padded to 4 bytes; the file header first when asked.
std::vector<uint8_t> BmpEncode(const BmpPicture& picture, bool withFileHeader);
