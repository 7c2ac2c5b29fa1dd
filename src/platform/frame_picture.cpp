#include "platform/frame_picture.h"

#include <array>
#include <cstring>

namespace {
// Widens an n-bit channel to 8 bits by repeating its top bits, so that full scale stays full scale.
uint32_t Widen(uint32_t value, uint32_t bits) { return (value << (8 - bits)) | (value >> (2 * bits - 8)); }

// Every 16-bit pixel widened once: the conversion is then one look-up a pixel.
template <bool k555>
const std::array<uint32_t, 65536>& WideTable() {
  static const std::array<uint32_t, 65536> table = [] {
    std::array<uint32_t, 65536> t{};
    for (uint32_t p = 0; p < 65536; ++p) {
      const uint32_t r = k555 ? (p >> 10) & 0x1F : p >> 11;
      const uint32_t g = k555 ? Widen((p >> 5) & 0x1F, 5) : Widen((p >> 5) & 0x3F, 6);
      t[p] = (Widen(r, 5) << 16) | (g << 8) | Widen(p & 0x1F, 5);
    }
    return t;
  }();
  return table;
}
}  // namespace

void FrameToXrgb(const Frame& frame, std::vector<uint32_t>& out) {
  const size_t count = static_cast<size_t>(frame.width) * frame.height;
  out.resize(count);
  if (frame.bitsPerPixel == 8) {
    for (size_t i = 0; i < count; ++i) out[i] = frame.palette[frame.pixels[i]];
    return;
  }
  const std::array<uint32_t, 65536>& wide = frame.bitsPerPixel == 15 ? WideTable<true>() : WideTable<false>();
  for (size_t i = 0; i < count; ++i) {
    uint16_t p;
    std::memcpy(&p, &frame.pixels[i * 2], 2);
    out[i] = wide[p];
  }
}

PictureRect FramePlacement(const Frame& frame, int32_t windowWidth, int32_t windowHeight) {
  if (!frame.fullScreen || frame.width == 0 || frame.height == 0) return {0, 0, windowWidth, windowHeight};
  // Compare windowWidth / windowHeight with width / height without division.
  const int64_t wide = static_cast<int64_t>(windowWidth) * frame.height;
  const int64_t tall = static_cast<int64_t>(windowHeight) * frame.width;
  PictureRect rect;
  if (wide > tall) {  // bars left and right
    rect.height = windowHeight;
    rect.width = static_cast<int32_t>(tall / frame.height);
  } else {
    rect.width = windowWidth;
    rect.height = static_cast<int32_t>(wide / frame.width);
  }
  rect.x = (windowWidth - rect.width) / 2;
  rect.y = (windowHeight - rect.height) / 2;
  return rect;
}
