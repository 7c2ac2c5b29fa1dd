/*
 * Builds scenes in memory, has the scene writer turn them into file bytes, feeds those to the
 * reader, and checks the status it returns and the global SceneFile it fills. The full room proves
 * the round trip, while the tiny scene is the sound base that the other tests change in one spot.
 * Faults go either into the image before writing or into the finished bytes. All reads share
 * SceneFile and GamePalette, so a result has to be checked before the next read.
 */
#include "render/scene_file.h"

#include "display/palette.h"
#include "room_model.h"
#include "tiny_scene.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Only the status comes back; the scene itself lands in SceneFile. The written bytes are a
// temporary that is gone once this returns, so a test that patches or cuts them calls the writer
// and the reader itself.
int Read(const SceneImage& image, uint32_t depth) { return SceneReadImage(SceneWriteImage(image), depth); }

TEST(SceneFile, RoomRoundTripsThroughTheWriter) {
  for (int32_t kind : {2, 3}) {
    const SceneImage image = RoomModelBuild(kind);
    ASSERT_EQ(Read(image, kind == 2 ? 8 : 16), kSceneOk);
    EXPECT_EQ(SceneFile.colourKind, kind);
    EXPECT_EQ(SceneFile.shadingStyle, image.shadingStyle - '0');
    ASSERT_EQ(SceneFile.nodeCount, static_cast<int32_t>(image.nodes.size()));
    ASSERT_EQ(SceneFile.objectCount, static_cast<int32_t>(image.objects.size()));
    ASSERT_NE(SceneFile.tableRoot, nullptr);
    ASSERT_NE(SceneFile.railsAndBalls, nullptr);
    ASSERT_NE(SceneFile.cloth, nullptr);
    for (const auto& list : image.vertexLists) {
      const SceneVertexList* read = SceneFile.vertexLists[list.index];
      ASSERT_NE(read, nullptr);
      ASSERT_EQ(read->count, static_cast<int16_t>(list.points.size()));
      for (size_t i = 0; i < list.points.size(); ++i) {
        // Coordinates are stored with 16 fractional bits, so the expected value is the one after
        // that conversion, not the model's double. Dividing by 65536 is exact in a double, which
        // allows a plain equality check.
        EXPECT_EQ(read->positions[i].x, SceneFixed(list.points[i].x) / 65536.0);
        EXPECT_EQ(read->positions[i].z, SceneFixed(list.points[i].z) / 65536.0);
      }
    }
    for (const auto& object : image.objects) {
      // Objects are filed under their own number, counted from 1, not under their place in the
      // image.
      const SceneObject& read = SceneFile.objects[object.number];
      ASSERT_EQ(read.faceCount, static_cast<int16_t>(object.faces.size()));
      for (size_t f = 0; f < object.faces.size(); ++f) {
        const SceneImageFace& face = object.faces[f];
        EXPECT_EQ(read.faces[f].vertexCount, face.indices.size());
        EXPECT_EQ(read.faces[f].distance, SceneFixed(face.distance) / 65536.0);
        EXPECT_EQ(read.faces[f].vertices[0], face.indices[0]);
        const SceneMaterial& m = *read.companions[f].material;
        EXPECT_EQ(m.rgb[0], face.colour[0]);
        if (kind == 2) {
          EXPECT_EQ(m.colour, face.colour[0]);
        }
      }
    }
  }
}

TEST(SceneFile, HeaderFields) {
  struct Case {
    char style, variant;
    int32_t wantStyle, wantVariant;
  };
  // The style is the character less '0', so ':', which follows '9', gives 10, while 'x' falls back
  // to 2. The variant is 2 for '2'; '1', '7' and 'x' give 1.
  for (const Case& c : {Case{'0', '2', 2, 2}, Case{'1', '7', 1, 1}, Case{'9', '1', 9, 1}, Case{'x', 'x', 2, 1},
                        Case{':', '2', 10, 2}}) {
    SceneImage image = TinyScene();
    image.shadingStyle = c.style;
    image.tableVariant = c.variant;
    ASSERT_EQ(Read(image, 16), kSceneOk);
    EXPECT_EQ(SceneFile.shadingStyle, c.wantStyle) << c.style;
    EXPECT_EQ(SceneFile.tableVariant, c.wantVariant) << c.variant;
  }
}

