// Golden images: a checksum of a frame's pixels, and a BMP of it written into the folder named by
// ZANDREL_WRITE_IMAGES (when set) so a person can look at what was drawn.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// FNV-1a over the pixel bytes, row by row (the pitch padding left out).
inline uint64_t ImageChecksum(const uint8_t* bits, int32_t pitch, int32_t rowBytes, int32_t height) {
  uint64_t h = 14695981039346656037ull;
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < rowBytes; ++x) h = (h ^ bits[static_cast<intptr_t>(y) * pitch + x]) * 1099511628211ull;
  return h;
}

// A 16-bit frame as a 24-bit BMP; rgb555 selects 5-5-5 over 5-6-5, red in the high field.
inline void ImageWrite16(const std::string& name, const uint8_t* bits, int32_t pitch, int32_t width, int32_t height,
                         bool rgb555) {
  const char* dir = std::getenv("ZANDREL_WRITE_IMAGES");
  if (!dir || !*dir) return;
  std::filesystem::create_directories(dir);
  const int32_t rowBytes = (width * 3 + 3) & ~3;
  std::vector<uint8_t> file(54 + static_cast<size_t>(rowBytes) * height);
  const auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) file[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  file[0] = 'B';
  file[1] = 'M';
  put32(2, static_cast<uint32_t>(file.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(width));
  put32(22, static_cast<uint32_t>(height));
  file[26] = 1;
  file[28] = 24;
  for (int32_t y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const uint16_t*>(bits + static_cast<intptr_t>(y) * pitch);
    uint8_t* out = file.data() + 54 + static_cast<size_t>(height - 1 - y) * rowBytes;
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t p = row[x];
      const uint32_t r = rgb555 ? (p >> 10) & 31 : p >> 11, g = rgb555 ? ((p >> 5) & 31) << 1 : (p >> 5) & 63;
      out[3 * x + 0] = static_cast<uint8_t>((p & 31) * 255 / 31);
      out[3 * x + 1] = static_cast<uint8_t>(g * 255 / 63);
      out[3 * x + 2] = static_cast<uint8_t>(r * 255 / 31);
    }
  }
  std::ofstream(std::filesystem::path(dir) / (name + ".bmp"), std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
}
