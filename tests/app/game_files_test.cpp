/*
 * Checks that leaving the program is refused while a shot or a remote turn is pending and
 * otherwise follows the answer to dialog 159, and that the game file hooks write nothing. Each
 * case starts with ResetShellWorld, because the checks read global state that an earlier case
 * would leave changed. ScriptedUI answers in the user's place and records the dialogs shown.
 */
#include "app/game_files.h"

#include "display/sound_events.h"
#include "physics/motion.h"

#include "support/scripted_ui.h"
#include "support/shell_world.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(ExitConfirmation, RefusesWhileAShotMovesAndOtherwiseAsks) {
  struct Case {
    bool shotBusy, remoteWait;
    int32_t answer;
    uint32_t result;
    bool asked;
  };
  const Case cases[] = {
      {true, false, 1, 0, false}, {false, true, 1, 0, false}, {true, true, 1, 0, false},
      {false, false, 1, 1, true}, {false, false, 2, 0, true},  // OK exits, Cancel goes on
  };
  for (const Case& c : cases) {
    ResetShellWorld();
    ScriptedUI ui;
    ui.results[159] = c.answer;
    PhysShotBusy = c.shotBusy;
    PlayControl.remoteTurnWait = c.remoteWait;
    EXPECT_EQ(AppConfirmExit(), c.result);
    EXPECT_EQ(SoundEvents.flush, 1u);  // always first: the pending sounds go,
    EXPECT_EQ(PlayControl.skipShot, 1u);     // and a moving shot jumps to its end
    ASSERT_EQ(ui.dialogs.size(), c.asked ? 1u : 0u);
    if (c.asked) {
      EXPECT_EQ(ui.dialogs[0].templateId, 159);
      EXPECT_EQ(AppResumePending, 1u);  // after Cancel the loop resumes the game
    }
  }
}

TEST(ExitConfirmation, ASecondExitAfterTheBallsStopAsks) {
  ResetShellWorld();
  ScriptedUI ui;
  PhysShotBusy = true;
  EXPECT_EQ(AppConfirmExit(), 0u);
  EXPECT_TRUE(ui.dialogs.empty());
  PhysShotBusy = false;  // the skipped shot has ended
  EXPECT_EQ(AppConfirmExit(), 1u);
  EXPECT_EQ(ui.dialogs.size(), 1u);
}

TEST(GameFileHooks, DoNothingAndSaySo) {
  ResetShellWorld();
  TempDir dir;
  EXPECT_EQ(GameFileLoad(dir.path / "game.zdg"), 0u);
  EXPECT_EQ(GameFileSave(dir.path / "game.zdg"), 0u);
  // A path inside the empty folder, so that an autosave that wrote anything would show in the
  // check below.
  AppShell.autosavePath = dir.path / "zd_save.zdx";
  AppAutosave();
  EXPECT_TRUE(std::filesystem::is_empty(dir.path));
  GameSuspendHook();
  EXPECT_EQ(GameResumeHook(), 0u);
  EXPECT_EQ(GameTournamentResult(1), 0u);
  GameTournamentSetup();
  // Raised first, so that the check shows GameTournamentReset lowering it.
  RefMatch.tournamentActive = true;
  GameTournamentReset();
  EXPECT_FALSE(AppMatchNow().tournamentActive);
}

}  // namespace
