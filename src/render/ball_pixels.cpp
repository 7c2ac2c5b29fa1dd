/*
 * Draws a pool ball straight into a 16-bit frame, computing a surface normal, colour, light and
 * dither for every covered pixel instead of rendering polygons. DrawBallPerPixel projects one
 * ball, gathers its constants in a BallDraw and hands that to a row loop picked by ball kind and
 * pixel format. The inputs sit in the shared BallPixels state: square-root tables and textures
 * from DrawBallLoadTextures, light from DrawBallSetLighting, view and row pointers from
 * DrawBallSetCamera. Those calls, and DrawBallSetPixelFormat, must come before the first draw, and
 * the camera call again whenever the view changes.
 */
#include "render/ball_pixels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "physics/balls.h"
#include "physics/trace.h"
#include "render/frame_prims.h"
#include "render/view.h"

BallPixelsState BallPixels;

namespace {

constexpr std::array<DrawBallLightingParams, 3> kStyles = {{
    {0.9f, 0.9f, 0.7f, 0.3f, 1.0f, 0.9f, 100.0f, 15.0f, 50.0f, {0, -75, 0}, {0.9f, 0.9f, 0.8f}, 0},
    {0.9f, 0.9f, 0.7f, 0.2f, 1.0f, 0.9f, 100.0f, 15.0f, 70.0f, {0, -75, 0}, {0.9f, 0.9f, 0.8f}, 0},
    {0.9f, 0.9f, 0.7f, 0.1f, 0.8f, 0.9f, 100.0f, 15.0f, 100.0f, {0, -55, 0}, {0.9f, 0.9f, 0.8f}, 0},
}};

// Ball colours: entry 0 is the 8 ball's, entries 1..7 those of balls 1..7 and 9..15.
constexpr float kColours[8][3] = {{0.0f, 0.0f, 0.0f}, {0.75f, 0.75f, 0.0f}, {0.15f, 0.15f, 0.9f}, {0.9f, 0.0f, 0.0f},
                                  {0.7f, 0.0f, 0.7f}, {0.9f, 0.45f, 0.0f},  {0.0f, 0.45f, 0.35f}, {0.45f, 0.25f, 0.0f}};

// Bytes of all the ball textures together at mip level k, at one byte per texel.
constexpr size_t LevelBytes(int k) {
  const size_t n = static_cast<size_t>(kBallTextureSize >> k);
  return n * n * kBallTextureCount;
}

struct V3 {
  float x, y, z;
};
V3 V(const float a[3]) { return {a[0], a[1], a[2]}; }
V3 V(const Vec3& a) { return {static_cast<float>(a.x), static_cast<float>(a.y), static_cast<float>(a.z)}; }
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(V3 a, float k) { return {a.x * k, a.y * k, a.z * k}; }
float Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float Length(V3 a) { return std::sqrt(Dot(a, a)); }
// A zero vector stays zero here instead of dividing by its length.
V3 Normalise(V3 a) {
  const float len = Length(a);
  return len > 0 ? a * (1.0f / len) : V3{0, 0, 0};
}

struct M3 {
  float m[3][3];
};
M3 Mul(const M3& a, const M3& b) {
  M3 r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
  return r;
}
V3 Mul(const M3& a, V3 v) {
  return {a.m[0][0] * v.x + a.m[0][1] * v.y + a.m[0][2] * v.z, a.m[1][0] * v.x + a.m[1][1] * v.y + a.m[1][2] * v.z,
          a.m[2][0] * v.x + a.m[2][1] * v.y + a.m[2][2] * v.z};
}
// Rotation matrix of the quaternion (w, x, y, z). Nothing is normalised, so a quaternion that is
// not of unit length gives a matrix that is no pure rotation.
M3 QuatMatrix(float w, float x, float y, float z) {
  return {{{1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)},
           {2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)},
           {2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)}}};
}

// Float to int, truncating, with the value kept inside int range first.
int32_t Trunc(float v) { return static_cast<int32_t>(std::clamp(v, -1.0e9f, 1.0e9f)); }

