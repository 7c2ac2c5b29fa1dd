// What the shell reads of the match and the shot, gathered in one place. The menu predicates and the exit
// confirmation read it; the two writes below are the only changes the shell makes to that state.
#pragma once

#include <cstdint>

struct AppMatchView {
  uint16_t playMode = 0;  // 0 no referee, 1 two players, 2 against the computer, 3 remote, 4 practice
  uint16_t gameType = 0;
  uint32_t shooter = 0;  // 0 or 1
  uint32_t ruleFlags = 0;
  bool tournamentActive = false;
  bool shotBusy = false;        // a shot is in motion
  bool tryShot = false;         // a movie's trick shot is being tried
  bool remoteTurnWait = false;  // play control waits for the remote player's turn
  // The referee's answers.
  bool mustCallShot = false;
  bool canMiscall = false;
  bool canPushOut = false;
  bool canCallSafety = false;
  bool lowestBallInKitchen = false;
};

// The match, the shot and the referee's answers now. Reads only.
AppMatchView AppMatchNow();
void AppMatchFinishShotNow();      // play control's skipShot flag
void AppMatchEndTournament();      // clears the tournament-active flag
