/*
 * Draws polygons through the renderer calls while a draw list records them, then plays the list
 * back and compares the result with the direct calls. One set of tests looks at the calls captured
 * by a recording renderer, another at pixels from the software renderer. The write pointer, the
 * recording flag and the overflow flag are shared state: a test points the writer at a region,
 * turns recording on, draws, and closes the list with an end word before playing it. The remaining
 * tests cover empty lists, suspension, a full region and polygons too large to record.
 */
#include "render/draw_list.h"

#include <gtest/gtest.h>

#include <array>

#include "golden.h"
#include "recording_renderer.h"
#include "render/renderer_calls.h"

namespace {

// Converts to 16.16 fixed point, truncating toward zero: 2.2 becomes 144179, not 144180.
int32_t Fix(double v) { return static_cast<int32_t>(v * 65536.0); }

// One polygon of every kind, with attributes.
struct Shapes {
  // The pointer list and the attribute pointers refer to this object's own arrays, so a copied
  // Shapes would still point into the one it was copied from.
  std::array<DrawVertex, 4> v{};
  std::array<std::array<uint32_t, 3>, 4> colours{};
  std::array<std::array<float, 2>, 4> uv{};
  std::array<DrawVertex*, 4> list{};
  Shapes(double dx, double dy) {
    const double p[4][2] = {{2.2, 1.7}, {27.9, 3.1}, {25.3, 21.6}, {3.4, 18.8}};
    for (int i = 0; i < 4; ++i) {
      v[i] = {0, 0, 1, 1.0f / static_cast<float>(1 + i), Fix(p[i][0] + dx), Fix(p[i][1] + dy), 0, nullptr};
      colours[i] = {static_cast<uint32_t>(i * 7) << 16, static_cast<uint32_t>(i * 15) << 16, 20u << 16};
      uv[i] = {i == 1 || i == 2 ? 1.0f : 0.0f, i >= 2 ? 1.0f : 0.0f};
      list[i] = &v[i];
    }
  }
  DrawVertex** Colours() {
    for (int i = 0; i < 4; ++i) v[i].attributes = colours[i].data();
    return list.data();
  }
  // Colours and UV set the same attribute pointers, so the later call wins. Each result has to be
  // drawn before the other method is called.
  DrawVertex** UV() {
    for (int i = 0; i < 4; ++i) v[i].attributes = uv[i].data();
    return list.data();
  }
};

void Spans(const RndSpan*, int32_t, int32_t) {}

std::vector<uint32_t> CallArguments;
void Routine(uint32_t argument) { CallArguments.push_back(argument); }

// Mixes three- and four-vertex polygons, so a wrong record length in the list would throw off the
// replay of what follows.
void DrawEveryKind(double dx, double dy) {
  Shapes s(dx, dy);
  RndPolyFlat(s.list.data(), 3, 0x1234);
  RndPolyShaded(s.list.data(), 4, 77, Spans);
  RndPolyGouraud(s.Colours(), 4);
  RndPolyGouraudDither(s.Colours(), 3);
  RndPolyTexture(s.UV(), 4, 0x10000);
  RndPolyTextureTrans(s.UV(), 3, 0x10000);
}

class DrawLists : public ::testing::Test {
 protected:
  void SetUp() override {
    RndDriver = RndDriverState{};
    RendererCalls = RendererCallsState{};
    DrawListInit();
    BindRecordingRenderer();
    CallArguments.clear();
  }
  void TearDown() override {
    DrawListFree();
    RndDriver = RndDriverState{};
  }
};

TEST_F(DrawLists, ReplayRepeatsEveryCallAsTheRendererReceivedIt) {
  DrawListSetWritePtr(DrawListFrameList());
  DrawListRecordOn();
  DrawEveryKind(0, 0);
  DrawListAddCall(Routine, 41);
  DrawListEnd();
  DrawListRecordOff();
  const std::vector<RecordedCall> direct = Recorder.calls;
  Recorder.calls.clear();
  // Counters restart here, so the totals checked below come from the replay alone: 6 polygons and
  // 21 vertices.
  RendererCalls = RendererCallsState{};
  const uint32_t* after = DrawListPlay(DrawListFrameList());
  EXPECT_EQ(after, DrawListGetWritePtr());
  ASSERT_EQ(Recorder.calls.size(), direct.size());
  for (size_t i = 0; i < direct.size(); ++i) {
    EXPECT_EQ(Recorder.calls[i].name, direct[i].name);
    EXPECT_EQ(Recorder.calls[i].words, direct[i].words) << direct[i].name;  // the shaded call's order too
  }
  EXPECT_EQ(CallArguments, std::vector<uint32_t>{41});
  EXPECT_EQ(RendererCalls.polygons, 6u);  // replayed polygons still count
  EXPECT_EQ(RendererCalls.vertices, 3u + 4 + 4 + 3 + 4 + 3);
}

// With the software library the replayed picture is the drawn one, byte for byte.
TEST_F(DrawLists, ReplayedPicturesEqualDrawnOnes) {
  BindSoftRenderer();
  for (uint32_t depth : {8u, 16u}) {
    GoldenFrame drawn(32, 24, depth), replayed(32, 24, depth);
    RndDriver.entry.DrvInit(nullptr, 0, nullptr, nullptr, depth);
    RndDriver.entry.RndBufferSetup(drawn.bits(), drawn.bits(), drawn.pitch, 32, 24, 0);
    DrawListSetWritePtr(DrawListFrameList());
    DrawListRecordOn();
    DrawEveryKind(0.3, -0.2);
    DrawListEnd();
    DrawListRecordOff();
    // Moving the output to a second frame before playing means its pixels can come only from the
    // list.
    RndDriver.entry.RndBufferSetup(replayed.bits(), replayed.bits(), replayed.pitch, 32, 24, 0);
    DrawListPlay(DrawListFrameList());
    EXPECT_EQ(replayed.bytes, drawn.bytes) << depth;
    EXPECT_NE(drawn.Checksum(), GoldenFrame(32, 24, depth).Checksum());
  }
}

TEST_F(DrawLists, AnEmptyListDrawsNothingAndUnrecordedRegionsAreEmpty) {
  uint32_t* list = DrawListDecorationList(3);
  // An empty list is a lone end word, so playing it returns the address one word further on.
  EXPECT_EQ(DrawListPlay(list), list + 1);
  EXPECT_EQ(DrawListPlay(DrawListShadowList(15)), DrawListShadowList(15) + 1);
  EXPECT_TRUE(Recorder.calls.empty());
}

TEST_F(DrawLists, PlayingWhileRecordingRecordsNothingAndRecordingResumes) {
  uint32_t* ball = DrawListDecorationList(0);
  DrawListSetWritePtr(ball);
  DrawListRecordOn();
  DrawEveryKind(0, 0);
  DrawListEnd();
  uint32_t* frame = DrawListFrameList();
  DrawListSetWritePtr(frame);
  // Recording is still on here, because ending a list closes it without turning the recorder off.
  DrawListPlay(ball);
  EXPECT_EQ(DrawListGetWritePtr(), frame);
  EXPECT_EQ(DrawList.recording, 1u);
}

TEST_F(DrawLists, EndSuspendAndResume) {
  uint32_t* frame = DrawListFrameList();
  DrawListSetWritePtr(frame);
  DrawListEnd();  // off: nothing written
  EXPECT_EQ(DrawListGetWritePtr(), frame);
  DrawListRecordOn();
  Shapes s(0, 0);
  RndPolyFlat(s.list.data(), 3, 1);
  DrawListSuspend();
  RndPolyFlat(s.list.data(), 3, 2);
  DrawListResume();
  RndPolyFlat(s.list.data(), 3, 3);
  DrawListEnd();
  // A flat triangle takes 9 words with its colour in the third. The suspended polygon leaves no
  // gap, so colour 3 is at word 9 + 2 and the end word at 18.
  EXPECT_EQ(frame[2], 1u);
  EXPECT_EQ(frame[9 + 2], 3u);
  EXPECT_EQ(frame[18], kDrawListEnd);
  DrawListSuspend();
  DrawListSuspend();  // one save slot: the second saves "off"
  DrawListResume();
  EXPECT_EQ(DrawList.recording, 0u);
}

TEST_F(DrawLists, ARecordingPastItsRegionStopsClosedAndAsksForAFullRedraw) {
  uint32_t* ball = DrawListDecorationList(2);
  DrawListSetWritePtr(ball);
  DrawListRecordOn();
  Shapes s(0, 0);
  int drawn = 0;
  while (DrawList.recording) {
    RndPolyFlat(s.list.data(), 4, static_cast<uint32_t>(drawn));
    ++drawn;
  }
  EXPECT_TRUE(DrawList.overflow);
  // A flat quad takes 11 words and one word is kept for the end mark. The extra one is the quad
  // that did not fit: it was drawn, and it stopped the recording.
  EXPECT_EQ(drawn, static_cast<int>((kDrawListDecorationWords - 1) / 11) + 1);
  EXPECT_LE(DrawListGetWritePtr(), DrawListDecorationList(3));
  EXPECT_EQ(DrawListDecorationList(3)[0], kDrawListEnd);  // the next ball's list is untouched
  Recorder.calls.clear();
  DrawListPlay(ball);
  EXPECT_EQ(Recorder.calls.size(), static_cast<size_t>(drawn - 1));
  // Colours count up from 0, so the refused quad has colour drawn - 1 and the last one in the list
  // drawn - 2.
  EXPECT_EQ(Recorder.calls.back().words[1], drawn - 2);
}

TEST_F(DrawLists, APolygonOfMoreThanThirtyVerticesIsNotRecorded) {
  std::array<DrawVertex, 31> v{};
  std::array<DrawVertex*, 31> list;
  for (size_t i = 0; i < v.size(); ++i) list[i] = &v[i];
  DrawListSetWritePtr(DrawListFrameList());
  DrawListRecordOn();
  RndPolyFlat(list.data(), 31, 1);
  EXPECT_EQ(DrawList.recording, 0u);
  EXPECT_TRUE(DrawList.overflow);
  EXPECT_EQ(Recorder.calls.size(), 1u);  // drawn all the same
  // The refused polygon leaves a closed, empty list, so the region can still be played.
  EXPECT_EQ(DrawListFrameList()[0], kDrawListEnd);
}

}  // namespace
