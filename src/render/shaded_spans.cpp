/*
 * Fills cloth spans with a colour that depends on the squared distance from the table centre. The
 * setup call turns the cloth colour into a ramp, adds the dither and packs every combination into
 * a table for the current pixel format; it has to run before any span is drawn and again when
 * format or colour changes. Drawing then casts one ray per row to the plane y = 1 and follows the
 * squared distance along the row by adding differences. Both halves share ShadedSpans.
 */
#include "render/shaded_spans.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "render/frame_prims.h"
#include "render/view.h"

ShadedSpansState ShadedSpans;

namespace {

constexpr uint8_t kDither[16] = {0, 4, 1, 5, 6, 2, 7, 3, 1, 5, 0, 4, 7, 3, 6, 2};
// The dither adds up to 7 to each byte; a channel kept at or below this never carries into the next.
constexpr uint32_t kChannelMax = 248;

template <bool k555>
inline uint16_t Pack(uint32_t e) {
  const uint32_t high = (e >> 8) & 0xFF, green = (e >> 16) & 0xFF, low = e >> 24;
  // In 5-5-5 the high channel was halved during setup, so its five bits start at bit 2: 248
  // becomes 124, the halved dither adds at most 3, and 127 >> 2 is 31.
  if constexpr (k555) return static_cast<uint16_t>((((high >> 2) & 31) << 10) | ((green >> 3) << 5) | (low >> 3));
  return static_cast<uint16_t>(((high >> 3) << 11) | ((green >> 2) << 5) | (low >> 3));
}

// Walks a quadratic with two additions per pixel. q holds the squared distance times 2^18, so the
// shift by 23 makes one ramp entry cover 32 square units: a squared distance of 100 gives 3 + 1,
// entry 4. Both ends of the span are inclusive.
void FillRow(uint8_t* row, int32_t y, int32_t x0, int32_t x1, int64_t q, int64_t dq, int64_t ddq) {
  const uint16_t* packed = ShadedSpans.packed.data() + 4 * kShadeRampEntries * (y & 3);
  const auto pixel = [&](int32_t x) {
    const int64_t index = std::clamp<int64_t>((q >> 23) + 1, 0, kShadeRampEntries - 1);
    const uint16_t p = packed[4 * index + (x & 3)];
    q += dq;
    dq += ddq;
    return p;
  };
  // A lone odd pixel goes first so that the pairs below start at an even x.
  int32_t x = x0;
  if (x & 1) {
    const uint16_t p = pixel(x);
    std::memcpy(row + 2 * x, &p, 2);
    ++x;
  }
  for (; x + 1 <= x1; x += 2) {
    // The two look-ups need separate statements, because each call advances q and dq and the left
    // pixel has to come first.
    const uint32_t lo = pixel(x);
    const uint32_t pair = lo | static_cast<uint32_t>(pixel(x + 1)) << 16;
    std::memcpy(row + 2 * x, &pair, 4);
  }
  if (x == x1) {
    const uint16_t p = pixel(x);
    std::memcpy(row + 2 * x, &p, 2);
  }
}

}  // namespace

