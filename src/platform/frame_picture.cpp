#include "platform/frame_picture.h"

#include <cstring>

namespace {
// Widens an n-bit channel to 8 bits by repeating its top bits, so that full scale stays full scale.
uint32_t Widen(uint32_t value, uint32_t bits) { return (value << (8 - bits)) | (value >> (2 * bits - 8)); }
}  // namespace

void FrameToXrgb(const Frame& frame, std::vector<uint32_t>& out) {
  const size_t count = static_cast<size_t>(frame.width) * frame.height;
  out.resize(count);
  if (frame.bitsPerPixel == 8) {
    for (size_t i = 0; i < count; ++i) out[i] = frame.palette[frame.pixels[i]];
    return;
  }
  const bool is555 = frame.bitsPerPixel == 15;
  for (size_t i = 0; i < count; ++i) {
    uint16_t p;
    std::memcpy(&p, &frame.pixels[i * 2], 2);
    const uint32_t r = is555 ? (p >> 10) & 0x1F : p >> 11;
    const uint32_t g = is555 ? Widen((p >> 5) & 0x1F, 5) : Widen((p >> 5) & 0x3F, 6);
    const uint32_t b = p & 0x1F;
    out[i] = (Widen(r, 5) << 16) | (g << 8) | Widen(b, 5);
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
