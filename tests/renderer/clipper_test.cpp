/*
 * Clips small polygons against the near and side planes and checks the draw calls that come out.
 * Vertex gives a point its outcode and projects it when it is inside; the clipper reads the
 * outcodes, rejects or cuts the polygon, and sends the rest to the recording driver. A recorded
 * call holds the vertex count, then a colour or texture where the call has one, then the data per
 * vertex, with screen positions in 16.16 fixed point.
 */
#include "render/clipper.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>

#include "display/palette.h"
#include "recording_renderer.h"
#include "render/view.h"

namespace {

// The caller's classification: every frustum bit, or only the near bit for a vertex behind the near plane
// when sidesBehind is false; vertices wholly inside are projected.
DrawVertex Vertex(float x, float y, float z, bool sidesBehind = true) {
  const ViewStateRecord& s = ViewState;
  DrawVertex v{x, y, z, 0, 0, 0, 0, nullptr};
  if (z < s.nearZ) v.outcode |= kOutNear;
  if (sidesBehind || z >= s.nearZ) {
    if (x + s.slopeLeft * z < 0) v.outcode |= kOutLeft;
    if (s.slopeRight * z - x < 0) v.outcode |= kOutRight;
    if (y + s.slopeTop * z < 0) v.outcode |= kOutTop;
    if (s.slopeBottom * z - y < 0) v.outcode |= kOutBottom;
  }
  // A vertex outside gets no screen position here, so the clipper can draw from sx and sy only
  // after projecting the vertices it makes.
  if (v.outcode == 0) DrawProjectVertex(v);
  return v;
}

class Clipping : public ::testing::Test {
 protected:
  void SetUp() override { SetUpRecordingViewport(); }
  // Takes the recording driver out again so that later tests do not draw into it.
  void TearDown() override { RndDriver = RndDriverState{}; }
  static const RecordedCall& Only() {
    EXPECT_EQ(Recorder.calls.size(), 1u);
    return Recorder.calls.back();
  }
};

TEST_F(Clipping, AVertexLeftOfTheViewMakesAQuadOfProjectedVertices) {
  DrawVertex v[3] = {Vertex(-20, 0, 10), Vertex(2, 3, 10), Vertex(0, -2, 10)};
  DrawVertex* list[3] = {&v[0], &v[1], &v[2]};
  ASSERT_EQ(v[0].outcode, kOutLeft);
  DrawClipPolyFlat(list, 3, 5);
  const RecordedCall& c = Only();
  // Cutting off one corner crosses two edges: one vertex goes and two come, 3 - 1 + 2 = 4. The
  // words then alternate x and y, so x of vertex i is at 2 + 2 * i.
  EXPECT_EQ(c.words[0], 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_GE(c.words[2 + 2 * i], -65536 / 2);
    EXPECT_LE(c.words[2 + 2 * i], 320 * 65536);
  }
}

TEST_F(Clipping, VerticesMadeOnTheNearPlaneAreClippedAgainstLaterPlanesTheyCross) {
  // B is behind the near plane; its side bits were never computed, yet the near-plane vertices lie left.
  DrawVertex v[3] = {Vertex(0, 0, 10), Vertex(-40, 1, 1, false), Vertex(1, 2, 10)};
  DrawVertex* list[3] = {&v[0], &v[1], &v[2]};
  ASSERT_EQ(v[1].outcode, kOutNear);
  // The edge from (0, 0, 10) to (-40, 1, 1) meets the near plane z = 2 at 8/9 of its length, with
  // x about -35.6, far left of the view. A vertex made there needs an outcode of its own, or the
  // left plane would be skipped.
  DrawClipPolyFlat(list, 3, 5);
  const RecordedCall& c = Only();
  for (int i = 0; i < c.words[0]; ++i) EXPECT_GE(c.words[2 + 2 * i], -1) << "vertex " << i << " left of the view";
  for (int i = 0; i < Clipper.createdCount; ++i) {
    // A created vertex that still has bits set lies outside another plane and is not part of the
    // result, so it is not checked.
    if (Clipper.created[i].outcode == 0) {
      EXPECT_GE(Clipper.created[i].z, ViewState.nearZ - 1e-5f);
    }
  }
}

TEST_F(Clipping, RejectionAndTheSilhouetteBits) {
  DrawVertex behind[3] = {Vertex(0, 0, 1), Vertex(1, 0, 1.5f), Vertex(0, 1, 0.5f)};
  DrawVertex* list[3] = {&behind[0], &behind[1], &behind[2]};
  DrawClipPolyFlat(list, 3, 1);
  EXPECT_TRUE(Recorder.calls.empty());
  DrawVertex v[3] = {Vertex(0, 0, 10), Vertex(0, 1, 10), Vertex(1, 0, 10)};
  DrawVertex* front[3] = {&v[0], &v[1], &v[2]};
  // Set after projection, so sx and sy stay valid for the draws below.
  for (auto& x : v) x.outcode |= 64;
  DrawClipPolyFlat(front, 3, 1);  // all beyond one silhouette plane
  EXPECT_TRUE(Recorder.calls.empty());
  v[1].outcode = v[2].outcode = 0;
  DrawClipPolyFlat(front, 3, 1);  // one beyond: drawn whole, never cut
  const RecordedCall& c = Only();
  EXPECT_EQ(c.words, (std::vector<int64_t>{3, 1, v[0].sx, v[0].sy, v[1].sx, v[1].sy, v[2].sx, v[2].sy}));
  Recorder.calls.clear();
  // The three vertices share this bit; if it took part in the test, the polygon would be rejected
  // as it was with 64.
  for (auto& x : v) x.outcode = 256;  // bits above the silhouette planes take no part
  DrawClipPolyFlat(front, 3, 1);
  EXPECT_EQ(Recorder.calls.size(), 1u);
}

TEST_F(Clipping, WindingDecidesExceptForShadedPolygons) {
  DrawVertex v[3] = {Vertex(0, 0, 10), Vertex(0, 1, 10), Vertex(1, 0, 10)};
  DrawVertex* visible[3] = {&v[0], &v[1], &v[2]};
  DrawVertex* away[3] = {&v[0], &v[2], &v[1]};
  DrawClipPolyFlat(visible, 3, 1);
  DrawClipPolyFlat(away, 3, 2);
  DrawClipPolyShaded(away, 3, 3, nullptr);
  ASSERT_EQ(Recorder.Names(), (std::vector<std::string>{"Flat", "Shaded"}));
  EXPECT_EQ(Recorder.calls[0].words[1], 1);
  Recorder.calls.clear();
  // These points fall on one line on screen, so the area is 0, and that must still be drawn.
  DrawVertex flat[3] = {Vertex(0, 0, 10), Vertex(1, 1, 10), Vertex(2, 2, 10)};  // edge-on
  DrawVertex* line[3] = {&flat[0], &flat[1], &flat[2]};
  DrawClipPolyFlat(line, 3, 1);
  EXPECT_EQ(Recorder.calls.size(), 1u);
}

TEST_F(Clipping, AttributesAreInterpolatedWithThePositions) {
  // Near at 2: the edges from z = 1 to z = 3 are cut half way.
  std::array<uint32_t, 3> c0 = {0, 100 << 16, 7}, c1 = {10 << 16, 200 << 16, 9};
  DrawVertex v[3] = {Vertex(0, 0, 3), Vertex(0, 1, 1), Vertex(1, 0, 3)};
  v[0].attributes = c1.data();
  v[1].attributes = c0.data();
  v[2].attributes = c1.data();
  DrawVertex* list[3] = {&v[0], &v[1], &v[2]};
  DrawClipPolyGouraudDither(list, 3);
  const RecordedCall& c = Only();
  ASSERT_EQ(c.words[0], 4);
  bool sawMiddle = false;
  for (int i = 0; i < 4; ++i) {
    // Five words per vertex: x, y and three attributes. Half way gives (0 + 10) / 2 = 5, (100 +
    // 200) / 2 = 150 and (7 + 9) / 2 = 8.
    const int64_t* a = &c.words[1 + 5 * i + 2];
    if (a[0] == (5 << 16) && a[1] == (150 << 16) && a[2] == 8) sawMiddle = true;
  }
  EXPECT_TRUE(sawMiddle);
  Recorder.calls.clear();
  std::array<float, 2> uv0 = {0.0f, 1.0f}, uv1 = {1.0f, 0.5f};
  v[0].attributes = uv1.data();
  v[1].attributes = uv0.data();
  v[2].attributes = uv1.data();
  DrawClipPolyTexture(list, 3, 9);
  const RecordedCall& t = Only();
  bool sawHalf = false;
  for (int i = 0; i < 4; ++i) {
    // Here a texture word follows the count, and u and v come after three other words per vertex,
    // stored as float bits. The middle is (0 + 1) / 2 = 0.5 and (1 + 0.5) / 2 = 0.75.
    const int64_t* a = &t.words[2 + 5 * i + 3];
    sawHalf |= std::bit_cast<float>(static_cast<uint32_t>(a[0])) == 0.5f &&
               std::bit_cast<float>(static_cast<uint32_t>(a[1])) == 0.75f;
  }
  EXPECT_TRUE(sawHalf);
}

TEST_F(Clipping, ClippedPolygonsStayInsideTheViewport) {
  std::mt19937 random(11);
  std::uniform_real_distribution<float> side(-60, 60), depth(-5, 40);
  int drawn = 0;
  for (int round = 0; round < 2000; ++round) {
    DrawVertex v[3];
    for (auto& x : v) x = Vertex(side(random), side(random), depth(random));
    DrawVertex* list[3] = {&v[0], &v[1], &v[2]};
    Recorder.calls.clear();
    DrawClipPolyFlat(list, 3, 1);
    if (Recorder.calls.empty()) continue;
    ++drawn;
    const RecordedCall& c = Recorder.calls[0];
    // A convex polygon gains at most one vertex per plane: 3 plus near, left, right, top and
    // bottom is 8.
    ASSERT_LE(c.words[0], 8);
    for (int i = 0; i < c.words[0]; ++i) {
      EXPECT_GE(c.words[2 + 2 * i], -65536);
      EXPECT_LE(c.words[2 + 2 * i], 320 * 65536);
      EXPECT_GE(c.words[3 + 2 * i], -65536);
      EXPECT_LE(c.words[3 + 2 * i], 240 * 65536);
    }
  }
  // Rounds that draw nothing are skipped, so this makes sure that enough triangles reached the
  // checks.
  EXPECT_GT(drawn, 100);
}

TEST_F(Clipping, FrontEndsAndTheCapacity) {
  ColorLookup[12] = 0xBEEF;
  DrawVertex v[3] = {Vertex(0, 0, 10), Vertex(0, 1, 10), Vertex(1, 0, 10)};
  // The index goes through ColorLookup, so the driver gets 0xBEEF and not 12.
  DrawPolyFlatIndexed(v, 3, 12);
  EXPECT_EQ(Only().words[1], 0xBEEF);
  // One vertex over the limit and the whole polygon is refused. Zero area is not the cause, as
  // edge-on polygons are drawn.
  std::vector<DrawVertex> many(kClipMaxInput + 1, Vertex(0, 0, 10));
  std::vector<DrawVertex*> list;
  for (auto& x : many) list.push_back(&x);
  Recorder.calls.clear();
  DrawClipPolyFlat(list.data(), static_cast<int32_t>(list.size()), 1);
  EXPECT_TRUE(Recorder.calls.empty());
}

}  // namespace