// The enumerator values index the kVariantsOf tables, so both must keep the same order.
enum Variant { kCue, kSolid, kStriped };

// Everything fixed for one ball before its loops run.
struct BallDraw {
  // Centre and radius are in pixels. s turns a pixel offset into a normal component, reaching 0.99
  // at the rim, and e is the |z| below which a pixel is blended with the background.
  float cx, cy, R, s, e;
  M3 T;       // camera-space normal to ball-frame coordinates: m = T^T n
  V3 ml, mh;  // light and highlight directions in camera space: l . N = ml . n
  float c;    // highlight cut-off
  float A1, B1, E, stripeEdge, spotOuter, spotInner;
  const uint8_t* texture;
  int32_t size;  // texels per side
  float scale, half;
  float colour[3];
};

// Ordered dither of 0..7 in a pattern that repeats every 4 pixels both ways. It is added just
// before the low three bits are dropped, so neighbouring pixels round differently and gradients do
// not band. For example (1, 0) gives 4, (2, 0) gives 1 and (0, 1) gives 6.
inline uint32_t Dither(int32_t x, int32_t y) {
  const uint32_t xy = static_cast<uint32_t>(x ^ y);
  return 4 * (xy & 1) + 2 * (static_cast<uint32_t>(y) & 1) + ((xy >> 1) & 1);
}

// Bilinear sample of the number texture, projected flat along the ball's m2 axis. m0 is mirrored
// on the side where m2 >= 0, so that the number is not reversed on one of the two discs.
float Texel(const BallDraw& b, float m0, float m1, float m2) {
  const float limit = static_cast<float>(b.size - 1);
  const float p = std::clamp((m2 >= 0 ? -m0 : m0) * b.scale + b.half, 0.0f, limit);
  const float q = std::clamp(m1 * b.scale + b.half, 0.0f, limit);
  const int32_t i = static_cast<int32_t>(p), j = static_cast<int32_t>(q);
  // The neighbour is held at the last texel, so a sample on the border repeats it instead of
  // reading into the next row or texture.
  const int32_t i1 = std::min(i + 1, b.size - 1), j1 = std::min(j + 1, b.size - 1);
  const float fp = p - static_cast<float>(i), fq = q - static_cast<float>(j);
  const uint8_t* row0 = b.texture + j * b.size;
  const uint8_t* row1 = b.texture + j1 * b.size;
  const float top = row0[i] + (static_cast<float>(row0[i1]) - row0[i]) * fp;
  const float bottom = row1[i] + (static_cast<float>(row1[i1]) - row1[i]) * fp;
  return (top + (bottom - top) * fq) * (1.0f / 256.0f);
}

