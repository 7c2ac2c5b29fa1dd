/*
 * Answers file, suspend and tournament operations with fixed results, of which only the tournament
 * reset reaches the match layer, and decides whether the program may exit.
 */
#include "app/game_files.h"

#include "app/match_link.h"
#include "app/shell.h"
#include "app/stubs.h"

namespace {
constexpr uint32_t kDialogConfirmExit = 159;
constexpr int32_t kButtonOk = 1;
}  // namespace

uint32_t GameFileLoad(const std::filesystem::path&) { return 0; }
uint32_t GameFileSave(const std::filesystem::path&) { return 0; }
void GameSuspendHook() {}
uint32_t GameResumeHook() { return 0; }
uint32_t GameTournamentResult(uint32_t) { return 0; }
void GameTournamentSetup() {}
void GameTournamentReset() { AppMatchEndTournament(); }

uint32_t AppConfirmExit() {
  SndEventsFlush();
  AppMatchFinishShotNow();
  const AppMatchView m = AppMatchNow();
  // A remote turn wait, or a shot still busy after being finished, refuses the exit without
  // asking.
  if (m.remoteTurnWait || m.shotBusy) return 0;
  return AppAskDialog(kDialogConfirmExit) == kButtonOk ? 1 : 0;
}
