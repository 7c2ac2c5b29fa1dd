// The movie mode of the game thread: plays the technique and trick-shot movies in the game window, one player step
// a main-loop pass, follows the Video Controller's commands and puts the frames and palettes on the screen.
// Game thread only; the UI thread posts GM_PLAY_VIDEO and GM_VIDEO_COMMAND.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <span>

#include "movie/rvf_player.h"

enum class MovieCmd : uint8_t { Play, Next, Pause, Previous, Restart, Resume, TryShot };

inline constexpr int kMovieRunning = 0;
inline constexpr int kMovieFinished = 1;
inline constexpr int kMovieAborted = 2;

// Video Controller codes given to MovieCommand.
inline constexpr uint32_t kVideoStop = 0, kVideoPlay = 1, kVideoPrevious = 2, kVideoNext = 3, kVideoPause = 4,
                          kVideoClose = 6, kVideoTryShot = 7;

struct MovieDriverState {
  int playerState = 0;  // 0 set-up, 1 open, 2 play, 3 shut down
  int status = kMovieRunning;
  int32_t currentId = 0;
  std::span<const int32_t> list;
  int32_t lastIndex = 0;
  int32_t listIndex = 0;  // in the list, or minus the id for a single movie
  bool single = false;
  int32_t lastPlayed = -1;
  MovieCmd command = MovieCmd::Play;
  uint32_t lastButton = 0;
  bool paused = false, firstPause = false;
  uint32_t pauseCount = 0;
  bool stopRequest = false, stopping = false, close = false;
  std::atomic<bool> tryShot{false};  // the menu predicates read it on the UI thread
  bool libraryActive = false;
  std::FILE* file = nullptr;
};
extern MovieDriverState Movie;

// A fresh driver state (the shared flag is an atomic, so the record is made afresh rather than assigned).
void MovieReset();

// 1 when the movie mode starts, 0 for "Return To Game".
uint32_t MovieStart(int32_t id);
// Once per main-loop pass in the movie mode: 1 while it goes on, 0 when it ends.
uint32_t MovieTick();
void MovieCommand(uint32_t code);
void MovieOnActivate(uint32_t active);
void MovieRequestStop();
// At game end: stops a movie still playing.
void MovieTerm();
void MovieEnd();
// One step of the player: kMovieRunning, kMovieFinished or kMovieAborted.
int MoviePlayerStep(int32_t id);

// The player's callbacks.
void MovieDrawFrame(const RvfShownFrame& frame);
void MovieSetPalette(const RvfPalette& table, uint32_t first, uint32_t count);
bool MovieRead(uint8_t* buffer, size_t n);