// The colour of a pixel before lighting, by the region of the ball the normal falls in.
template <Variant kVariant>
void SurfaceColour(const BallDraw& b, float m0, float m1, float m2, float out[3]) {
  const DrawBallLightingParams& lp = BallPixels.lighting;
  // Distance from the ball's equator along the m2 axis, measured in pixels. The blend widths below
  // are therefore a fixed number of pixels however large the ball is drawn.
  const float a = std::fabs(m2) * b.R;
  if constexpr (kVariant == kCue) {
    const float w = lp.white;
    if (m2 >= 0 || a < b.spotInner) {
      out[0] = out[1] = out[2] = w;
    } else if (a < b.spotOuter) {
      // The blend is 0.333 pixels wide, so the factor 3 takes f from 0 to 1. spotDrop is white
      // minus spotLevel, which makes blue arrive at spotLevel exactly where the spot begins.
      const float f = 3.0f * (a - b.spotInner);
      out[0] = out[1] = w * (1 - f);
      out[2] = w - BallPixels.spotDrop * f;
    } else {
      out[0] = out[1] = 0;
      out[2] = lp.spotLevel;
    }
    return;
  }
  float grey;
  if (a < b.A1) {
    if (kVariant == kSolid || a < b.stripeEdge) {
      std::copy(b.colour, b.colour + 3, out);
    } else if (a < b.stripeEdge + 1.6f) {
      // 0.625 is 1 / 1.6, the inverse of the blend width. Colour lies toward the equator and white
      // toward the poles, which forms the stripe.
      const float f = 0.625f * (a - b.stripeEdge);
      for (int i = 0; i < 3; ++i) out[i] = b.colour[i] + (lp.stripeWhite - b.colour[i]) * f;
    } else {
      out[0] = out[1] = out[2] = lp.stripeWhite;
    }
    return;
  }
  if (a < b.A1 + 0.75f) {
    // The ring around the number disc starts here: 0.75 pixels of blend into the ring level E,
    // then plain E, then 0.75 pixels of blend out to ringWhite.
    const float f = 1.333f * (a - b.A1);
    if constexpr (kVariant == kSolid) {
      for (int i = 0; i < 3; ++i) out[i] = b.colour[i] + (b.E - b.colour[i]) * f;
      return;
    }
    grey = lp.stripeWhite + (b.E - lp.stripeWhite) * f;
  } else if (a < b.B1 - 0.75f) {
    grey = b.E;
  } else if (a < b.B1) {
    grey = lp.ringWhite + (b.E - lp.ringWhite) * 1.333f * (b.B1 - a);
  } else {
    grey = Texel(b, m0, m1, m2);
  }
  out[0] = out[1] = out[2] = grey;
}

