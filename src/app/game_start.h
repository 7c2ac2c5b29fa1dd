// The game thread's once-per-run work: the display's start-up, the game's start-up with its long-lived
// buffers, scene, player file and options, the logon hand-over, the splash and exit screens, the paint of
// the window, and the tear-down at the end.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "app/shell.h"

inline constexpr uint32_t kGameMsgNoMemory = 58159;
inline constexpr uint32_t kGameMsgNoScene = 101;

// The long-lived buffers and their sizes, in allocation order.
enum GameBuffer : uint8_t {
  kBufKeyframeRing, kBufSceneRead, kBufDrawList, kBufSceneArena, kBufOpponentStack, kBufShotCandidates,
  kBufPocketArena, kGameBufferCount
};
inline constexpr std::array<size_t, kGameBufferCount> kGameBufferSizes = {524288, 65536, 131072, 1048576,
                                                                        786432, 256 * 176, 20479};

struct GameStartState {
  std::array<std::unique_ptr<std::byte[]>, kGameBufferCount> buffers;
  uint8_t autosaveArmed = 0;   // GameAutosaveArmed
  bool displayUp = false;      // the display, renderer, input and sounds are started
  bool logonPending = false;   // a logon dialog has been asked for and not answered
  size_t allocationLimit = SIZE_MAX;  // tests: buffers above this many bytes in all cannot be had
  uint32_t splashShowMs = 3000;
  uint32_t exitScreenMaxMs = 10000;  // the exit screen also ends by itself after this long
  std::atomic<uint32_t> lastChar{0};  // AppLastChar: the last character typed, written by the UI thread
};
extern GameStartState GameStart;

void GameStartReset();

// "Window Rect" against the screen: a rectangle beyond it or larger than it becomes 0, 0, 640, 480.
AppRect GameCheckWindowRect(const AppRect& rect, int32_t screenWidth, int32_t screenHeight);

int32_t GameInitDisplay();  // 0, or an error code
uint32_t GameInit();        // 1, or 0 after the failure was reported
void GameTerm();
// What a start-up that failed had already set up, released: GameTerm does nothing before the game is up.
void GameFreeAfterFailedStart();
uint32_t GameAllocBuffers();
void GameFreeBuffers();
uint32_t GameReloadScene();
void GameShowSplashScreens();
void GameShowExitScreen();
void GamePaint();
void GameAskLogon();
void GameAfterLogon();
