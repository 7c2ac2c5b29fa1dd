/*
 * Runs the about, CD audio, ball spotting and video statistics dialogs modally by template number.
 * For each run a callback is registered first; it inspects the controls, then sends the input that
 * closes the dialog. The dialogs take their contents from global state, so the tests save what
 * they change and put it back at the end.
 */
#include "ui/dlg_small.h"

#include "../dialogs/dialog_fixture.h"
#include "app/messages.h"
#include "display/dd_setup.h"
#include "display/gfx.h"
#include "physics/balls.h"
#include "render/renderer_binding.h"

TEST_F(DialogTest, AboutShowsTheVersionRecordOrSaysItIsUnknown) {
  // Has to be registered before DlgRunModal, which returns only after the callback has closed the
  // dialog.
  DlgHostExpect(103, [](DlgWindow* d) {
    EXPECT_EQ(DlgGetText(d, 1038), "Zandrel 2");
    EXPECT_EQ(DlgGetText(d, 1040), "Version: 2.0");
    DlgInputEnter(d);
  });
  EXPECT_EQ(DlgRunModal(103, DlgAboutProc, 0), 1);

  const auto kept = DlgSmall.version;
  DlgSmall.version.reset();
  DlgHostExpect(103, [](DlgWindow* d) {
    EXPECT_EQ(DlgGetText(d, 1038), "Zandrel 2");
    for (int32_t id : {1040, 1042, 1041}) EXPECT_EQ(DlgGetText(d, id), "Unknown version");
    DlgInputEscape(d);
  });
  // Escape ends this dialog with 1, just as Enter does; the CD audio and ball dialogs return 0 for
  // it.
  EXPECT_EQ(DlgRunModal(103, DlgAboutProc, 0), 1);
  DlgSmall.version = kept;
}

TEST_F(DialogTest, CdAudioShowsTheStoppedStateBeforeAndAfterEveryButton) {
  const auto stopped = [](DlgWindow* d) {
    for (int32_t id : {1039, 1042}) EXPECT_TRUE(DlgIsEnabled(d, id)) << id;
    for (int32_t id : {1040, 1043, 1041, 1044}) EXPECT_FALSE(DlgIsEnabled(d, id)) << id;
  };
  DlgHostExpect(163, [&](DlgWindow* d) {
    stopped(d);
    // With the player stopped, even an enabled button must leave the same two controls on and the
    // other four off.
    DlgInputClick(d, 1039);
    stopped(d);
    DlgInputEscape(d);
  });
  EXPECT_EQ(DlgRunModal(163, DlgCDAudioProc, 0), 0);
}

TEST_F(DialogTest, SpotPocketBallsMapsEachBallToItsBoxAndPostsTheSetOnOk) {
  const auto kept = TableBalls;
  // Takes 3, 6, 9, 12 and 15 off the table. Index 0 has no part in this test, so every loop starts
  // at 1.
  for (size_t n = 1; n < 16; ++n) TableBalls[n].state = n % 3 == 0 ? kBallOffTable : 0;
  DlgHostExpect(131, [](DlgWindow* d) {
    // Control numbers do not follow ball numbers (15 is 1045, 12 is 1046, 11 is 1049), so boxes
    // have to be looked up through kDlgBallBoxes.
    EXPECT_EQ(DlgGetText(d, 1049), "Eleven Ball");
    EXPECT_EQ(DlgGetText(d, 1045), "Fifteen Ball");
    EXPECT_EQ(DlgGetText(d, 1046), "Twelve Ball");
    for (size_t n = 1; n < 16; ++n) EXPECT_EQ(DlgIsChecked(d, kDlgBallBoxes[n]), n % 3 != 0) << n;
    DlgInputClick(d, kDlgBallBoxes[12]);  // back on the table
    DlgInputClick(d, kDlgBallBoxes[11]);  // off it
    DlgInputClick(d, IDOK);
  });
  EXPECT_EQ(DlgRunModal(131, DlgSpotPocketBallsProc, 0), 1);
  const std::vector<QueueMessage> posted = harness.Posted();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].message, GM_EDIT_BALLS);
  // The message carries a pointer to one byte per ball, indexed by ball number, and it is read
  // here after the dialog has closed, so the set must outlive it. Ball 12 is now 1, 11 is 0, and
  // untouched 9 stays 0.
  const auto* set = reinterpret_cast<const uint8_t*>(posted[0].l);
  for (size_t n = 1; n < 16; ++n) EXPECT_EQ(set[n], n == 12 || (n % 3 != 0 && n != 11) ? 1 : 0) << n;

  DlgHostExpect(131, [](DlgWindow* d) { DlgInputEscape(d); });
  EXPECT_EQ(DlgRunModal(131, DlgSpotPocketBallsProc, 0), 0);
  // Relies on the earlier Posted() call having taken the first message out of the queue.
  EXPECT_TRUE(harness.Posted().empty());
  TableBalls = kept;
}

TEST_F(DialogTest, VideoStatisticsByBufferModeAndHardware) {
  struct Case {
    uint32_t mode;
    const char* buffering;
    const char* memory;
  };
  // The upper digits choose the buffering text and the lowest bit turns "Video" into "System";
  // mode 0 leaves both texts empty.
  const Case cases[] = {{0x10, "Single", "Video"},          {0x11, "Single", "System"},
                        {0x100, "Double Buffered", "Video"}, {0x101, "Double Buffered", "System"},
                        {0x110, "Triple Buffered", "Video"}, {0, "", ""}};
  const uint32_t keptMode = DDBufferMode;
  const DrvFlagsRecord keptFlags = DrvFlags;
  const uint32_t keptFull = DDSetup.fullScreen;
  const GfxMode keptGfx = Gfx.mode;
  for (const Case& c : cases) {
    DDBufferMode = c.mode;
    DlgHostExpect(160, [&](DlgWindow* d) {
      EXPECT_EQ(DlgGetText(d, 1044), c.buffering) << c.mode;
      EXPECT_EQ(DlgGetText(d, 1047), c.memory) << c.mode;
      DlgInputEnter(d);
    });
    EXPECT_EQ(DlgRunModal(160, DlgVideoStatsProc, 0), 1);
  }
  DDSetup.fullScreen = 1;
  Gfx.mode = {800, 600, 16, 0};
  // Clears every flag first, so that the detected hardware alone decides the Direct3D text.
  DrvFlags = {};
  DrvFlags.hwDetected = 1;
  DlgHostExpect(160, [](DlgWindow* d) {
    EXPECT_EQ(DlgGetText(d, 1046), "Full Screen");
    EXPECT_EQ(DlgGetText(d, 1045), "800x600");
    EXPECT_EQ(DlgGetText(d, 1050), "Not using Direct3D (Incompatible 3D hardware detected.)");
    DlgInputEnter(d);
  });
  DlgRunModal(160, DlgVideoStatsProc, 0);
  // Gfx.mode still says 800x600, now with a refresh rate, but in a window neither may appear: the
  // size comes from the main window.
  Gfx.mode.refreshHz = 75;
  DDSetup.fullScreen = 0;
  DlgHostExpect(160, [](DlgWindow* d) {
    EXPECT_EQ(DlgGetText(d, 1046), "Desktop Window");
    EXPECT_EQ(DlgGetText(d, 1045), "640x480");  // the main window's outer size
    DlgInputEnter(d);
  });
  DlgRunModal(160, DlgVideoStatsProc, 0);
  DDBufferMode = keptMode;
  DrvFlags = keptFlags;
  DDSetup.fullScreen = keptFull;
  Gfx.mode = keptGfx;
}
