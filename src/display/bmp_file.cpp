/*
 * Converts between BMP bytes and a BmpPicture whose pixels run from the top row down. Decoding
 * checks the headers, then the colour table, then the pixel rows, each check relying on the ones
 * before it, and only then copies data. Encoding works out its sizes first and writes the same
 * layout back, and it also takes 24-bit pictures, which decoding refuses. Neither direction keeps
 * state between calls.
 */
#include "display/bmp_file.h"

#include <cstdlib>

namespace {
constexpr size_t kFileHeader = 14;
constexpr size_t kInfoHeader = 40;

// These readers do no bounds check; the caller must have made sure that the bytes exist.
uint32_t U16(std::span<const uint8_t> b, size_t at) { return b[at] | (b[at + 1] << 8); }
uint32_t U32(std::span<const uint8_t> b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// Bytes per row in the file: whole 32-bit words, so an odd 4-bit width keeps its last half byte.
size_t Stride(int32_t width, uint32_t bits) { return (static_cast<size_t>(width) * bits + 31) / 32 * 4; }

// Always returns false, so a check can record its reason and leave in one statement.
bool Fail(std::string& error, const char* reason) {
  error = reason;
  return false;
}
}  // namespace

bool BmpDecode(std::span<const uint8_t> bytes, bool withFileHeader, BmpPicture& out, std::string& error) {
  const size_t info = withFileHeader ? kFileHeader : 0;
  // Covers every fixed header field read below, the last of which ends 36 bytes into the info
  // header.
  if (bytes.size() < info + kInfoHeader) return Fail(error, "shorter than its headers");
  if (withFileHeader && (bytes[0] != 'B' || bytes[1] != 'M')) return Fail(error, "not a BMP file");
  const uint32_t headerSize = U32(bytes, info);
  // Subtracting from the size, rather than adding to headerSize, cannot overflow, and it
  // guarantees that table stays within bytes.
  if (headerSize < kInfoHeader || headerSize > bytes.size() - info) return Fail(error, "bad info header size");
  const auto width = static_cast<int32_t>(U32(bytes, info + 4));
  const auto rawHeight = static_cast<int32_t>(U32(bytes, info + 8));
  const uint32_t planes = U16(bytes, info + 12);
  const uint32_t bits = U16(bytes, info + 14);
  const uint32_t compression = U32(bytes, info + 16);
  uint32_t used = U32(bytes, info + 32);
  if (planes != 1) return Fail(error, "more than one plane");
  if (bits != 4 && bits != 8) return Fail(error, "only 4- and 8-bit pictures are read");
  if (compression != 0) return Fail(error, "compressed pictures are not read");
  if (width <= 0 || width > kBmpMaxSide) return Fail(error, "bad width");
  // Besides limiting the size, this keeps the most negative value, which has no positive
  // counterpart, away from std::abs.
  if (rawHeight == 0 || rawHeight < -kBmpMaxSide || rawHeight > kBmpMaxSide) return Fail(error, "bad height");
  // Zero stands for the full table: 16 colours at 4 bits, 256 at 8.
  if (used == 0) used = 1u << bits;
  if (used > (1u << bits)) return Fail(error, "more colours than the bit count allows");
  const size_t table = info + headerSize;
  if (bytes.size() - table < used * 4u) return Fail(error, "colour table past the end of the file");
  size_t pixelsAt = table + used * 4u;
  if (withFileHeader) {
    const uint32_t offset = U32(bytes, 10);
    // A zero offset is accepted, and the pixels are then taken to follow the colour table
    // directly.
    if (offset != 0) {
      if (offset < pixelsAt || offset > bytes.size()) return Fail(error, "bad pixel offset");
      pixelsAt = offset;
    }
  }
  const int32_t height = std::abs(rawHeight);
  const size_t stride = Stride(width, bits);
  // Counts the whole rows that remain instead of multiplying up the size needed. The width is
  // positive, so stride is at least 4 and the division is valid.
  if ((bytes.size() - pixelsAt) / stride < static_cast<size_t>(height))
    return Fail(error, "pixel rows past the end of the file");

  BmpPicture p;
  p.width = width;
  p.height = height;
  p.bitsPerPixel = bits;
  p.colours.resize(used);
  for (uint32_t i = 0; i < used; ++i) {
    const size_t at = table + 4u * i;
    // The file stores blue, green, red and a fourth byte, which is ignored.
    p.colours[i] = {bytes[at + 2], bytes[at + 1], bytes[at]};
  }
  p.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int32_t fileRow = 0; fileRow < height; ++fileRow) {
    // A positive height means bottom row first: of 3 rows, file row 0 becomes row 2. A negative
    // height means the file is already top row first.
    const int32_t row = rawHeight > 0 ? height - 1 - fileRow : fileRow;
    const uint8_t* src = bytes.data() + pixelsAt + static_cast<size_t>(fileRow) * stride;
    uint8_t* dst = p.pixels.data() + static_cast<size_t>(row) * static_cast<size_t>(width);
    // At 4 bits the high half of a byte is the left pixel, so 0xA3 gives 10 and then 3.
    for (int32_t x = 0; x < width; ++x)
      dst[x] = bits == 8 ? src[x] : static_cast<uint8_t>(x & 1 ? src[x >> 1] & 0x0F : src[x >> 1] >> 4);
  }
  // Assigned only once everything has succeeded, so a refused picture leaves out as it was.
  out = std::move(p);
  return true;
}