template <Variant kVariant, bool k565, bool kBlueFirst>
void DrawBallRows(const BallDraw& b) {
  const BallPixelsState& st = BallPixels;
  const auto& S = st.sqrtTable;
  const auto& G = st.gammaTable;
  // In 565, green is scaled to 0..511 so that the common shift by 3 leaves six bits (511 >> 3 =
  // 63), and one dither value serves all three channels.
  const float green = k565 ? 512.0f : 256.0f;
  const int32_t greenMax = k565 ? 511 : 255;
  constexpr int kHighShift = k565 ? 11 : 10;
  constexpr uint32_t kGreenFieldMask = k565 ? 63 : 31;
  // Index into a table of sqrt(1 - t * t). The cap at 1024 keeps rounding at the rim inside the
  // table's last entry.
  const auto sqrtIndex = [](float t) { return std::min(static_cast<int32_t>(std::fabs(t) * 1024.0f), 1024); };

  const int32_t y0 = std::max(0, Trunc(b.cy - b.R + 0.5f));
  const int32_t y1 = std::min(st.height, Trunc(b.cy + b.R + 0.5f));
  for (int32_t y = y0; y < y1; ++y) {
    const float dy = static_cast<float>(y) - b.cy + 0.5f;
    const float v = dy * b.s;
    // Half the width of the disc on this row, from the circle equation, so the inner loop needs no
    // inside test per pixel.
    const float hw = S[sqrtIndex(dy / b.R)] * b.R;
    const float zrow = S[sqrtIndex(v)];
    const int32_t x0 = std::max(0, Trunc(b.cx - hw + 0.5f));
    const int32_t x1 = std::min(st.width, Trunc(b.cx + hw + 0.5f));
    auto* row = reinterpret_cast<uint16_t*>(st.rows[y]);
    for (int32_t x = x0; x < x1; ++x) {
      const float u = (static_cast<float>(x) - b.cx + 0.5f) * b.s;
      // Equals -sqrt(1 - u*u - v*v) from two table lookups; negative z faces the camera. Because
      // |v| stays within 0.99, zrow cannot reach zero and the division holds.
      const float z = -zrow * S[sqrtIndex(u / zrow)];
      // Multiplies by the transpose of T, which for a rotation is its inverse, and so takes the
      // camera-space normal back to the ball's own axes.
      const float m0 = b.T.m[0][0] * u + b.T.m[1][0] * v + b.T.m[2][0] * z;
      const float m1 = b.T.m[0][1] * u + b.T.m[1][1] * v + b.T.m[2][1] * z;
      const float m2 = b.T.m[0][2] * u + b.T.m[1][2] * v + b.T.m[2][2] * z;
      // The cosine toward the light runs from -1 to 1 and maps linearly to diffuseMin..diffuseMax,
      // so the side turned away is dimmed without a hard terminator.
      const float intensity = st.diffuseA + st.diffuseB * (b.ml.x * u + b.ml.y * v + b.ml.z * z);
      const float hN = b.mh.x * u + b.mh.y * v + b.mh.z * z;

      float c[3];
      SurfaceColour<kVariant>(b, m0, m1, m2, c);
      for (float& ch : c) ch *= intensity;
      if (hN >= b.c) {
        // t is 0 at the cut-off and 1 at the centre of the highlight. Squaring it softens the
        // outer edge: with c = 0.8 and hN = 0.9, t is 0.5 and the light colour gets a weight of
        // 0.25.
        const float t = (hN - b.c) / (1 - b.c);
        const float w = t * t;
        for (int i = 0; i < 3; ++i) c[i] += (st.lighting.lightColour[i] - c[i]) * w;
      }

      int32_t rgb[3];
      if (std::fabs(z) >= b.e) {
        rgb[0] = std::clamp(Trunc(c[0] * 256.0f), 0, 255);
        rgb[1] = std::clamp(Trunc(c[1] * green), 0, greenMax);
        rgb[2] = std::clamp(Trunc(c[2] * 256.0f), 0, 255);
      } else {
        // Silhouette: blend with what is already there, in squared (roughly linear-light) terms.
        const uint32_t p = row[x];
        const uint32_t high = (p >> kHighShift) << 3, low = (p & 31) << 3;
        // Each field is widened to a 0..255 scale, six-bit green by 2 bits and five-bit fields by
        // 3, so that it can be mixed with the new colour.
        const uint32_t back[3] = {kBlueFirst ? low : high, ((p >> 5) & kGreenFieldMask) << (k565 ? 2 : 3),
                                  kBlueFirst ? high : low};
        // At the rim |z| is about sqrt(1 - 0.99 * 0.99) = 0.141, so subtracting 0.13 leaves a
        // small positive weight there. It grows to 1 at b.e, where the opaque branch takes over.
        const float w = (std::fabs(z) - 0.13f) / (b.e - 0.13f);
        for (int i = 0; i < 3; ++i) {
          const float bf = static_cast<float>(back[i]) * (1.0f / 256.0f);
          const float cf = std::clamp(c[i], 0.0f, 1.0f);
          // The squares are mixed and gammaTable takes the root. White over black at w = 0.25
          // gives index 256 and level 127, about half brightness rather than a quarter.
          const int32_t gi = std::clamp(Trunc((bf * bf + (cf * cf - bf * bf) * w) * 1024.0f), 0, 1023);
          rgb[i] = G[gi];
        }
        // gammaTable yields 0..255, while the packing below expects 565 green on the 0..511 scale.
        if (k565) rgb[1] *= 2;
      }

      const int32_t d = static_cast<int32_t>(Dither(x, y));
      const uint32_t r5 = static_cast<uint32_t>(std::min((rgb[0] + d) >> 3, 31));
      const uint32_t g = static_cast<uint32_t>(std::min((rgb[1] + d) >> 3, static_cast<int32_t>(kGreenFieldMask)));
      const uint32_t b5 = static_cast<uint32_t>(std::min((rgb[2] + d) >> 3, 31));
      row[x] = static_cast<uint16_t>(((kBlueFirst ? b5 : r5) << kHighShift) | (g << 5) | (kBlueFirst ? r5 : b5));
    }
  }
}

using BallRowsFn = void (*)(const BallDraw&);

template <bool k565, bool kBlueFirst>
constexpr std::array<BallRowsFn, 3> kVariantsOf = {DrawBallRows<kCue, k565, kBlueFirst>,
                                                   DrawBallRows<kSolid, k565, kBlueFirst>,
                                                   DrawBallRows<kStriped, k565, kBlueFirst>};

