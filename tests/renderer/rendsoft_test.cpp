/*
 * Drives the software rasteriser through its named entry points and checks the pixels, spans and
 * return values that come back. SOFT finds an entry by name, SoftFrame readies the library and
 * points it at a new surface, and Poly holds the vertices the polygon calls read. The library
 * keeps depth, palette and target buffer between calls, so the SoftFrame built last receives the
 * drawing until RndBufferSetup names another. Pixels are judged by pinned checksums, by geometry
 * worked out in the test, or against a fresh frame.
 */
#include "rendsoft.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <fstream>
#include <random>

#include "golden.h"
#include "support/temp_dir.h"

namespace {

template <typename Fn>
Fn Entry(const char* name) {
  // A name that is not found is reported but does not stop the test: the null pointer is still
  // returned, so the message naming the entry comes just before the call through it goes wrong.
  void* address = RndSoftSymbol(name);
  EXPECT_NE(address, nullptr) << name;
  return reinterpret_cast<Fn>(address);
}

// SOFT(RndLine) becomes Entry<RndLineFn>("RndLine"), so an entry can be called this way once a
// function pointer type with the Fn suffix exists for it. The cast checks nothing, so that type
// must match the entry's real signature.
#define SOFT(name) Entry<name##Fn>(#name)

// Converts to 16.16 fixed point, cutting towards zero: 2.5 becomes 163840. The value must stay
// within about 32768 either side of zero to fit the result.
int32_t Fix(double v) { return static_cast<int32_t>(v * 65536.0); }

// The pointers in list and in each vertex lead into this object's own vectors. Neither vertices
// nor attributes may grow after construction, and a copy would still point at the original's
// storage.
struct Poly {
  std::vector<DrawVertex> vertices;
  std::vector<DrawVertex*> list;
  std::vector<std::array<uint32_t, 3>> attributes;
  Poly(std::initializer_list<std::array<double, 2>> points) {
    for (const auto& p : points) vertices.push_back({0, 0, 1, 1, Fix(p[0]), Fix(p[1]), 0, nullptr});
    // Sized in one step before any address is taken, since a later reallocation would leave the
    // vertices pointing at freed memory.
    attributes.resize(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
      vertices[i].attributes = attributes[i].data();
      list.push_back(&vertices[i]);
    }
  }
  // Channels are given in the target's own units and stored as 16.16, so 31 becomes 0x1F0000. At 8
  // bits per pixel the first channel carries a palette index instead.
  void Colour(size_t i, uint32_t r, uint32_t g, uint32_t b) { attributes[i] = {r << 16, g << 16, b << 16}; }
  void UV(size_t i, float u, float v) {
    // The floats' bit patterns go into the same words that Colour fills, so a vertex holds either
    // a colour or a texture position. memcpy stores them without breaking the aliasing rules.
    std::memcpy(&attributes[i][0], &u, 4);
    std::memcpy(&attributes[i][1], &v, 4);
  }
  DrawVertex** data() { return list.data(); }
  int32_t size() const { return static_cast<int32_t>(list.size()); }
};

// A frame handed to the library the way the call layer hands it: a viewport at (2, 1) of the surface.
struct SoftFrame : GoldenFrame {
  SoftFrame(uint32_t w, uint32_t h, uint32_t bpp) : GoldenFrame(w, h, bpp) {
    SOFT(DrvInit)(nullptr, 0, nullptr, nullptr, bpp);
    EXPECT_EQ(SOFT(DrvSetMode)(bpp), 0);
    std::array<uint32_t, 256> lookup;
    // At 8 bits an index is its own pixel value. At the other depths index i maps to i in both
    // bytes, so 3 gives 0x0303, which a later test reads back.
    for (uint32_t i = 0; i < 256; ++i) lookup[i] = bpp == 8 ? i : i * 0x0101u;
    SOFT(RndSetPrimaryPalette)(lookup.data());
    SOFT(RndBufferSetup)(bits(), bits(), pitch, width, height, 0);
  }
};

std::filesystem::path WriteTextureSet(const std::filesystem::path& path) {
  // A 12-byte header, the tag and four 16-bit values of which the last two match the 4 by 4 grid,
  // then four bytes per texel: 76 bytes in all. The damaged-file test cuts and patches at these
  // offsets.
  std::vector<uint8_t> file = {'Z', 'T', 'X', '1', 1, 0, 1, 0, 4, 0, 4, 0};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      const bool on = (x + y) % 2 == 0;
      // The first byte makes a checkerboard, the next two rise with x and y up to 240, and the
      // last is 0 in column 3, so the picture depends on which texel is read.
      file.insert(file.end(), {static_cast<uint8_t>(on ? 255 : 0), static_cast<uint8_t>(x * 80),
                               static_cast<uint8_t>(y * 80), static_cast<uint8_t>(x == 3 ? 0 : 255)});
    }
  // The temporary stream closes at the end of this statement, so the file is complete before a
  // caller loads it.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  return path;
}

