/*
 * Drives the modeless video controller by clicks and by the calls the movie driver uses. Every
 * action is checked through the GM_VIDEO_COMMAND codes it posts, the caption and enabled buttons,
 * and, on closing, the global dialog pointer and the resume flag.
 */
#include "ui/dlg_video_controller.h"

#include "../dialogs/dialog_fixture.h"
#include "app/main_window.h"
#include "app/messages.h"

namespace {

class VideoControllerTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    AppResumePending = 0;
    AppWindow.videoControllerOpen = true;
    DlgVideoControllerOpen();
    dialog = DlgVideoController.dialog;
    ASSERT_NE(dialog, nullptr);
  }
  void TearDown() override {
    // Tests may have closed the dialog already, so the global pointer decides, not the fixture's
    // own, which keeps its old value after a close.
    if (DlgVideoController.dialog) DlgDestroyModeless(DlgVideoController.dialog);
    DlgVideoController.dialog = nullptr;
    AppResumePending = 0;
    DialogTest::TearDown();
  }
  // Returns the codes in posting order. Reading also empties the queue, so each call sees only
  // what was posted since the last one.
  std::vector<uintptr_t> Codes() {
    std::vector<uintptr_t> codes;
    for (const QueueMessage& m : harness.Posted())
      if (m.message == GM_VIDEO_COMMAND) codes.push_back(m.w);
    return codes;
  }
  DlgWindow* dialog = nullptr;
};

}  // namespace

TEST_F(VideoControllerTest, ButtonsPostTheirCodesAndSetTheCaption) {
  EXPECT_EQ(dialog->caption, "Video Controller - Playing");
  EXPECT_FALSE(DlgIsEnabled(dialog, kVideoTryShotButton));  // until the movie is known to have a position
  DlgInputClick(dialog, kVideoStopButton);
  EXPECT_EQ(dialog->caption, "Video Controller - Stopped");
  EXPECT_FALSE(DlgIsEnabled(dialog, kVideoStopButton));
  DlgInputClick(dialog, kVideoPlayButton);
  EXPECT_EQ(dialog->caption, "Video Controller - Playing");
  EXPECT_TRUE(DlgIsEnabled(dialog, kVideoStopButton));
  DlgInputClick(dialog, kVideoPauseButton);
  EXPECT_EQ(dialog->caption, "Video Controller - Paused");
  DlgInputClick(dialog, kVideoPreviousButton);
  DlgInputClick(dialog, kVideoNextButton);
  // In click order: stop 0, play 1, pause 4, previous 2, next 3. The last two leave the caption as
  // it was.
  EXPECT_EQ(Codes(), (std::vector<uintptr_t>{0, 1, 4, 2, 3}));
  EXPECT_EQ(dialog->caption, "Video Controller - Paused");
}

TEST_F(VideoControllerTest, TheDriverPressesButtonsAndEnablesTryShot) {
  DlgVideoControllerEnableTryShot(true);
  EXPECT_TRUE(DlgIsEnabled(dialog, kVideoTryShotButton));
  DlgVideoControllerPress(kVideoPauseButton);
  EXPECT_EQ(dialog->caption, "Video Controller - Paused");
  DlgVideoControllerPress(IDOK);  // the driver ended the movie: no resume from here
  EXPECT_EQ(Codes(), (std::vector<uintptr_t>{4, 6}));
  EXPECT_EQ(DlgVideoController.dialog, nullptr);
  EXPECT_FALSE(AppWindow.videoControllerOpen);
  EXPECT_EQ(AppResumePending.load(), 0u);
}

TEST_F(VideoControllerTest, EscapeAndTryShotCloseAndResume) {
  DlgInputEscape(dialog);
  EXPECT_EQ(Codes(), (std::vector<uintptr_t>{6}));
  // Escape posts the same 6 as the driver's IDOK, but only a close by the user asks for a resume.
  EXPECT_EQ(AppResumePending.load(), 1u);
  EXPECT_FALSE(dialog->alive);

  // Cleared so that the second close has to set it again. The reopened dialog is a new one with
  // Try Shot disabled, hence the new pointer and the enabling before the click.
  AppResumePending = 0;
  DlgVideoControllerOpen();
  dialog = DlgVideoController.dialog;
  DlgVideoControllerEnableTryShot(true);
  DlgInputClick(dialog, kVideoTryShotButton);
  EXPECT_EQ(Codes(), (std::vector<uintptr_t>{7}));
  EXPECT_EQ(AppResumePending.load(), 1u);
  EXPECT_EQ(DlgVideoController.dialog, nullptr);
}
