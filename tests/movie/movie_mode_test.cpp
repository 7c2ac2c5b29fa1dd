// The movie mode end to end: a generated technique movie found in the install folder's video folder, played by
// the driver with its sound, and steered by the Video Controller's buttons.
#include "../dialogs/dialog_fixture.h"
#include "app/main_window.h"
#include "app/messages.h"
#include "display/sound.h"
#include "movie/movie_driver.h"
#include "movie/rvf_clock.h"
#include "platform/audio.h"
#include "platform/headless/fake_time.h"
#include "ui/dlg_video_controller.h"

TEST_F(DialogTest, AGeneratedTechniqueMoviePlaysWithSoundAndTheControllerSteersIt) {
  FakeTimeSetMs(1000);
  AppInstallDir = ZANDREL_DATA_DIR;
  AppFindVideoCDIn({"/nonexistent", AppInstallDir / "video"});
  ASSERT_EQ(AudioCreate(&Sound.device), kAudioOk);
  MovieReset();
  RvfClock = RvfClockState{};
  // The controller's buttons reach the driver as the game thread's messages would.
  const auto deliver = [&] {
    for (const QueueMessage& m : harness.Posted())
      if (m.message == GM_VIDEO_COMMAND) MovieCommand(static_cast<uint32_t>(m.w));
  };
  ASSERT_EQ(MovieStart(40153), 1u);
  DlgVideoControllerOpen();
  DlgWindow* controller = DlgVideoController.dialog;
  for (int i = 0; i < 7; ++i) ASSERT_EQ(MovieTick(), 1u);
  EXPECT_EQ(RvfPlayer.frameCounter, 5u);
  EXPECT_NE(RvfClock.buffer, nullptr);  // the movie's sound stream
  EXPECT_GT(RvfClock.write, 0u);

  DlgInputClick(controller, kVideoPauseButton);
  deliver();
  for (int i = 0; i < 3; ++i) MovieTick();
  EXPECT_EQ(RvfPlayer.frameCounter, 5u);
  DlgInputClick(controller, kVideoPauseButton);  // steps two frames
  deliver();
  for (int i = 0; i < 3; ++i) MovieTick();
  EXPECT_EQ(RvfPlayer.frameCounter, 7u);
  DlgInputClick(controller, kVideoPlayButton);  // resumes
  deliver();
  for (int i = 0; i < 3; ++i) MovieTick();
  EXPECT_EQ(RvfPlayer.frameCounter, 10u);
  DlgInputClick(controller, kVideoStopButton);
  deliver();
  for (int i = 0; i < 3; ++i) MovieTick();
  EXPECT_EQ(RvfPlayer.frameCounter, 10u);
  EXPECT_EQ(controller->caption, "Video Controller - Stopped");

  DlgInputEscape(controller);  // closes the controller and ends the movie mode
  deliver();
  int passes = 0;
  while (MovieTick() && ++passes < 10) {
  }
  EXPECT_LT(passes, 10);
  EXPECT_FALSE(Movie.libraryActive);
  EXPECT_EQ(DlgVideoController.dialog, nullptr);
  AudioRelease(Sound.device);
  Sound.device = nullptr;
  AppResumePending = 0;
}
