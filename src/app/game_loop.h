// The game thread: its procedure and its loop. Each pass hands every queued game message to the handler,
// then, once the game is initialised, reads the frame's input, advances the clock, steps play control and
// the shot, and renders when something changed.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

#include "play/mouse.h"

// 1 once the game has been initialised; read by the UI thread too.
extern std::atomic<uint32_t> GameInitialised;

// The default scene file of each kind (8-bit, 16-bit, Direct3D); empty until the game has built them.
extern std::array<std::string, 3> GameDefaultScenePaths;

struct GameLoopState {
  std::atomic<uint32_t> quitRequested{0};  // GameQuitRequested
  uint32_t movieMode = 0;                  // GameMovieMode
  uint32_t playState = 0;                  // PlayState, stepped once per pass
  uint32_t key = 0;                        // GameKey: the frame's key code; mouse buttons as 0x2000..0x4000
  int32_t prevButtons = 0;                 // GamePrevButtons
  bool endOfShotPending = false;
  bool exiting = false;  // GM_EXIT came: a start-up still queued is not run
  std::atomic<uint32_t> timedCallShotOpen{0};  // DlgTimedCallShotOpen: the computer's called shot is shown
  std::atomic<uint32_t> timedCallShotDeadline{0};
  std::atomic<uint32_t> keyRemapListening{0};  // KeyRemapListening
};
extern GameLoopState GameLoop;

void GameLoopReset();

// The thread procedure: tells the main window it runs, loops until GM_QUIT, returns 1.
int GameThread();
void GameMainLoop();
// One pass of the loop; false when it handled no message, drew nothing and ran no shot (the loop then waits
// up to a millisecond for a message). Also false once quitting was asked.
bool GameMainLoopPass();
// Hands every queued message to the handler; the number handled.
uint32_t GamePeekMessages();
void GameReadInput();
// Ends a running attract demonstration: 1 when one was running.
uint32_t GameEndAttractDemo();