// Kept at file scope because the span callback is a plain function with no context argument.
// Indexed by screen row, so frames used with it must have at most 64 rows.
RndSpan SpansSeen[64];
int32_t SpansY0 = -1, SpansY1 = -1;
void RecordSpans(const RndSpan* spans, int32_t y0, int32_t y1) {
  SpansY0 = y0;
  SpansY1 = y1;
  // spans[0] belongs to row y0 and y1 is included: with y0 = 3, row 5 comes from spans[2].
  for (int32_t y = y0; y <= y1; ++y) SpansSeen[y] = spans[y - y0];
}

// Every rasteriser once into one picture; its checksum pins the library's pixels at each depth.
uint64_t DrawEveryKind(uint32_t bpp, const std::filesystem::path& textures) {
  SoftFrame frame(48, 40, bpp);
  Poly flat{{2.3, 1.2}, {20.6, 4.1}, {9.4, 18.7}};
  SOFT(RndPolyFlat)(flat.data(), flat.size(), bpp == 8 ? 40 : 0xF800);
  Poly gouraud{{24.1, 1.5}, {46.2, 2.5}, {44.7, 18.9}, {26.3, 16.1}};
  gouraud.Colour(0, 31, 0, 0);
  // Green has six bits at 16 bits per pixel and five at 15, hence 63 or 31 for full strength.
  gouraud.Colour(1, 0, bpp == 16 ? 63 : 31, 0);
  gouraud.Colour(2, 0, 0, 31);
  gouraud.Colour(3, 31, 31, 31);
  if (bpp == 8) {
    // Overwrites the colours above with the palette indices 10, 70, 130 and 190.
    for (size_t i = 0; i < 4; ++i) gouraud.Colour(i, 60 * static_cast<uint32_t>(i) + 10, 0, 0);
  }
  SOFT(RndPolyGouraud)(gouraud.data(), gouraud.size());
  Poly dither{{1.5, 20.5}, {22.5, 21.5}, {12.5, 38.5}};
  dither.Colour(0, 2, 4, 2);
  dither.Colour(1, 29, 58, 29);
  dither.Colour(2, 14, 30, 14);
  SOFT(RndPolyGouraudDither)(dither.data(), dither.size());
  uint32_t set = 0;
  EXPECT_EQ(SOFT(RndLoadTextures)(&set, textures.c_str()), 0);
  const uint32_t handle = SOFT(RndGetTextureHandle)(set, 0, 0);
  EXPECT_NE(handle, 0u);
  Poly textured{{25.2, 21.1}, {46.8, 21.3}, {46.5, 38.6}, {25.1, 38.2}};
  const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (size_t i = 0; i < 4; ++i) {
    textured.UV(i, uv[i][0], uv[i][1]);
    textured.vertices[i].w = i < 2 ? 1.0f : 0.5f;  // the far edge further away
  }
  SOFT(RndPolyTextureTrans)(textured.data(), textured.size(), handle);
  // Starts three pixels left of the viewport, so clipping is part of the pinned picture.
  SOFT(RndPlotSpan)(-3, 30, 19, bpp == 8 ? 200 : 0x07E0);
  const int32_t a[2] = {Fix(0.5), Fix(39.5)}, b[2] = {Fix(47.5), Fix(25.5)};
  // Two pixel values are packed into one argument, a byte each at 8 bits and a 16-bit half each
  // otherwise.
  SOFT(RndLine)(a, b, bpp == 8 ? (255 | 100 << 8) : (0xFFFFu | 0x001Fu << 16));
  SOFT(RndUnloadTextures)(set);
  frame.Write("rendsoft_" + std::to_string(bpp));
  return frame.Checksum();
}