std::vector<uint8_t> BmpEncode(const BmpPicture& picture, bool withFileHeader) {
  const uint32_t bits = picture.bitsPerPixel;
  const size_t stride = Stride(picture.width, bits);
  // 24-bit pixels carry their own colours, so no table is written and the count is 0.
  const auto colours = static_cast<uint32_t>(bits == 24 ? 0 : picture.colours.size());
  const size_t offset = (withFileHeader ? kFileHeader : 0) + kInfoHeader + 4u * colours;
  const size_t size = offset + stride * static_cast<size_t>(picture.height);
  std::vector<uint8_t> out;
  out.reserve(size);
  if (withFileHeader) {
    out.push_back('B');
    out.push_back('M');
    Put32(out, static_cast<uint32_t>(size));
    Put32(out, 0);
    Put32(out, static_cast<uint32_t>(offset));
  }
  Put32(out, kInfoHeader);
  Put32(out, static_cast<uint32_t>(picture.width));
  Put32(out, static_cast<uint32_t>(picture.height));
  Put16(out, 1);
  Put16(out, bits);
  for (int i = 0; i < 4; ++i) Put32(out, 0);  // BI_RGB, image size, resolutions
  Put32(out, colours);
  Put32(out, 0);
  for (uint32_t i = 0; i < colours; ++i) {
    const BmpColour& c = picture.colours[i];
    out.insert(out.end(), {c.blue, c.green, c.red, 0});
  }
  const size_t bytesPerPixel = bits == 24 ? 3 : 1;
  // The height is written as positive, so rows must go out from the bottom up.
  for (int32_t row = picture.height - 1; row >= 0; --row) {
    const uint8_t* src =
        picture.pixels.data() + static_cast<size_t>(row) * static_cast<size_t>(picture.width) * bytesPerPixel;
    // Starting from zeros clears the padding and lets the 4-bit case OR two pixels into one byte:
    // 10 and 3 make 0xA3.
    std::vector<uint8_t> line(stride, 0);
    for (int32_t x = 0; x < picture.width; ++x) {
      if (bits == 4)
        line[static_cast<size_t>(x) >> 1] |= static_cast<uint8_t>((src[x] & 0x0F) << (x & 1 ? 0 : 4));
      else
        for (size_t k = 0; k < bytesPerPixel; ++k)
          line[static_cast<size_t>(x) * bytesPerPixel + k] = src[static_cast<size_t>(x) * bytesPerPixel + k];
    }
    out.insert(out.end(), line.begin(), line.end());
  }
  return out;
}
