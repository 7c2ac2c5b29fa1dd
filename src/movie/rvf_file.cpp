/*
 * Checks the movie header and applies the three palette opcodes to the caller's table of 6-bit
 * colours. Each opcode reads its own copy of a bounded byte range, and false means short input or
 * a broken palette bound. Entries written before a refusal stay written.
 */
#include "movie/rvf_file.h"

#include <cstring>

bool RvfHeaderValid(const uint8_t* header) {
  if (std::memcmp(header, kRvfMagic, 18) != 0 || header[18] != 0x1A || header[19] != 0) return false;
  RvfBytes fields{header + 20, 6};
  return fields.U16() == kRvfHeaderBytes && fields.U16() == kRvfVersion && fields.U16() == kRvfCheck;
}

namespace {

// One gradient: rows x columns entries from first; the row value goes to red (A) or green (B).
bool Gradient(RvfPalette& palette, uint32_t first, uint32_t rows, uint32_t columns, int rowChannel) {
  if (rows == 0) return true;
  // One row or one column would divide by zero in the steps below.
  if (rows == 1 || columns <= 1 || first + rows * columns > 256) return false;
  uint8_t* entry = palette.data() + 3 * first;
  for (uint32_t r = 0; r < rows; ++r)
    for (uint32_t c = 0; c < columns; ++c, entry += 3) {
      entry[0] = entry[1] = 0;
      entry[rowChannel] = static_cast<uint8_t>(63 * r / (rows - 1));
      // Integer steps, left to right: column 2 of 5 gives 126 / 4 = 31, then 155 / 8 = 19; the
      // last column reaches 39.
      entry[2] = static_cast<uint8_t>(63 * c / (columns - 1) * 5 / 8);
    }
  return true;
}

}  // namespace

bool RvfApplyGradient(RvfPalette& palette, RvfBytes data) {
  const uint8_t* g = data.Take(6);
  return g && Gradient(palette, g[0], g[1], g[2], 0) && Gradient(palette, g[3], g[4], g[5], 1);
}

bool RvfApplyEntries(RvfPalette& palette, RvfBytes data) {
  const uint32_t first = data.U16(), count = data.U16();
  const uint8_t* rgb = data.Take(3 * static_cast<size_t>(count));
  if (!rgb || first + count > 256) return false;
  for (uint32_t i = 0; i < 3 * count; ++i) palette[3 * first + i] = rgb[i] & 0x3F;
  return true;
}

bool RvfApplyCompressed(RvfPalette& palette, RvfBytes data) {
  for (uint32_t group = 0; group < 32; ++group) {
    const uint8_t mask = data.U8();
    for (uint32_t bit = 0; bit < 8; ++bit) {
      if (!(mask & (1u << bit))) continue;
      const uint8_t* rgb = data.Take(3);
      if (!rgb) return false;
      for (int i = 0; i < 3; ++i) palette[3 * (group * 8 + bit) + i] = rgb[i] & 0x3F;
    }
  }
  // A mask read past the end gives 0 and skips its group, so it shows only here.
  return !data.failed;
}