TEST(RendSoft, ExportsEveryEntryPoint) {
#define EXPECT_ENTRY(name) EXPECT_NE(RndSoftSymbol(#name), nullptr) << #name;
  // Expands the check once for each name in the library's own list, so a name added there is
  // covered without touching this test.
  RND_ENTRY_POINTS(EXPECT_ENTRY)
#undef EXPECT_ENTRY
  EXPECT_EQ(RndSoftSymbol("RndSoftSymbol"), nullptr);
  const DrvInfo* info = SOFT(DrvInit)(nullptr, 0, nullptr, nullptr, 8);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->deviceCompatible, 0u);
  EXPECT_EQ(SOFT(DrvSetMode)(24), -1);
  EXPECT_EQ(SOFT(RndLockFrameBuffer)(0), nullptr);
  EXPECT_EQ(SOFT(RndUnlockFrameBuffer)(), 0);
  EXPECT_EQ(SOFT(RndSwapBuffers)(), 0);
}

TEST(RendSoft, RasterisersArePinnedAtEachDepth) {
  TempDir dir;
  const auto textures = WriteTextureSet(dir.path / "pins.raw");
  // One number stands for all the draw calls at a depth, so a mismatch does not tell which
  // rasteriser changed.
  EXPECT_EQ(DrawEveryKind(8, textures), 11153728143871502488ull);
  EXPECT_EQ(DrawEveryKind(16, textures), 445975027803439408ull);
  EXPECT_EQ(DrawEveryKind(15, textures), 5231393417964674872ull);
}

// A pixel is filled exactly when its centre lies inside the polygon.
TEST(RendSoft, FlatFillCoversThePixelCentresInside) {
  // The fixed seed repeats the same triangles on each run, so a reported round can be reproduced.
  std::mt19937 random(7);
  // Reaches past the 32 by 24 frame on every side (y is scaled to -4.5 to 28.5), so clipped
  // triangles are tested too.
  std::uniform_real_distribution<double> coordinate(-6.0, 38.0);
  for (int round = 0; round < 200; ++round) {
    SoftFrame frame(32, 24, 8);
    std::array<std::array<double, 2>, 3> p;
    for (auto& q : p) q = {coordinate(random) + 1.0 / 1024, coordinate(random) * 0.75 + 1.0 / 1024};
    // Twice the signed area; its sign gives the winding. For (0,0), (4,0), (0,4) it is 16 and the
    // centre (0.5,0.5) has side 2 on the first edge; with the winding reversed they are -16 and
    // -2, and the product is 32 both times.
    const double area = (p[1][0] - p[0][0]) * (p[2][1] - p[0][1]) - (p[2][0] - p[0][0]) * (p[1][1] - p[0][1]);
    Poly tri{p[0], p[1], p[2]};
    SOFT(RndPolyFlat)(tri.data(), tri.size(), 1);
    for (uint32_t y = 0; y < frame.height; ++y)
      for (uint32_t x = 0; x < frame.width; ++x) {
        const double cx = x + 0.5, cy = y + 0.5;
        bool inside = true;
        for (int i = 0; i < 3; ++i) {
          const auto& a = p[i];
          const auto& b = p[(i + 1) % 3];
          const double side = (b[0] - a[0]) * (cy - a[1]) - (b[1] - a[1]) * (cx - a[0]);
          inside = inside && side * area > 0;
        }
        ASSERT_EQ(frame.At(x, y), inside ? 1u : 0u) << "round " << round << " pixel " << x << "," << y;
      }
  }
}