TEST(SceneFile, ColourKindThatDoesNotSuitTheDepthLeavesTheSceneAlone) {
  ASSERT_EQ(Read(TinyScene(3), 16), kSceneOk);
  const SceneObject* cloth = SceneFile.cloth;
  std::vector<uint8_t> headerOnly = SceneWriteImage(TinyScene(3));
  // Cut this short, the file could not load at any depth. Getting kSceneWrongDepth and not
  // kSceneBad shows that the depth is judged from the header, before the rest is read.
  headerOnly.resize(50);
  EXPECT_EQ(SceneReadImage(headerOnly, 8), kSceneWrongDepth);
  std::vector<uint8_t> indexed = SceneWriteImage(TinyScene(2));
  indexed.resize(50);
  EXPECT_EQ(SceneReadImage(indexed, 16), kSceneWrongDepth);
  // The same pointer, with its face still readable below, shows that neither refusal released or
  // replaced the scene loaded first.
  EXPECT_EQ(SceneFile.cloth, cloth);
  EXPECT_EQ(SceneFile.cloth->faces[0].vertexCount, 4u);
}

TEST(SceneFile, DamagedFilesAreRefused) {
  struct Case {
    const char* what;
    std::function<void(SceneImage&)> damage;
  };
  const Case cases[] = {
      {"no vertex lists", [](SceneImage& s) { s.vertexLists.clear(); }},
      {"no normal lists", [](SceneImage& s) { s.normalLists.clear(); }},
      {"no nodes", [](SceneImage& s) { s.nodes.clear(); }},
      {"no objects", [](SceneImage& s) { s.objects.clear(); }},
      {"object without faces", [](SceneImage& s) { s.objects[1].faces.clear(); }},
      {"face without vertices", [](SceneImage& s) { s.objects[0].faces[0].vertexCount = 0; }},
      {"vertex list index 256", [](SceneImage& s) { s.vertexLists[0].index = 256; }},
      {"normal list index -1", [](SceneImage& s) { s.normalLists[0].index = -1; }},
      {"node normal list -1", [](SceneImage& s) { s.nodes[0].normalList = -1; }},
      {"object number 0", [](SceneImage& s) { s.objects[0].number = 0; }},
      {"object number n + 1", [](SceneImage& s) { s.objects[1].number = 3; }},
      {"object number twice", [](SceneImage& s) { s.objects[1].number = 1; }},
      {"object vertex list -1", [](SceneImage& s) { s.objects[0].vertexList = -1; }},
      {"material 3", [](SceneImage& s) { s.objects[0].faces[0].material = 3; }},
      // What the file format itself leaves unchecked.
      {"palette past entry 255", [](SceneImage& s) { s.palette.resize(250); }},
      {"palette shifted past 255", [](SceneImage& s) {
         // Starting at 0, 250 entries end at 249 and would fit. Only the shift, 10 in the low
         // palette test below, takes the last one to 259.
         s.paletteFirst = 0;
         s.palette.resize(250);
       }},
      {"vertex index past the list", [](SceneImage& s) { s.objects[0].faces[0].indices[2] = 4; }},
      {"face normal entry past the list", [](SceneImage& s) { s.objects[0].faces[0].word = 1; }},
      {"object's vertex list missing", [](SceneImage& s) { s.objects[0].vertexList = 7; }},
      {"node child past the nodes", [](SceneImage& s) { s.nodes[0].childA = 2; }},
      {"node child past the objects", [](SceneImage& s) { s.nodes[1].childB = -3; }},
      {"link past the objects", [](SceneImage& s) { s.objects[0].link = 3; }},
      {"placed object without a link", [](SceneImage& s) {
         // A placed object's faces carry no vertex indices, so they are cleared to keep the layout
         // right and leave the missing link as the only fault.
         s.objects[1].drawType = 3;
         s.objects[1].faces[0].indices.clear();
       }},
      {"cycle in the tree", [](SceneImage& s) { s.nodes[1].childA = 0; }},
      {"tree too deep", [](SceneImage& s) {
         // The new node gets index size() and its childA names size() + 1, the node pushed next,
         // so the 300 nodes form one chain.
         for (int i = 0; i < 300; ++i)
           s.nodes.push_back({0, 10, static_cast<int16_t>(s.nodes.size() + 1), -1, 0.0, 0, 0, {}});
         // The last node would point past the end, so it gets object 2 instead (negative children
         // are objects). Node 1 is then hooked to the chain's start at index 2, which leaves depth
         // as the only fault.
         s.nodes.back().childA = -2;
         s.nodes[1].childA = 2;
       }},
      {"plane node over a missing entry", [](SceneImage& s) {
         s.nodes[0].axis = 6;
         s.nodes[0].word = 1;
       }},
      {"mirrored plane over a list without its values", [](SceneImage& s) {
         s.nodes[0].axis = 8;
         s.normalLists[0].flags = 1;
       }},
  };
  for (const Case& c : cases) {
    SceneImage image = TinyScene();
    c.damage(image);
    // A marker colour, set afresh for each case: if it survives, the refused file did not write
    // its palette there.
    GamePalette[200] = {1, 2, 3};
    EXPECT_EQ(Read(image, 16), kSceneBad) << c.what;
    EXPECT_FALSE(SceneFile.loaded) << c.what;
    EXPECT_EQ(GamePalette[200].red, 1) << c.what;
  }
  std::vector<uint8_t> bytes = SceneWriteImage(TinyScene());
  // The colour kind is spoiled in the bytes themselves. Unreadable text is a bad file, not a wrong
  // depth.
  bytes[41] = 'x';
  EXPECT_EQ(SceneReadImage(bytes, 16), kSceneBad) << "colour kind text";
}

