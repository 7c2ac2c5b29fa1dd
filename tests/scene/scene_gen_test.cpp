// The back room as the build writes it: the same bytes every time, and what the game needs of a scene.
#include "physics/table_geometry.h"
#include "reference_raster.h"
#include "render/scene_file.h"
#include "render/scene_post_load.h"
#include "render/view.h"
#include "room_model.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>

namespace {

const std::filesystem::path kData = ZANDREL_DATA_DIR;

// Opened as binary so that no line ending is translated. A file that cannot be opened gives an
// empty vector, which then fails the comparison with the model.
std::vector<uint8_t> FileBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The depth is set before the read and the post-load passes, which work on the scene just read. A
// failed assertion leaves only this helper, not the test that called it.
void Load(const char* name, uint32_t depth) {
  ViewState.bitDepth = depth;
  ASSERT_EQ(SceneReadFile(kData / name, depth), kSceneOk) << name;
  ScenePostLoadPasses();
}

// The plain mean of the vertex list: each entry weighs the same, however many faces use it. The
// list must not be empty, as the sum is divided by its count.
Vec3 Centroid(const SceneObject& o) {
  Vec3 c;
  for (int16_t i = 0; i < o.vertices->count; ++i) c = VecAdd(c, o.vertices->positions[i]);
  return VecScale(c, 1.0 / o.vertices->count);
}

TEST(SceneGen, BuildWritesTheModelsBytes) {
  EXPECT_EQ(FileBytes(kData / "backroom_8.scn"), SceneWriteImage(RoomModelBuild(2)));
  EXPECT_EQ(FileBytes(kData / "backroom_16.scn"), SceneWriteImage(RoomModelBuild(3)));
  // The 16-bit and Direct3D scenes are both compared with the model of kind 3, so the two files
  // must be identical; the same goes for their texture files.
  EXPECT_EQ(FileBytes(kData / "backroom_d3d.scn"), SceneWriteImage(RoomModelBuild(3)));
  EXPECT_EQ(FileBytes(kData / "backroom_16.tex"), RoomTexturesBuild());
  EXPECT_EQ(FileBytes(kData / "backroom_d3d.tex"), RoomTexturesBuild());
}

TEST(SceneGen, FacesAreConvexPlanarAndWoundWithTheirNormals) {
  Load("backroom_16.scn", 16);
  for (const SceneObject& o : SceneObjects())
    for (int16_t f = 0; f < o.faceCount; ++f) {
      const SceneFace& face = o.faces[f];
      // Only the low byte of the face word selects the normal.
      const Vec3& n = o.normals->normals[face.faceWord & 0xFF];
      SCOPED_TRACE(testing::Message() << "object " << (&o - SceneFile.objects) << " face " << f);
      ASSERT_GE(face.vertexCount, 3u);
      ASSERT_LE(face.vertexCount, 24u);
      for (uint32_t v = 0; v < face.vertexCount; ++v) {
        const Vec3& a = o.vertices->positions[face.vertices[v]];
        const Vec3& b = o.vertices->positions[face.vertices[(v + 1) % face.vertexCount]];
        const Vec3& c = o.vertices->positions[face.vertices[(v + 2) % face.vertexCount]];
        // Within the precision of the pocket-mouth points, which the table conditions place by fixed numbers.
        EXPECT_NEAR(VecDot(n, a), face.distance, 5e-3);
        Vec3 turn;
        VecCross(VecSub(b, a), VecSub(c, b), turn);
        // For a unit normal this is the sine of the turn times both edge lengths, so the limit is
        // an angle: a corner may bend the wrong way by about 0.6 degrees. Corners in a straight
        // line give 0 and pass. The modulo wraps the triple, so corner 3 of 4 is tested with
        // corners 0 and 1.
        EXPECT_GE(VecDot(turn, n), -0.01 * VecLength(VecSub(b, a)) * VecLength(VecSub(c, b)));
      }
    }
}

TEST(SceneGen, ClothIsOneFaceWithinTheShadedRamp) {
  Load("backroom_16.scn", 16);
  ASSERT_NE(SceneFile.cloth, nullptr);
  const SceneFace& face = SceneFile.cloth->faces[0];
  for (uint32_t v = 0; v < face.vertexCount; ++v) {
    const Vec3& p = SceneFile.cloth->vertices->positions[face.vertices[v]];
    // Every corner must lie less than about 53.4 units from the table's centre, measured in the
    // plane of the cloth.
    EXPECT_LT(p.x * p.x + p.z * p.z, 2848.0);
    EXPECT_EQ(p.y, 1.0);
  }
}

TEST(SceneGen, PostLoadFindsCushionsPocketsAndMouths) {
  for (const auto& [name, depth] : {std::pair{"backroom_8.scn", 8u}, std::pair{"backroom_16.scn", 16u}}) {
    SCOPED_TRACE(name);
    Load(name, depth);
    // The cushions in record order: -z end, -x/-z, +x/-z, -x/+z, +z end, +x/+z.
    const double signs[6][2] = {{0, -1}, {-1, -1}, {1, -1}, {-1, 1}, {0, 1}, {1, 1}};
    for (int i = 0; i < 6; ++i) {
      const auto* o = static_cast<const SceneObject*>(TableGeometry.cushions[i].sceneObject);
      ASSERT_NE(o, nullptr);
      const Vec3 c = Centroid(*o);
      // Along x there is a dead band from -1 to 1, so an end cushion centred near 0 gives 0 rather
      // than a chance sign. Along z there is none, as each cushion belongs to one half.
      EXPECT_EQ(c.x > 1 ? 1 : c.x < -1 ? -1 : 0, signs[i][0]) << i;
      EXPECT_EQ(c.z > 0 ? 1 : -1, signs[i][1]) << i;
    }
    // Every pocket tagged, with the face groups the cue drawing counts on.
    std::set<std::pair<int, int>> tags;
    // Above the low three bits, drawType holds the pocket in bits 3 to 5 and the face group from
    // bit 6 up. For pocket 3, group 2 that part is 2 * 64 + 3 * 8 = 152: 152 >> 3 is 19, whose low
    // three bits are 3, and 152 >> 6 is 2.
    for (const SceneObject& o : SceneObjects())
      if (o.drawType >> 3) tags.insert({(o.drawType >> 3) & 7, o.drawType >> 6});
    for (int pocket = 1; pocket <= 6; ++pocket) {
      EXPECT_TRUE(tags.count({pocket, 0})) << pocket;
      EXPECT_TRUE(tags.count({pocket, 1})) << pocket;
      EXPECT_EQ(tags.count({pocket, 2}), pocket <= 4 ? 1u : 0u) << pocket;
      EXPECT_FALSE(tags.count({pocket, 3})) << pocket;
    }
    std::set<int> kinds;
    for (const SceneMovableVertex& m : ScenePostLoad.movableVertices) kinds.insert(m.kind);
    EXPECT_EQ(kinds.size(), 22u);
    // The cue clears what stands above the cloth, never the lamp high over the table.
    ASSERT_FALSE(SceneCollisionFaces().empty());
    // Up is towards negative y, so a corner higher than 10 units above the origin would fail here.
    for (const SceneCollisionFace& c : SceneCollisionFaces())
      for (uint32_t v = 0; v < c.face->vertexCount; ++v)
        EXPECT_GT(c.object->vertices->positions[c.face->vertices[v]].y, -10.0);
  }
}

struct View {
  const char* name;
  Vec3 position, target;
};
// With y negative above the table, under_table at y = 22 looks up from below the cloth. The
// overhead camera stands 0.01 off centre, which keeps its view from running exactly along the
// vertical.
const View kViews[] = {
    {"play", {0, -16, -74}, {0, 1, -4}},
    {"overhead", {0, -96, -0.01}, {0, 0, 0}},
    {"low_rail", {25.6, -1.6, -50}, {-4, 0.5, 18}},
    {"room_corner", {110, -70, 112}, {0, 0, 0}},
    {"under_table", {-40, 22, -60}, {0, 8, 0}},
    {"corner_pocket", {30, -8, 54}, {18, 1, 38}},
};

TEST(SceneGen, TreeOrderMatchesDepthOrder) {
  Load("backroom_16.scn", 16);
  // When the variable is set, both pictures of each view are written to the folder it names,
  // whether or not they agree. Unset, getenv returns null and nothing is written.
  const char* out = std::getenv("ZANDREL_WRITE_IMAGES");
  const int w = 480, h = 360;
  for (const View& v : kViews) {
    SCOPED_TRACE(v.name);
    const RefCamera cam = RefLookAt(v.position, v.target, w);
    const RefImage painted = RefRender(cam, w, h, false);
    const RefImage depth = RefRender(cam, w, h, true);
    int differ = 0;
    for (size_t i = 0; i < painted.pixels.size(); ++i) differ += painted.pixels[i] != depth.pixels[i];
    // Half a percent of the picture: 480 * 360 / 200 allows fewer than 864 differing pixels.
    EXPECT_LT(differ, w * h / 200) << differ << " pixels differ";
    if (out) {
      painted.WriteBmp(std::filesystem::path(out) / (std::string("room_") + v.name + ".bmp"));
      depth.WriteBmp(std::filesystem::path(out) / (std::string("room_") + v.name + "_depth.bmp"));
    }
  }
}

}  // namespace