void DrawShadedSpanSetup(const PixelFormatRecord& format, const uint8_t cloth[3], uint32_t step) {
  ShadedSpansState& st = ShadedSpans;
  // With 728 the last entry still has a positive factor, 65536 - 89 * 728 = 744. The substitute
  // 437 leaves about 41 percent of the colour there.
  if (step > 728) step = 437;
  st.rgb555 = format.redBits + format.greenBits + format.blueBits == 15;
  const bool blueFirst = format.blueShift != 0;
  const uint32_t high = blueFirst ? cloth[2] : cloth[0], low = blueFirst ? cloth[0] : cloth[2];
  for (int i = 0; i < kShadeRampEntries; ++i) {
    const int64_t f = 65536 - static_cast<int64_t>(i) * step;
    const auto shade = [f](uint32_t c) {
      const int64_t v = (static_cast<int64_t>(c) * f + 32768) >> 16;
      return static_cast<uint32_t>(std::clamp<int64_t>(v, 0, kChannelMax));
    };
    uint32_t h = shade(high);
    // Halved after the clamp, and the dither for this byte is halved below as well, so their sum
    // stays under 128.
    if (st.rgb555) h >>= 1;
    st.ramp[i] = h << 8 | shade(cloth[1]) << 16 | shade(low) << 24;
  }
  for (int i = 0; i < 16; ++i) {
    const uint32_t d = kDither[i];
    st.dither[i] = (st.rgb555 ? d >> 1 : d) << 8 | d << 16 | d << 24;
  }
  // A span's pixel is then one look-up.
  for (int r = 0; r < 4; ++r)
    for (int i = 0; i < kShadeRampEntries; ++i)
      for (int c = 0; c < 4; ++c) {
        const uint32_t e = st.ramp[i] + st.dither[4 * r + c];
        st.packed[(r * kShadeRampEntries + i) * 4 + c] = st.rgb555 ? Pack<true>(e) : Pack<false>(e);
      }
}

void DrawShadedSpans(const ShadedSpan* spans, int32_t y0, int32_t y1) {
  const ViewStateRecord& cam = ViewState;
  const auto rightX = static_cast<float>(cam.right.x), rightZ = static_cast<float>(cam.right.z);
  const float px = static_cast<float>(cam.position.x), pz = static_cast<float>(cam.position.z);
  const float height = 1.0f - static_cast<float>(cam.position.y);
  const float scale = 262144.0f;
  for (int32_t y = y0; y <= y1; ++y) {
    const ShadedSpan& span = spans[y - y0];
    if (span.xEnd < span.xStart) continue;
    // The ray through the centre of pixel (xStart, y) and where it meets the cloth.
    const float sx = static_cast<float>(span.xStart - cam.projCentreX + 0.5);
    const float sy = static_cast<float>(y - cam.projCentreY + 0.5);
    const auto focal = static_cast<float>(cam.focal);
    const float dx = sx * rightX + sy * static_cast<float>(cam.up.x) + focal * static_cast<float>(cam.view.x);
    const float dyRay = sy * static_cast<float>(cam.up.y) + focal * static_cast<float>(cam.view.y);
    const float dz = sx * rightZ + sy * static_cast<float>(cam.up.z) + focal * static_cast<float>(cam.view.z);
    int64_t q, dq, ddq;
    // The ray reaches the plane y = 1 only when the camera's offset to it and the ray's y have the
    // same sign. This test also keeps a zero dyRay out of the division.
    if (dyRay * height <= 0.0f) {
      // The row does not look down at the cloth: the far end of the ramp.
      q = int64_t{kShadeRampEntries} << 23;
      dq = ddq = 0;
    } else {
      const float t = height / dyRay;
      const float hx = px + t * dx, hz = pz + t * dz;  // the cloth point under xStart
      const float ax = t * rightX, az = t * rightZ;    // its step per pixel
      // Close to the horizon t grows without bound. The clamp keeps the value inside int64_t,
      // where llrint has a defined result.
      const auto fixed = [scale](float v) { return std::llrint(std::clamp(v * scale, -4.0e18f, 4.0e18f)); };
      q = fixed(hx * hx + hz * hz);
      // With h the start point and a the step, the first difference is 2 h.a + a.a and the second
      // is 2 a.a. For h = (3, 0) and a = (1, 0) the squares run 9, 16, 25: dq is 7 and ddq is 2.
      dq = fixed(2 * (hx * ax + hz * az) + ax * ax + az * az);
      ddq = fixed(2 * (ax * ax + az * az));
    }
    uint8_t* row = FramePrims.rows[static_cast<size_t>(y)];
    FillRow(row, y, span.xStart, span.xEnd, q, dq, ddq);
  }
}
