// Small frames for the renderer's golden images: a surface at 8 or 16 bits, its checksum, and a BMP of it
// written into the folder named by ZANDREL_WRITE_IMAGES (when set) so a person can look at what was drawn.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

struct GoldenFrame {
  uint32_t width, height, bitsPerPixel, pitch;
  std::vector<uint8_t> bytes;
  std::vector<uint8_t> palette;  // 256 RGB triplets to show an 8-bit frame in; a grey ramp without them
  GoldenFrame(uint32_t w, uint32_t h, uint32_t bpp)
      : width(w), height(h), bitsPerPixel(bpp), pitch(w * (bpp > 8 ? 2 : 1) + 4), bytes(size_t{pitch} * h) {}
  uint8_t* bits() { return bytes.data(); }
  uint32_t At(uint32_t x, uint32_t y) const {
    const uint8_t* p = bytes.data() + size_t{y} * pitch + x * (bitsPerPixel > 8 ? 2 : 1);
    return bitsPerPixel > 8 ? uint32_t{p[0]} | uint32_t{p[1]} << 8 : p[0];
  }
  // FNV-1a over the pixels, the row padding left out.
  uint64_t Checksum() const {
    uint64_t h = 14695981039346656037ull;
    const uint32_t rowBytes = width * (bitsPerPixel > 8 ? 2 : 1);
    for (uint32_t y = 0; y < height; ++y)
      for (uint32_t x = 0; x < rowBytes; ++x) h = (h ^ bytes[size_t{y} * pitch + x]) * 1099511628211ull;
    return h;
  }
  // 8-bit frames are shown through the palette; 16-bit ones as 5-6-5 or 5-5-5.
  void Write(const std::string& name) const {
    const char* dir = std::getenv("ZANDREL_WRITE_IMAGES");
    if (!dir || !*dir) return;
    std::filesystem::create_directories(dir);
    const uint32_t rowBytes = (width * 3 + 3) & ~3u;
    std::vector<uint8_t> file(54 + size_t{rowBytes} * height);
    const auto put32 = [&](size_t at, uint32_t v) {
      for (int i = 0; i < 4; ++i) file[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, static_cast<uint32_t>(file.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, width);
    put32(22, height);
    file[26] = 1;
    file[28] = 24;
    for (uint32_t y = 0; y < height; ++y) {
      uint8_t* out = file.data() + 54 + size_t{height - 1 - y} * rowBytes;
      for (uint32_t x = 0; x < width; ++x) {
        const uint32_t p = At(x, y);
        uint32_t r, g, b;
        if (bitsPerPixel == 8 && palette.size() == 768) {
          r = palette[3 * p], g = palette[3 * p + 1], b = palette[3 * p + 2];
        } else if (bitsPerPixel == 8) {
          r = g = b = p;
        } else if (bitsPerPixel == 16) {
          r = (p >> 11) * 255 / 31, g = (p >> 5 & 63) * 255 / 63, b = (p & 31) * 255 / 31;
        } else {
          r = (p >> 10 & 31) * 255 / 31, g = (p >> 5 & 31) * 255 / 31, b = (p & 31) * 255 / 31;
        }
        out[3 * x] = static_cast<uint8_t>(b);
        out[3 * x + 1] = static_cast<uint8_t>(g);
        out[3 * x + 2] = static_cast<uint8_t>(r);
      }
    }
    std::ofstream(std::filesystem::path(dir) / (name + ".bmp"), std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  }
};