// Row loops for the current pixel format, 565 with red in the high bits until
// DrawBallSetPixelFormat chooses another set.
const std::array<BallRowsFn, 3>* ballRows = &kVariantsOf<true, false>;

// Runs after both a texture load and a lighting change, so the cue ball's white follows the
// lighting whichever comes first. The cue ball has no texture, hence its null levels.
void SetColours() {
  BallPixelsState& st = BallPixels;
  for (int b = 1; b < 16; ++b) {
    const float* col = kColours[b == 8 ? 0 : b > 8 ? b - 8 : b];
    std::copy(col, col + 3, st.balls[b].colour);
  }
  st.balls[0].colour[0] = st.balls[0].colour[1] = st.balls[0].colour[2] = st.lighting.white;
  st.balls[0].levels.fill(nullptr);
}

}  // namespace

// Styles 1 and 3 pick the first and last preset; every other value, 2 included, gets the middle
// one.
const DrawBallLightingParams& DrawBallLightingForStyle(int style) {
  return kStyles[(style == 1 || style == 3) ? style - 1 : 1];
}

std::filesystem::path DrawBallDigPath(const std::filesystem::path& scenePath) {
  return std::filesystem::path(scenePath).replace_extension(".dig");
}

// Builds the lookup tables, reads the full-size textures and derives the smaller levels. A missing
// or short file returns 0 but still leaves valid, zero-filled levels, so balls can be drawn.
int DrawBallLoadTextures(const std::filesystem::path& path) {
  BallPixelsState& st = BallPixels;
  for (int i = 0; i <= 1024; ++i) {
    const float t = static_cast<float>(i) / 1024.0f;
    st.sqrtTable[i] = std::sqrt(1.0f - t * t);
  }
  for (int i = 0; i < 1024; ++i)
    st.gammaTable[i] = static_cast<uint8_t>(std::floor(std::sqrt(static_cast<float>(i) / 1024.0f) * 255.0f));

  st.mips.assign(kBallMipBytes, 0);
  int result = 1;
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) {
    DebugTrace(1, "ball textures \"%s\" cannot be opened; the balls are drawn without numbers", path.c_str());
    result = 0;
  } else if (const size_t got = std::fread(st.mips.data(), 1, kBallDigBytes, file.get()); got != kBallDigBytes) {
    DebugTrace(1, "ball textures \"%s\" hold %zu of %zu bytes; the balls are drawn without numbers", path.c_str(), got,
               kBallDigBytes);
    // A partial read is wiped, so that no ball shows a fragment of its texture.
    std::fill(st.mips.begin(), st.mips.end(), 0);
    result = 0;
  }
  SetColours();
  size_t start = 0;
  for (int k = 0; k < kBallMipLevels; ++k) {
    const size_t n = static_cast<size_t>(kBallTextureSize >> k);
    for (int b = 1; b < 16; ++b) st.balls[b].levels[k] = st.mips.data() + start + (b - 1) * n * n;
    if (k > 0) {
      // Each texel of level k is the truncating average of a 2 x 2 block of level k - 1, ball by ball.
      uint8_t* out = st.mips.data() + start;
      // The previous level ends where this one starts, so stepping back by its size finds its
      // first texel.
      const uint8_t* in = st.mips.data() + start - LevelBytes(k - 1);
      for (size_t t = 0; t < kBallTextureCount; ++t)
        for (size_t y = 0; y < n; ++y)
          for (size_t x = 0; x < n; ++x) {
            // The source side is 2n and a source texture takes 4 * n * n bytes. With n = 32,
            // texture 1, y = 1 and x = 3 the block starts at 4096 + 128 + 6, and a[2 * n] is the
            // texel below.
            const uint8_t* a = in + t * 4 * n * n + 2 * y * 2 * n + 2 * x;
            *out++ = static_cast<uint8_t>((a[0] + a[1] + a[2 * n] + a[2 * n + 1]) >> 2);
          }
    }
    start += LevelBytes(k);
  }
  return result;
}

