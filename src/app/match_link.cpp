/*
 * Builds one by-value snapshot of the match, the shot, the movie and the referee's answers, so a
 * menu predicate tests a single copy throughout.
 */
#include "app/match_link.h"

#include "movie/movie_driver.h"
#include "physics/motion.h"
#include "play/play_control.h"
#include "referee/ball_masks.h"
#include "referee/calls.h"
#include "referee/match_state.h"

AppMatchView AppMatchNow() {
  AppMatchView view;
  view.playMode = RefMatch.playMode;
  view.gameType = RefMatch.gameType;
  view.shooter = static_cast<uint32_t>(RefMatch.game.player);
  view.ruleFlags = RefMatch.game.flags;
  view.tournamentActive = RefMatch.tournamentActive;
  view.shotBusy = PhysShotBusy;
  view.tryShot = Movie.tryShot;
  // Play control keeps this as a number; any nonzero value counts as waiting.
  view.remoteTurnWait = PlayControl.remoteTurnWait != 0;
  view.mustCallShot = RefMustCallShot();
  view.canMiscall = RefCanMiscall();
  view.canPushOut = RefCanPushOut();
  view.canCallSafety = RefCanCallSafety();
  view.lowestBallInKitchen = RefLowestBallInKitchen();
  return view;
}

// Raises the flag and returns without waiting for the shot to end.
void AppMatchFinishShotNow() { PlayControl.skipShot = 1; }

void AppMatchEndTournament() { RefMatch.tournamentActive = false; }