TEST(RendSoft, PolygonsSharingAnEdgeNeitherOverlapNorLeaveAGap) {
  SoftFrame first(32, 24, 8), second(32, 24, 8), whole(32, 24, 8);
  const std::array<double, 2> a{1.3, 2.7}, b{29.1, 1.2}, c{27.6, 22.4}, d{3.2, 20.9};
  Poly one{a, b, c}, two{a, c, d}, quad{a, b, c, d};
  // Building the three frames left the library aimed at the last one, so each draw needs its
  // target set first.
  SOFT(RndBufferSetup)(first.bits(), first.bits(), first.pitch, 32, 24, 0);
  SOFT(RndPolyFlat)(one.data(), 3, 1);
  SOFT(RndBufferSetup)(second.bits(), second.bits(), second.pitch, 32, 24, 0);
  SOFT(RndPolyFlat)(two.data(), 3, 1);
  SOFT(RndBufferSetup)(whole.bits(), whole.bits(), whole.pitch, 32, 24, 0);
  SOFT(RndPolyFlat)(quad.data(), 4, 1);
  for (uint32_t y = 0; y < 24; ++y)
    for (uint32_t x = 0; x < 32; ++x) {
      EXPECT_FALSE(first.At(x, y) && second.At(x, y)) << x << "," << y;
      // Every fill uses colour 1, so the OR is 1 where either triangle drew. A pixel missed along
      // the diagonal a-c would differ from the whole quad.
      EXPECT_EQ(first.At(x, y) | second.At(x, y), whole.At(x, y)) << x << "," << y;
    }
}

TEST(RendSoft, ShadedPolygonsHandTheirSpansToTheProgram) {
  SoftFrame frame(32, 24, 16);
  Poly quad{{4.0, 3.0}, {20.0, 3.0}, {20.0, 9.0}, {4.0, 9.0}};
  // No real row is -1, so a callback that was not called shows up in the checks below.
  SpansY0 = SpansY1 = -1;
  SOFT(RndPolyShaded)(quad.data(), quad.size(), 0, RecordSpans);
  EXPECT_EQ(SpansY0, 3);
  EXPECT_EQ(SpansY1, 8);
  for (int32_t y = 3; y <= 8; ++y) {
    EXPECT_EQ(SpansSeen[y].xStart, 4);
    // The end is inclusive: the centre of pixel 19 is at 19.5, inside the edge at 20, while that
    // of pixel 20 is not.
    EXPECT_EQ(SpansSeen[y].xEnd, 19);
  }
  EXPECT_EQ(frame.Checksum(), GoldenFrame(32, 24, 16).Checksum()) << "the library wrote pixels itself";
}

TEST(RendSoft, SpansAndLinesStayInsideTheViewport) {
  SoftFrame frame(16, 8, 8);
  SOFT(RndPlotSpan)(-5, 40, 3, 9);
  SOFT(RndPlotSpan)(0, 15, 8, 9);
  SOFT(RndPlotSpan)(0, 15, -1, 9);
  const int32_t a[2] = {Fix(-10), Fix(-10)}, b[2] = {Fix(30), Fix(30)};
  SOFT(RndLine)(a, b, 7 | 7 << 8);
  for (uint32_t y = 0; y < 8; ++y)
    for (uint32_t x = 0; x < 16; ++x) {
      // The line is drawn after the span, so it wins where they cross at (3,3). Rows 8 and -1 lie
      // just outside the viewport and must leave no 9 behind.
      const uint32_t expected = y == 3 && x != 3 ? 9 : (x == y ? 7 : 0);
      EXPECT_EQ(frame.At(x, y), expected) << x << "," << y;
    }
  // The rows of the surface beyond the viewport are untouched.
  for (uint32_t y = 0; y < 8; ++y)
    for (uint32_t x = 16; x < frame.pitch; ++x) EXPECT_EQ(frame.bytes[y * frame.pitch + x], 0);
}