// The level pointers point into mips, so they are cleared with it. DrawBallPerPixel then skips the
// numbered balls, while the cue ball needs no texture and is still drawn.
void DrawBallFreeTextures() {
  BallPixels.mips.clear();
  BallPixels.mips.shrink_to_fit();
  for (DrawBallRecord& r : BallPixels.balls) r.levels.fill(nullptr);
}

void DrawBallSetLighting(const DrawBallLightingParams& params) {
  BallPixelsState& st = BallPixels;
  st.lighting = params;
  st.diffuseA = (params.diffuseMin + params.diffuseMax) / 2;
  // Half the range between the diffuse limits: with 0.2 and 0.8, diffuseA is 0.5 and diffuseB 0.3,
  // so cosines of -1 and 1 give back 0.2 and 0.8.
  st.diffuseB = st.diffuseA - params.diffuseMin;
  st.spotDrop = params.white - params.spotLevel;
  SetColours();
}

// Field widths that add up to 15 select 555, anything else is treated as 565. A nonzero blue shift
// means blue occupies the high bits.
void DrawBallSetPixelFormat(const PixelFormatRecord& format) {
  BallPixelsState& st = BallPixels;
  st.format = format;
  st.rgb555 = format.redBits + format.greenBits + format.blueBits == 15;
  st.blueFirst = format.blueShift != 0;
  ballRows = st.rgb555 ? (st.blueFirst ? &kVariantsOf<false, true> : &kVariantsOf<false, false>)
                       : (st.blueFirst ? &kVariantsOf<true, true> : &kVariantsOf<true, false>);
}

// Takes a float copy of the view and the row table. Draws use this copy, not ViewState, until the
// next call.
void DrawBallSetCamera() {
  BallPixelsState& st = BallPixels;
  const ViewStateRecord& v = ViewState;
  const auto copy = [](const Vec3& from, float out[3]) {
    out[0] = static_cast<float>(from.x);
    out[1] = static_cast<float>(from.y);
    out[2] = static_cast<float>(from.z);
  };
  copy(v.position, st.camPos);
  copy(v.right, st.right);
  copy(v.up, st.up);
  copy(v.view, st.view);
  st.focal = static_cast<float>(v.focal);
  st.projCentreX = static_cast<float>(v.projCentreX);
  st.projCentreY = static_cast<float>(v.projCentreY);
  // The row table covers the view's rows; never draw below it.
  st.rows = FramePrims.rows.data();
  st.width = static_cast<int32_t>(v.width);
  st.height = static_cast<int32_t>(std::min<size_t>(v.height, FramePrims.rows.size()));
}

// The threshold halves from 32 with every level, keeping texels close to pixel size: a radius of
// 40 uses level 0, 20 level 1 and 10 level 2, up to the last level.
int DrawBallMipLevel(float R) {
  int level = 0;
  for (float threshold = 32; R < threshold && level < kBallMipLevels - 1; threshold /= 2) ++level;
  return level;
}

