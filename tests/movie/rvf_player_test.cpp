/*
 * Builds small movies in memory with RvfWriter and plays them with Open and RvfStep, one step per
 * frame, until the end or an error. The header and palette tests call the parsers directly. The
 * movie tests compare the return codes, the recorded palette and show events, and the counters
 * that the player and the clock keep in global state.
 */
#include "movie/rvf_player.h"

#include "movie_fixture.h"
#include "platform/time.h"
#include "rvf_encoder/rvf_writer.h"
#include "support/trace_capture.h"

using Bytes = RvfWriter::Bytes;

namespace {

// One 2 x 1 block frame filled with colour 3 by the third form.
RvfWriter& FillFrame(RvfWriter& w, uint8_t colour = 3) {
  // Each half of the map byte 0xEE is method 14, a fill that takes one data byte, so the two
  // blocks need exactly two colour bytes. The map has to precede the video opcode that uses it.
  return w.Op(kRvfCodeMap, 0, {0xEE}).Video(kRvfVideoForm3, 0, 0, 2, 1, false, {colour, colour});
}

}  // namespace

TEST(RvfFile, HeaderChecks) {
  const Bytes good = RvfWriter().Finish();
  EXPECT_TRUE(RvfHeaderValid(good.data()));
  const struct {
    size_t at;
    uint8_t value;
  } damage[] = {{0, 'v'}, {17, 'x'}, {18, 0x1B}, {19, 1}, {20, 27}, {23, 0x02}, {24, 0x34}};
  // Each entry damages a fresh copy in one byte, so every check has to refuse on its own.
  for (const auto& d : damage) {
    Bytes bad = good;
    bad[d.at] = d.value;
    EXPECT_FALSE(RvfHeaderValid(bad.data())) << d.at;
  }
  // Version 0x0101 with its own check 0x1132 is still refused.
  Bytes v101 = good;
  v101[22] = 0x01;
  v101[24] = 0x32;
  EXPECT_FALSE(RvfHeaderValid(v101.data()));
}

TEST(RvfFile, Palettes) {
  RvfPalette p{};
  // Gradient A: 3 rows x 4 columns from entry 10; gradient B: none.
  ASSERT_TRUE(RvfApplyGradient(p, {Bytes{10, 3, 4, 0, 0, 0}.data(), 6}));
  // Entries run row by row from 10, so row r, column c is entry 10 + 4r + c: 13 ends row 0, 15 is
  // row 1, column 1, and 21 is the last. The first component grows with the row, the third with
  // the column.
  EXPECT_EQ(p[3 * 10 + 0], 0);
  EXPECT_EQ(p[3 * 13 + 2], 63 * 5 / 8);  // row 0, column 3
  EXPECT_EQ(p[3 * 15 + 0], 31);          // row 1: 63 / 2
  EXPECT_EQ(p[3 * 15 + 2], 21 * 5 / 8);  // column 1: 63 / 3 = 21
  EXPECT_EQ(p[3 * 21 + 0], 63);
  // One row or one column is refused because the steps above divide by the count less one (63 / 2
  // for 3 rows, 63 / 3 for 4 columns). The third runs to 250 + 2 x 4 = 258, past the table, and
  // the last is a byte short.
  const Bytes invalid[] = {{0, 1, 4, 0, 0, 0}, {0, 3, 1, 0, 0, 0}, {250, 2, 4, 0, 0, 0}, {0, 0, 0, 0, 2}};
  for (const Bytes& g : invalid) EXPECT_FALSE(RvfApplyGradient(p, {g.data(), g.size()}));

  // Compressed: group 0 with mask 0x05 sets entries 0 and 2; the rest keep theirs.
  RvfPalette c{};
  c[3] = 17;
  Bytes packed = {0x05, 1, 2, 3, 4, 5, 0xFF};
  // Every group of eight entries needs its mask byte even when it changes nothing: one mask above
  // and 31 zeros here cover all 256 entries.
  packed.resize(packed.size() + 31, 0);
  ASSERT_TRUE(RvfApplyCompressed(c, {packed.data(), packed.size()}));
  EXPECT_EQ(c[0], 1);
  EXPECT_EQ(c[3], 17);
  EXPECT_EQ(c[6], 4);
  EXPECT_EQ(c[8], 63);  // components keep 6 bits
  packed[0] = 0xFF;     // now eight entries' worth of bytes are missing
  // The first group now takes 24 colour bytes instead of 6, which eats 18 of the zero masks and
  // leaves 13 for the other 31 groups.
  EXPECT_FALSE(RvfApplyCompressed(c, {packed.data(), packed.size()}));

  const Bytes entries = RvfWriter::Cat({RvfWriter::Words({255, 2}), Bytes(6, 1)});
  EXPECT_FALSE(RvfApplyEntries(c, {entries.data(), entries.size()}));  // past entry 255
}