namespace {

TEST_F(Clipping, FacesDrawFlatWithTexturesOffAndByMaterialTypeWithThemOn) {
  DrawVertex v[4] = {Vertex(0, 0, 10), Vertex(0, 1, 10), Vertex(1, 0, 10), Vertex(5, 5, 10)};
  SceneTexVertex refs[3] = {{0, 0.0f, 0.0f}, {1, 0.0f, 1.0f}, {2, 1.0f, 0.0f}};
  // 17 is sent for a flat draw and 0x30201 for a textured one, so words[1] tells which was used.
  // The refs pick vertices by index, and v[3] takes no part.
  SceneMaterial material{kSceneMaterialTextured, 17, 0x30201};
  const SceneFaceCompanion face{3, refs, &material};
  const struct {
    uint8_t textured;
    uint32_t type;
    const char* call;
  } cases[] = {{0, kSceneMaterialTextured, "Flat"},
               {1, kSceneMaterialFlat, "Flat"},
               {1, kSceneMaterialTextured, "Texture"},
               {1, kSceneMaterialTransparent, "TextureTrans"}};
  for (const auto& c : cases) {
    Recorder.calls.clear();
    ViewState.texturedDraw = c.textured;
    material.type = c.type;
    DrawFace(face, v);
    ASSERT_EQ(Recorder.Names(), std::vector<std::string>{c.call});
    EXPECT_EQ(Recorder.calls[0].words[1], std::string(c.call) == "Flat" ? 17 : 0x30201);
  }
  // The face's (u, v) pairs reach the renderer with its vertices.
  const std::vector<int64_t>& w = Recorder.calls[0].words;
  // The last round's call is still recorded; this is the second texture value of vertex 1.
  EXPECT_EQ(std::bit_cast<float>(static_cast<uint32_t>(w[2 + 5 * 1 + 4])), 1.0f);
  Recorder.calls.clear();
  // texturedDraw is still 1, yet a shaded face goes out with the flat colour.
  DrawFaceShaded(face, v, nullptr);
  EXPECT_EQ(Recorder.Names(), std::vector<std::string>{"Shaded"});
  EXPECT_EQ(Recorder.calls[0].words[1], 17);
  Recorder.calls.clear();
  // The material keeps the transparent type, so it is this switch that makes the draw flat.
  ViewState.texturedDraw = 0;
  DrawPolyMaterial(v, 3, material);
  EXPECT_EQ(Recorder.Names(), std::vector<std::string>{"Flat"});
}

}  // namespace