void DrawBallPerPixel(int ball) {
  BallPixelsState& st = BallPixels;
  if (ball < 0 || ball > 15 || !st.rows || st.height <= 0) return;
  const DrawBallLightingParams& lp = st.lighting;
  const TableBall& tb = TableBalls[ball];
  const V3 camPos = V(st.camPos), right = V(st.right), up = V(st.up), view = V(st.view);
  const V3 centre = V(tb.pos);
  const V3 rel = centre - camPos;
  // This depth along the view equals camSpace.z below, so a positive minDepth also keeps the
  // projection from dividing by zero.
  if (Dot(rel, view) < lp.minDepth) return;

  const M3 Q = QuatMatrix(static_cast<float>(tb.orient.w), static_cast<float>(tb.orient.x),
                          static_cast<float>(tb.orient.y), static_cast<float>(tb.orient.z));
  const float relLen2 = Dot(rel, rel);
  const V3 d = rel * (1.0f / std::sqrt(relLen2));
  // A quaternion turns by twice the angle it encodes. Built from the half-way vector h and view,
  // it therefore rotates the sight line d exactly onto view, so a ball away from the screen centre
  // shows the side that really faces the camera.
  const V3 h = Normalise(d + view);
  const V3 axis = Cross(h, view);
  const M3 R2 = QuatMatrix(Dot(h, view), axis.x, axis.y, axis.z);
  const M3 C = {{{right.x, right.y, right.z}, {up.x, up.y, up.z}, {view.x, view.y, view.z}}};
  const M3 M = Mul(C, R2);

  BallDraw b{};
  b.T = Mul(M, Q);
  // The outline of a unit sphere is where sight lines touch it, hence sqrt(distance squared - 1)
  // and not the distance; half a pixel is added for the blended rim. A focal length of 600 and a
  // squared distance of 101 give 60.5.
  b.R = st.focal / std::sqrt(relLen2 - 1) + 0.5f;
  b.s = 0.99f / b.R;
  // Normal length one pixel inside the rim; b.e is the matching |z|, which makes the blended
  // border about one pixel wide.
  const float inner = 0.99f * (b.R - 1) / b.R;
  b.e = std::sqrt(1 - inner * inner);
  const V3 camSpace = Mul(C, rel);
  b.cx = st.projCentreX + camSpace.x * st.focal / camSpace.z;
  b.cy = st.projCentreY + camSpace.y * st.focal / camSpace.z;

  const int level = DrawBallMipLevel(b.R);
  const float threshold = 32.0f / static_cast<float>(1 << level);
  b.texture = st.balls[ball].levels[level];
  if (ball != 0 && !b.texture) return;  // textures not loaded
  b.size = kBallTextureSize >> level;
  // The threshold shrinks with the texture side, so the number covers the same part of the ball at
  // every mip level.
  b.scale = lp.texScale * threshold / 32;
  b.half = static_cast<float>(b.size / 2);

  const V3 toCamera = camPos - centre;
  const V3 toLight = V(lp.lightPos) - centre;
  const float cr = Length(toCamera), lr = Length(toLight);
  // Splits the line from camera to light in proportion to their distances from the ball's surface,
  // which approximates the normal that mirrors the light into the camera. With cr = 11 and lr =
  // 31, f is 0.25, a quarter of the way to the light.
  const float f = 1 - (lr - 1) / (lr + cr - 2);
  const V3 hdir = Normalise(toCamera + (toLight - toCamera) * f);
  const float g = f * (lr - cr) + cr;
  // Cosine of the angle under which a light of radius lightSize * f appears at distance g. For g =
  // 16 and a scaled radius of 12 it is 16 / 20 = 0.8.
  b.c = g / std::sqrt(g * g + (lp.lightSize * f) * (lp.lightSize * f));
  b.ml = Mul(M, toLight * (1.0f / lr));
  b.mh = Mul(M, hdir);

  if (b.R > 28.0f) {
    b.A1 = 0.76625f * b.R;
    b.B1 = 0.82375f * b.R;
    b.E = 0;
  } else {
    // Small balls get a ring of constant 1.6 pixels, just enough for the two 0.75-pixel blends. At
    // R = 28 both formulas give nearly the same edges, about 21.46 and 23.06, so the ring does not
    // jump as the ball changes size.
    b.A1 = 0.795f * b.R - 0.8f;
    b.B1 = 0.795f * b.R + 0.8f;
    // The ring fades as the ball shrinks: E is about 0.02 at R = 28 and 0.22 at R = 10.
    b.E = 0.333f - 0.0111111f * b.R;
  }
  b.stripeEdge = 0.392f * b.R;
  b.spotOuter = 0.985f * b.R;
  b.spotInner = b.spotOuter - 0.333f;
  std::copy(st.balls[ball].colour, st.balls[ball].colour + 3, b.colour);

  (*ballRows)[ball == 0 ? kCue : ball <= 8 ? kSolid : kStriped](b);
}
