#include "app/match_link.h"

#include "play/play_control.h"

AppMatchView AppMatchStandIn;

AppMatchView AppMatchNow() {
  AppMatchView view = AppMatchStandIn;
  view.remoteTurnWait = PlayControl.remoteTurnWait != 0;
  return view;
}

void AppMatchFinishShotNow() { PlayControl.skipShot = 1; }

void AppMatchEndTournament() { AppMatchStandIn.tournamentActive = false; }
