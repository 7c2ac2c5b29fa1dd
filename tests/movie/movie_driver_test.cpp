/*
 * Drives the movie driver by hand: small movies are written to a temporary folder, MovieStart
 * chooses one, and each MovieTick call is one pass of the mode. The fixture points both the video
 * root and the install folder there and replaces the dialog box hook, so a question is recorded
 * and answered by the test. After commands and a counted number of passes, the tests check the
 * frame counter, the Movie state and the messages left in the window and game queues. Separate
 * tests cover palette conversion and the placing of a picture on the screen.
 */
#include "movie/movie_driver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../display/display_fixture.h"
#include "app/match_link.h"
#include "app/menu_predicates.h"
#include "app/messages.h"
#include "app/shell.h"
#include "display/palette.h"
#include "movie/movie_table.h"
#include "movie/rvf_clock.h"
#include "platform/headless/fake_time.h"
#include "platform/window_messages.h"
#include "rvf_encoder/rvf_writer.h"

namespace {

namespace fs = std::filesystem;

// A movie of n frames of a 2 x 1 block picture, each filled with its own colour.
RvfWriter::Bytes Frames(int n) {
  RvfWriter w;
  w.InitVideo(2, 1);
  for (int i = 0; i < n; ++i)
    w.Op(kRvfCodeMap, 0, {0xEE})
        .Video(kRvfVideoForm3, 0, 0, 2, 1, false, {static_cast<uint8_t>(i), static_cast<uint8_t>(i)})
        .Show()
        .EndChunk();
  return w.Finish();
}

class MovieDriverTest : public testing::Test {
 protected:
  void SetUp() override {
    FakeTimeSetMs(1000);
    AppShellReset();
    AppShell.gameThreadRunning = true;
    // The process id keeps test processes running at the same time out of each other's folders.
    root = fs::path(testing::TempDir()) / ("movie_driver_" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "zd2d");
    AppShell.videoCDRoot = root;
    AppInstallDir = root;
    // Movie and RvfClock are globals, so what an earlier test left in them is cleared before each
    // test.
    MovieReset();
    RvfClock = RvfClockState{};
    AppShell.host.dialogBox = [this](uint16_t id, DlgProcedure, intptr_t) {
      // The id is recorded before answer runs, so answer can use asked.size() to tell which
      // question it is replying to. With no answer set, the reply is Cancel.
      asked.push_back(id);
      return answer ? answer() : IDCANCEL;
    };
  }
  void TearDown() override {
    MovieTerm();
    fs::remove_all(root);
    AppShellReset();
  }
  void Put(const char* name, int frames = 20) {
    const RvfWriter::Bytes bytes = Frames(frames);
    std::ofstream(root / "zd2d" / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // Ticks until the mode ends or n passes are over; the passes run.
  int Ticks(int n) {
    // Returns the number of the pass that ended the mode, counting from 1. A result of n is
    // ambiguous, as the mode may have ended on the last pass or still be running, so tests for an
    // end pass a larger n than they expect.
    for (int i = 0; i < n; ++i)
      if (!MovieTick()) return i + 1;
    return n;
  }
  // Takes the messages out of the queue, which is empty afterwards.
  std::vector<QueueMessage> Drain(MessageQueue& queue) {
    std::vector<QueueMessage> out;
    QueueMessage m;
    while (QueuePeek(queue, &m, true)) out.push_back(m);
    return out;
  }
  bool Posted(MessageQueue& queue, uint32_t message, uintptr_t w) {
    // Drains the whole queue even when a match is found, so a second call sees only messages
    // posted since the first.
    for (const QueueMessage& m : Drain(queue))
      if (m.message == message && m.w == w) return true;
    return false;
  }
  uint32_t Frame() const { return RvfPlayer.frameCounter; }

  fs::path root;
  std::vector<uint16_t> asked;
  std::function<int32_t()> answer;
};

}  // namespace

TEST_F(MovieDriverTest, NextAndPreviousWrapAroundTheTrickList) {
  Put("1_9.rvf");  // 40114, the last trick
  Put("2_1.rvf");  // the introduction
  ASSERT_EQ(MovieStart(40114), 1u);
  Ticks(3);
  // For a list movie lastPlayed is its index in the list: 57 is the last of the 58 tricks, and the
  // next one wraps to 0.
  EXPECT_EQ(Movie.lastPlayed, 57);
  EXPECT_EQ(MovieEntry.volume, -1100);
  EXPECT_EQ(RvfClock.volume, -1100);  // before its first frame
  MovieCommand(kVideoNext);
  Ticks(2);
  EXPECT_EQ(Movie.lastPlayed, 0);
  EXPECT_EQ(MovieEntry.moviePath.filename(), "2_1.rvf");
  EXPECT_TRUE(Posted(AppShell.windowQueue, WM_USER_VIDEO_ENABLE, 0));  // the introduction has no position
  MovieCommand(kVideoPrevious);
  Ticks(2);
  EXPECT_EQ(Movie.lastPlayed, 57);
  EXPECT_EQ(MovieEntry.moviePath.filename(), "1_9.rvf");
}

TEST_F(MovieDriverTest, PauseHoldsEachFurtherPauseShowsTwoFramesPlayResumes) {
  Put("vertlins.rvf");
  MovieStart(40153);
  Ticks(4);  // set-up, open, two frames
  ASSERT_EQ(Frame(), 2u);
  MovieCommand(kVideoPause);
  Ticks(3);
  EXPECT_EQ(Frame(), 2u);
  MovieCommand(kVideoPause);
  // Four passes run but only two show a frame, which proves that the player holds again by itself
  // after the second.
  Ticks(4);
  EXPECT_EQ(Frame(), 4u);
  MovieCommand(kVideoPlay);
  Ticks(3);
  EXPECT_EQ(Frame(), 7u);
}

TEST_F(MovieDriverTest, StopThenPlayRestartsFromTheBeginning) {
  Put("vertlins.rvf");
  MovieStart(40153);
  Ticks(6);
  ASSERT_EQ(Frame(), 4u);
  MovieCommand(kVideoStop);
  Ticks(2);
  EXPECT_EQ(Frame(), 4u);
  MovieCommand(kVideoPlay);
  Ticks(3);  // close, reopen, the first frame
  // A counter of 1 shows that the movie was reopened; a mere resume would have given a higher
  // count than 4.
  EXPECT_EQ(Frame(), 1u);
  EXPECT_EQ(Movie.lastPlayed, 0);
}

TEST_F(MovieDriverTest, ASingleMovieEndsAtItsEndAListMovieKeepsItsLastPicture) {
  Put("vtlogo.rvf", 3);
  Put("vertlins.rvf", 3);
  MovieStart(102);
  // Fewer than 50 passes means the mode ended by itself.
  EXPECT_LT(Ticks(50), 50);
  EXPECT_EQ(Movie.status, kMovieFinished);
  EXPECT_FALSE(Movie.libraryActive);
  MovieStart(40153);
  // All 50 passes run although the movie has only three frames: a list movie leaves the mode open
  // for further commands.
  EXPECT_EQ(Ticks(50), 50);
  EXPECT_EQ(Frame(), 3u);
  EXPECT_TRUE(Movie.libraryActive);
}

TEST_F(MovieDriverTest, ReturnToVideoWithNothingPlayedEndsTheMode) {
  MovieStart(kMovieReturnToVideo);
  EXPECT_EQ(Ticks(5), 2);
  EXPECT_TRUE(Posted(AppShell.windowQueue, WM_USER_VIDEO_CLOSE, 0));
  EXPECT_TRUE(asked.empty());
}

TEST_F(MovieDriverTest, ReturnToVideoAfterASingleMovieReplaysIt) {
  Put("vtlogo.rvf");
  MovieStart(102);
  Ticks(3);
  // A single movie is remembered as its negated id, 102 as -102, which keeps it apart from the
  // list indexes from 0 up and from -1 for nothing played.
  ASSERT_EQ(Movie.lastPlayed, -102);
  MovieStart(kMovieReturnToVideo);
  Ticks(3);
  EXPECT_EQ(MovieEntry.moviePath.filename(), "vtlogo.rvf");
  EXPECT_EQ(Frame(), 1u);
}

TEST_F(MovieDriverTest, AMissingFileAsksForTheCdUntilRetryFindsItOrCancel) {
  answer = [this] {
    // The file appears only at the second question, so the first retry must fail and ask again.
    if (asked.size() == 2) Put("horizs.rvf");
    return IDOK;
  };
  MovieStart(40154);
  Ticks(3);
  EXPECT_EQ(asked, (std::vector<uint16_t>{161, 161}));
  EXPECT_EQ(Frame(), 1u);

  // Play after Stop opens the file anew, so removing it here makes that reopen fail.
  fs::remove(root / "zd2d" / "horizs.rvf");
  asked.clear();
  answer = nullptr;  // Cancel
  MovieCommand(kVideoStop);
  MovieCommand(kVideoPlay);
  EXPECT_EQ(Ticks(10), 3);  // close, the reopen fails, the end
  EXPECT_EQ(asked, (std::vector<uint16_t>{161}));
  EXPECT_FALSE(Movie.libraryActive);
  EXPECT_EQ(Movie.playerState, 0);
}

TEST_F(MovieDriverTest, AnIdWithoutAFileAbortsWithoutAskingForTheCd) {
  MovieStart(40013);
  EXPECT_EQ(Ticks(5), 3);
  // The CD question belongs to a file that is named but can't be found; an id that gives no file
  // must end the mode without it.
  EXPECT_TRUE(asked.empty());
  MovieStart(40064);  // in no list
  EXPECT_EQ(Ticks(5), 2);
}

TEST_F(MovieDriverTest, ReturnToGameBeforeTheFirstStepOpensNothing) {
  Put("vertlins.rvf");
  MovieStart(40153);
  EXPECT_EQ(MovieStart(kMovieReturnToGame), 0u);
  EXPECT_EQ(Movie.playerState, 0);
  EXPECT_EQ(Movie.lastPlayed, -1);
  Put("horizs.rvf");
  MovieStart(40154);
  Ticks(3);
  // The movie dropped before its first pass must not come back in place of the new one.
  EXPECT_EQ(MovieEntry.moviePath.filename(), "horizs.rvf");
}

TEST_F(MovieDriverTest, TryShotHandsThePositionToTheGameAndLeavesTheMode) {
  Put("vertlins.rvf");
  MovieStart(40153);
  Ticks(3);
  // Also empties the window queue, so the Escape key message found further down was posted after
  // the try-shot command.
  EXPECT_TRUE(Posted(AppShell.windowQueue, WM_USER_VIDEO_ENABLE, 1));
  MovieCommand(kVideoTryShot);
  EXPECT_EQ(Ticks(10), 4);
  bool loaded = false;
  for (const QueueMessage& m : Drain(AppShell.gameQueue)) {
    if (m.message != GM_LOAD_FILE || m.w != 0) continue;
    // The message carries a heap-allocated path that its receiver must delete; no game thread
    // takes it here, so the test does.
    auto* path = reinterpret_cast<fs::path*>(m.l);
    EXPECT_EQ(*path, root / "trick" / "vertical.zdp");
    delete path;
    loaded = true;
  }
  EXPECT_TRUE(loaded);
  EXPECT_TRUE(Posted(AppShell.windowQueue, WM_KEYDOWN, VK_ESCAPE));
  // While the trick is tried the match commands wait and "Return To Game" is offered; it ends the mode.
  EXPECT_TRUE(AppMatchNow().tryShot);
  EXPECT_EQ(AppCanNewGame(), 0u);
  EXPECT_EQ(AppCanReturnToGame(), 1u);
  EXPECT_EQ(MovieStart(kMovieReturnToGame), 0u);
  EXPECT_FALSE(AppMatchNow().tryShot);
}

TEST(MoviePalette, SixBitComponentsBecomeEightBit) {
  RvfPalette table{};
  table[3 * 20] = 0;
  table[3 * 20 + 1] = 32;
  table[3 * 20 + 2] = 63;
  table[3 * 21] = 9;
  Palette.colours[22].red = 77;
  MovieSetPalette(table, 20, 2);
  EXPECT_EQ(Palette.colours[20].red, 0);
  // The expected values equal v << 2 | v >> 4: 32 gives 128 + 2 = 130, and 63 gives 252 + 3 = 255,
  // so full brightness is reached.
  EXPECT_EQ(Palette.colours[20].green, 130);
  EXPECT_EQ(Palette.colours[20].blue, 255);
  EXPECT_EQ(Palette.colours[21].red, 36);
  EXPECT_EQ(Palette.colours[22].red, 77);  // outside the range: as last set
  // Of the entries 250 to 299 only those up to 255 exist.
  MovieSetPalette(table, 250, 50);          // clipped at the table's end
  EXPECT_EQ(Palette.colours[255].red, 0);
}

class MovieFrameTest : public DisplayTest {};

TEST_F(MovieFrameTest, APartialRegionLandsAtItsPlaceInTheCentredFrame) {
  for (const bool fullScreen : {true, false}) {
    SCOPED_TRACE(fullScreen ? "full screen, 8 bits" : "window, 16 bits");
    ResetAll();
    DxWindowSetClientRect(kDxMainWindow, {0, 0, 640, 480});
    StartMode(fullScreen, 640, 480, fullScreen ? 8 : 16);
    // Gives each index its own value in both depths, so a pixel read back identifies its index: 5
    // stays 5 in 8 bits and becomes 0x505 in 16.
    for (uint32_t i = 0; i < 256; ++i) ColorLookup[i] = fullScreen ? i : i * 0x101;
    AppActive = 1;
    std::vector<uint8_t> pixels(16 * 8, 1);
    pixels[2 * 16 + 9] = 5;
    MovieDrawFrame({pixels.data(), 16, 16, 8, 8, 0, 8, 8, 0, 0});
    // The 16 x 8 picture starts at (312, 236), so the marked pixel at column 9, row 2 is expected
    // at (321, 238).
    const int left = (640 - 16) / 2, top = (480 - 8) / 2;
    EXPECT_EQ(ReadPixel(FrontBuffer, left + 9, top + 2), ColorLookup[5]);
    EXPECT_EQ(ReadPixel(FrontBuffer, left, top), ColorLookup[1]);
    EXPECT_EQ(Gfx.access, 0u);
    AppActive = 0;
    GfxTerm();
  }
}