TEST(RendSoft, ColoursArePixelValues) {
  SoftFrame frame(4, 4, 16);
  // Packed as 5-6-5: 124 gives 15 in five bits and 31 in six, and 15 * 2048 + 31 * 32 + 15 =
  // 31727.
  EXPECT_EQ(SOFT(RndGetPolyColRGB)(124, 124, 124), 31727u);
  EXPECT_EQ(SOFT(RndGetBufColRGB)(255, 0, 255), 0xF81Fu);
  EXPECT_EQ(SOFT(RndGetIndexedCol)(3), 0x0303u);
  // Changing the mode alone switches the packing to 5-5-5, so full red and green become 0x7C00 +
  // 0x03E0.
  SOFT(DrvSetMode)(15);
  EXPECT_EQ(SOFT(RndGetPolyColRGB)(255, 255, 0), 0x7FE0u);
}

TEST(RendSoft, TextureSetsRefuseDamagedFilesAndScenesMayHaveNone) {
  TempDir dir;
  SoftFrame frame(4, 4, 16);
  // Starts non-zero to show that a failed load writes 0.
  uint32_t set = 99;
  EXPECT_EQ(SOFT(RndLoadTextures)(&set, (dir.path / "missing.raw").c_str()), 1);
  EXPECT_EQ(set, 0u);
  // Neither this file nor the one above exists, yet the .scn path succeeds with a valid set that
  // holds no textures.
  EXPECT_EQ(SOFT(RndLoadTextures)(&set, (dir.path / "room.scn").c_str()), 0);
  EXPECT_NE(set, 0u);
  EXPECT_EQ(SOFT(RndGetTextureHandle)(set, 0, 0), 0u);
  const auto good = WriteTextureSet(dir.path / "good.raw");
  std::ifstream in(good, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // One byte short, one byte long, a wrong tag, and a zero in place of the first 4. The explicit
  // length 4 is needed because the literal begins with a zero byte.
  const std::string damaged[] = {bytes.substr(0, bytes.size() - 1), bytes + "x", "ZTX2" + bytes.substr(4),
                                 bytes.substr(0, 8) + std::string("\0\0\4\0", 4) + bytes.substr(12)};
  for (const std::string& d : damaged) {
    std::ofstream(dir.path / "bad.raw", std::ios::binary) << d;
    EXPECT_EQ(SOFT(RndLoadTextures)(&set, (dir.path / "bad.raw").c_str()), 1);
  }
  ASSERT_EQ(SOFT(RndLoadTextures)(&set, good.c_str()), 0);
  const uint32_t handle = SOFT(RndGetTextureHandle)(set, 0, 0);
  EXPECT_NE(handle, 0u);
  EXPECT_EQ(SOFT(RndGetTextureHandle)(set, 1, 0), 0u);
  EXPECT_EQ(SOFT(RndUnloadTextures)(set), 0);
  EXPECT_EQ(SOFT(RndGetTextureHandle)(set, 0, 0), 0u);
  // A handle of an unloaded set draws nothing.
  Poly quad{{0.0, 0.0}, {4.0, 0.0}, {4.0, 4.0}, {0.0, 4.0}};
  SOFT(RndPolyTexture)(quad.data(), quad.size(), handle);
  EXPECT_EQ(frame.Checksum(), GoldenFrame(4, 4, 16).Checksum());
}

}  // namespace