TEST(SceneFile, EveryTruncationIsRefused) {
  const std::vector<uint8_t> whole = SceneWriteImage(TinyScene());
  ASSERT_EQ(SceneReadImage(whole, 16), kSceneOk);
  // Runs from the empty file to one byte short of the whole, so even the last byte must be missed
  // when it is gone.
  for (size_t n = 0; n < whole.size(); ++n)
    EXPECT_EQ(SceneReadImage({whole.data(), n}, 16), kSceneBad) << n;
}

TEST(SceneFile, LowPaletteIsShiftedAndFaceColoursMoveWithIt) {
  SceneImage image = TinyScene(2);
  image.paletteFirst = 0;
  image.palette = {{9, 9, 9}, {0, 124, 32}, {120, 60, 20}};
  image.objects[0].faces[0].colour = {2, 0, 0, 0};
  // Colour 0 moves to 0 + 10 = 10, the shift itself, and so ends up at 111 below. Colour 2 of the
  // other object becomes 12, where palette entry 2 with its red of 120 has also gone.
  image.objects[1].faces[0].colour = {0, 0, 0, 0};
  ASSERT_EQ(Read(image, 8), kSceneOk);
  EXPECT_EQ(SceneFile.paletteShift, 10);
  EXPECT_EQ(GamePalette[12].red, 120);
  EXPECT_EQ(SceneFile.objects[1].faces[0].colourIndex, 12);
  EXPECT_EQ(SceneFile.objects[1].companions[0].material->colour, 12u);
  // A colour that lands on the shift itself is drawn in palette entry 111.
  EXPECT_EQ(SceneFile.objects[2].faces[0].colourIndex, 111);
}

TEST(SceneFile, FaceLayoutVariants) {
  // The second byte of the vertex count is not part of it.
  std::vector<uint8_t> bytes = SceneWriteImage(TinyScene());
  SceneImage image = TinyScene();
  // The last face: count, unused byte, distance, 3 indices, material, texture numbers, 3 (u, v), colour.
  const size_t unusedAt = bytes.size() - (4 + 24 + 2 + 4 + 6 + 4) - 1;
  // Proves that the offset still hits the last face's count before the byte after it is changed.
  // Read as one little-endian number, the two bytes would then give 0xFF03, or 65283 vertices.
  ASSERT_EQ(bytes[unusedAt - 1], 3);
  bytes[unusedAt] = 0xFF;
  ASSERT_EQ(SceneReadImage(bytes, 16), kSceneOk);
  EXPECT_EQ(SceneFile.objects[2].faces[0].vertexCount, 3u);

  // A placed object's faces have no vertex indices but do carry texture coordinates; the next object still reads.
  image.objects[1].drawType = 3;
  image.objects[1].link = 1;
  image.objects[1].faces[0].indices.clear();
  // The copy follows the placed object in the file, so it reads correctly only if that object's
  // shorter faces were measured right. It needs number 3 because a repeated number is refused.
  image.objects.push_back(image.objects[0]);
  image.objects.back().number = 3;
  image.objects.back().kind = 0;
  ASSERT_EQ(Read(image, 16), kSceneOk);
  EXPECT_EQ(SceneFile.objects[2].link, &SceneFile.objects[1]);
  EXPECT_EQ(SceneFile.objects[2].faces[0].vertices, nullptr);
  EXPECT_EQ(SceneFile.objects[3].faces[0].vertexCount, 4u);
  EXPECT_EQ(SceneFile.objects[3].companions[0].material->type, kSceneMaterialFlat);
}

}  // namespace