TEST_F(MovieTest, DamagedFiles) {
  const Bytes good = FillFrame(RvfWriter().InitVideo(2, 1)).Show().Finish();
  struct Case {
    const char* name;
    Bytes bytes;
    int open, step;
  };
  Bytes badCheck = good;
  badCheck[25] ^= 1;
  Bytes chunkPastEnd = good;
  chunkPastEnd.resize(good.size() - 10);
  Bytes opcodePastChunk = good;
  // The header takes 26 bytes and the chunk's own four follow, which puts the first opcode at 30.
  // The chunk itself is still whole, so Open succeeds and only the step fails.
  opcodePastChunk[30] = 0xF0;  // the first opcode's length
  // Damage to the header or the first chunk's extent shows in Open, anything inside a chunk only
  // in the step. The copy code 0xC000 + 9 reaches one byte too far: in a 16 x 8 frame the last row
  // would end at 9 + 7 x 16 + 8 = 129 of 128 bytes. The oversized frames are one block beyond 640
  // x 480: 81 x 8 = 648 and 31 x 8 x 2 = 496.
  const Case cases[] = {
      {"short header", Bytes(good.begin(), good.begin() + 29), kRvfBadData, kRvfNotOpen},
      {"bad check", badCheck, kRvfBadData, kRvfNotOpen},
      {"header without a chunk", Bytes(good.begin(), good.begin() + 30), kRvfReadFailed, kRvfNotOpen},
      {"chunk past the end", chunkPastEnd, kRvfReadFailed, kRvfNotOpen},
      {"opcode past its chunk", opcodePastChunk, 0, kRvfBadData},
      {"copy out of bounds",
       RvfWriter()
           .InitVideo(2, 1)
           .Video(kRvfVideoForm1, 0, 0, 2, 1, false, RvfWriter::Words({0xC000 + 9, 0xC000}))
           .Show()
           .Finish(),
       0, kRvfBadData},
      {"region out of bounds", RvfWriter().InitVideo(2, 1).Video(kRvfVideoForm1, 1, 0, 2, 1, false, {}).Finish(), 0,
       kRvfBadData},
      {"third form of version 2",
       RvfWriter()
           .InitVideo(2, 1)
           .Op(kRvfCodeMap, 0, {0xEE})
           .Op(kRvfVideoForm3, 2, RvfWriter::Cat({RvfWriter::Words({0, 0, 0, 0, 2, 1, 0}), {1, 1}}))
           .Show()
           .Finish(),
       0, kRvfBadData},
      {"palette past 255", RvfWriter().InitVideo(2, 1).Show(200, 57).Finish(), 0, kRvfBadData},
      {"sound shorter than its count", RvfWriter().Audio(1, 100, Bytes(50)).Finish(), 0, kRvfBadData},
      {"gradient of one row", RvfWriter().Op(kRvfGradientPalette, 0, {0, 1, 5, 0, 0, 0}).Finish(), 0, kRvfBadData},
      {"frame period of an hour", RvfWriter().Timer(3600000, 1000).Finish(), 0, kRvfTimerFailed},
      {"empty frame", RvfWriter().InitVideo(0, 1).Finish(), 0, kRvfFrameBuffersFailed},
      {"frame too wide", RvfWriter().InitVideo(81, 1).Finish(), 0, kRvfFrameTooLarge},
      {"frame too tall", RvfWriter().InitVideo(2, 31, 2).Finish(), 0, kRvfFrameTooLarge},
      {"true colour", RvfWriter().Op(kRvfInitVideo, 2, RvfWriter::Words({2, 1, 1, 1})).Finish(), 0, kRvfFrameTooLarge},
  };
  for (const Case& c : cases) {
    // A new capture for each case, so that a message from an earlier movie cannot satisfy the
    // check below.
    TraceCapture trace;
    ASSERT_EQ(Open(c.bytes), c.open) << c.name;
    EXPECT_EQ(RvfStep(), c.step) << c.name;
    EXPECT_EQ(RvfStep(), kRvfNotOpen) << c.name;  // an error stops the movie
    if (c.step == kRvfBadData) {
      EXPECT_TRUE(trace.Contains("movie stopped")) << c.name;
    }
  }
}

TEST_F(MovieTest, FramesPalettesAndTheEnd) {
  RvfWriter w;
  w.InitVideo(2, 1).Entries(4, {1, 2, 3, 4, 5, 6});
  FillFrame(w).Show(4, 2).EndChunk();
  w.Op(18, 0, Bytes(6, 0xFF));  // an unknown opcode is passed over
  FillFrame(w, 9).Show();
  ASSERT_EQ(Open(w.Finish(), 8, 4), 0);
  ASSERT_EQ(RvfStep(), kRvfFrameDone);
  // Black first, then the frame, then the real entries.
  EXPECT_EQ(events, (std::vector<std::string>{"black 4+2", "show", "palette 4+2"}));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].frameWidth, 16u);
  EXPECT_EQ(shown[0].regionWidth, 16u);
  // The position given to Open is used as it is; the centring test leaves it out.
  EXPECT_EQ(shown[0].x, 8);
  EXPECT_EQ(shown[0].y, 4);
  EXPECT_EQ(lastPixels[0], 3);
  EXPECT_EQ(RvfPlayer.table[3 * 5 + 2], 6);
  ASSERT_EQ(RvfStep(), kRvfFrameDone);
  EXPECT_EQ(lastPixels[15], 9);
  // Reaching the end is a lasting state: further steps repeat kRvfEnd, whereas after an error they
  // return kRvfNotOpen.
  EXPECT_EQ(RvfStep(), kRvfEnd);
  EXPECT_EQ(RvfStep(), kRvfEnd);
  EXPECT_EQ(RvfPlayer.frameCounter, 2u);
}

