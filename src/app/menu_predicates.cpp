#include "app/menu_predicates.h"

#include "app/match_link.h"
#include "app/prefs.h"
#include "app/shell.h"
#include "movie/movie_driver.h"

namespace {

constexpr uint32_t kRuleBallInHandBehindHeadString = 0x04;
constexpr uint32_t kRulePushOutDeclared = 0x10;
constexpr uint16_t kGameRotation = 4;

// The local player's shot is still moving in a remote match: every match command waits for it.
bool RemoteWait(const AppMatchView& m) { return m.playMode == 3 && m.shooter == 0 && m.shotBusy; }

// The computer or the remote player is to shoot.
bool RemoteSideToShoot(const AppMatchView& m) { return (m.playMode == 2 || m.playMode == 3) && m.shooter == 1; }

// 1 in play modes 1 and 4; in play modes 2 and 3 only for the local shooter.
uint32_t ByPlayModeAndShooter(const AppMatchView& m) {
  if (m.playMode == 1 || m.playMode == 4) return 1;
  if (m.playMode == 2 || m.playMode == 3) return m.shooter == 0 ? 1 : 0;
  return 0;
}

bool CallShotAllowed(const AppMatchView& m) { return !RemoteWait(m) && !m.tryShot && !RemoteSideToShoot(m); }

}  // namespace

uint32_t AppCanNewGame() { return AppMatchNow().tryShot ? 0 : 1; }
uint32_t AppCanLoadGame() { return 0; }
uint32_t AppCanSaveGame() { return 0; }
uint32_t AppCanTournamentSetup() { return 0; }
uint32_t AppCanDemo() { return 0; }

uint32_t AppCanQuitMatch() {
  const AppMatchView m = AppMatchNow();
  if (RemoteWait(m) || m.tryShot) return 0;
  if (m.playMode == 1 || m.playMode == 2 || m.playMode == 4) return 1;
  return m.playMode == 3 && m.shooter == 0 ? 1 : 0;
}

uint32_t AppCanChangeTurn() {
  const AppMatchView m = AppMatchNow();
  if (RemoteWait(m)) return 0;
  if (m.playMode == 1) return !m.tryShot && !(m.ruleFlags & kRulePushOutDeclared) ? 1 : 0;
  return ByPlayModeAndShooter(m);
}

uint32_t AppCanKibitzShot() { return 0; }

uint32_t AppCanCallShot() {
  const AppMatchView m = AppMatchNow();
  return CallShotAllowed(m) && m.mustCallShot ? 1 : 0;
}

uint32_t AppCanMiscall() {
  const AppMatchView m = AppMatchNow();
  return CallShotAllowed(m) && m.canMiscall ? 1 : 0;
}

uint32_t AppCanPushOut() {
  const AppMatchView m = AppMatchNow();
  return CallShotAllowed(m) && m.canPushOut ? 1 : 0;
}

uint32_t AppCanCalledSafety() {
  const AppMatchView m = AppMatchNow();
  return CallShotAllowed(m) && m.canCallSafety ? 1 : 0;
}

uint32_t AppCanDrawGame() {
  const AppMatchView m = AppMatchNow();
  if (RemoteWait(m) || m.tournamentActive || m.tryShot) return 0;
  return ByPlayModeAndShooter(m);
}

uint32_t AppCanSpotLowestBall() {
  const AppMatchView m = AppMatchNow();
  if (RemoteWait(m)) return 0;
  if (m.tryShot || m.gameType != kGameRotation || !(m.ruleFlags & kRuleBallInHandBehindHeadString) ||
      !m.lowestBallInKitchen)
    return 0;
  return ByPlayModeAndShooter(m);
}

uint32_t AppCanResignGame() {
  const AppMatchView m = AppMatchNow();
  if (RemoteWait(m)) return 0;
  if (m.playMode == 1) return m.tryShot ? 0 : 1;
  if (m.playMode == 2 || m.playMode == 4) return 1;
  return m.playMode == 3 && m.shooter == 0 ? 1 : 0;
}

uint32_t AppCanSpotPocketBalls() { return AppMatchNow().playMode == 0 ? 1 : 0; }
uint32_t AppCanReturnToVideo() { return 0; }
uint32_t AppCanReturnToGame() { return AppMatchNow().tryShot ? 1 : 0; }
// The movies are played from the install folder's video folder, or a disc found at start-up: the Videos menu
// offers them only when they are there.
uint32_t AppCanPlayVideos() { return AppVideoCDAt(AppShell.videoCDRoot) ? 1 : 0; }
uint32_t AppCanTournamentDrawSheet() { return 0; }
uint32_t AppCanSetAdversaryView() { return PrefCurrentOptions().adversaryView == 2 ? 1 : 0; }