TEST_F(MovieTest, CentringAndReportedRegion) {
  RvfWriter w;
  // With interleave 2 each block is coded once per field, so a region of 2 x 1 blocks needs four
  // codes and 4 x 64 = 256 raw bytes.
  w.InitVideo(10, 4, 2).Video(kRvfVideoForm1, 1, 1, 2, 1, false,
                              RvfWriter::Cat({RvfWriter::Words({0, 0, 0, 0}), Bytes(256, 1)}));
  RvfSetScreen(640, 480, false);
  ASSERT_EQ(Open(w.Show().Finish()), 0);
  ASSERT_EQ(RvfStep(), kRvfFrameDone);
  ASSERT_EQ(shown.size(), 1u);
  const RvfShownFrame& f = shown[0];
  EXPECT_EQ(f.regionX, 8u);
  EXPECT_EQ(f.regionY, 16u);  // 8 x y x interleave
  EXPECT_EQ(f.regionWidth, 16u);
  EXPECT_EQ(f.regionHeight, 16u);
  // Worked through: 68 rounds down to 64, plus 12 is 76, (640 - 76) / 2 = 282, and clearing the
  // low two bits gives 280. The height is 4 x 8 x 2 = 64, so y is 208.
  EXPECT_EQ(f.x, ((640 - (((80 - 12) & ~15) + 12)) / 2) & ~3);
  EXPECT_EQ(f.y, (480 - 64) / 2);
}

TEST_F(MovieTest, ChangeMapFramesAreCountedNotShownAndLateFramesDropped) {
  RvfWriter w;
  w.InitVideo(2, 1);
  FillFrame(w).Op(kRvfChangeMap, 0, RvfWriter::Words({0x2000})).Show();
  FillFrame(w).Show();
  FillFrame(w).Show(0, 1);
  ASSERT_EQ(Open(w.Finish()), 0);
  ASSERT_EQ(RvfStep(), kRvfFrameDone);
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(RvfPlayer.frameCounter, 1u);
  // Set by hand in place of a late synchronisation, since these frames contain no Sync opcode.
  RvfClock.late = 1;
  ASSERT_EQ(RvfStep(), kRvfFrameDone);
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(RvfPlayer.skippedCounter, 1u);
  // RvfAudioSync reads this mark and then does not report the next frame as late, which prevents
  // two drops in a row.
  EXPECT_EQ(RvfClock.skippedLast, 1u);
  ASSERT_EQ(RvfStep(), kRvfFrameDone);  // a frame that changes the palette is never dropped
  EXPECT_EQ(shown.size(), 1u);
}

TEST_F(MovieTest, ChunkOfLengthZeroAndOldAudioLayout) {
  RvfWriter w;
  w.EndChunk();  // a chunk with nothing but its end opcode
  // Version 0 of the sound set-up: a 16-bit length and no compressed flag.
  w.Op(kRvfInitAudio, 0, RvfWriter::Words({0, 4 | 2, 22050, 8000}));
  FillFrame(w.InitVideo(2, 1)).Show();
  ASSERT_EQ(Open(w.Finish()), 0);
  // A single step runs through the empty chunk and the sound set-up and returns only at the
  // frame's Show.
  ASSERT_EQ(RvfStep(), kRvfFrameDone);
  EXPECT_EQ(shown.size(), 1u);
}

TEST_F(MovieTest, SilentMoviePacedByTheClockAlone) {
  RvfWriter w;
  w.Timer(40, 1000).InitAudio(2, 22050, 8000).InitVideo(2, 1);
  for (int i = 0; i < 3; ++i) FillFrame(w.Audio(1, 4, {1, 2, 3, 4}).Sync()).Show();
  ASSERT_EQ(Open(w.Finish()), 0);
  const uint32_t t0 = PlatformTimeMs();
  for (int i = 0; i < 3; ++i) ASSERT_EQ(RvfStep(), kRvfFrameDone);
  EXPECT_EQ(RvfClock.buffer, nullptr);
  EXPECT_EQ(shown.size(), 3u);
  // Each frame waits for its deadline plus a quarter period: never early.
  EXPECT_GE(PlatformTimeMs() - t0, 3u * 40 + 10);
  EXPECT_LE(PlatformTimeMs() - t0, 3u * 40 + 12);
  RvfPause();  // holds the picture for one more period
  EXPECT_GE(PlatformTimeMs() - t0, 4u * 40);
  EXPECT_EQ(RvfStep(), kRvfEnd);
}
