/*
 * Runs movies as a small state machine: set-up, open, play and shut down, with one MoviePlayerStep
 * for each MovieTick. Playing leads back to open for another movie of the list or a restart, and
 * on to shut down after a stop request. MovieCommand mostly just records what was asked, and
 * RunCommand acts on it in the next play step. The movie player reads the file and delivers
 * palettes and pictures through the three callbacks that SetUp registers. All of it shares the
 * Movie record.
 */
#include "movie/movie_driver.h"

#include <algorithm>
#include <array>
#include <new>

#include "app/game_files.h"
#include "app/game_loop.h"
#include "app/game_messages.h"
#include "app/messages.h"
#include "app/shell.h"
#include "display/cd_audio.h"
#include "display/dd_access.h"
#include "display/dd_setup.h"
#include "display/gfx.h"
#include "display/hud.h"
#include "display/palette.h"
#include "display/sound.h"
#include "movie/movie_table.h"
#include "physics/trace.h"
#include "play/mouse.h"
#include "platform/window_messages.h"

MovieDriverState Movie;

void MovieReset() {
  Movie.~MovieDriverState();
  new (&Movie) MovieDriverState();
}

namespace {

constexpr uint32_t kCdReasonMovie = 2;
constexpr uint32_t kFileFailureDialog = 161;
constexpr int32_t kMovieNoFile = 40013;
constexpr int32_t kMovieOther1 = 101, kMovieOther2 = 102;

void CloseFile() {
  if (Movie.file) std::fclose(Movie.file);
  Movie.file = nullptr;
}

void Shutdown() {
  Movie.libraryActive = false;
  CloseFile();
  RvfShutdown();
}

// Back to the picture and colours of the game.
void RestoreScreen() {
  DDClearSurface(0, 0, 0);
  DDSetPaletteRange(0, 256, GamePalette.data());
}

// Changes Movie only when the id is found, so SetUp can try one list after the other.
bool FindInList(std::span<const int32_t> list, int32_t id) {
  const auto at = std::find(list.begin(), list.end(), id);
  if (at == list.end()) return false;
  Movie.list = list;
  Movie.lastIndex = static_cast<int32_t>(list.size()) - 1;
  Movie.listIndex = static_cast<int32_t>(at - list.begin());
  Movie.single = false;
  return true;
}

int SetUp(int32_t id) {
  Movie.firstPause = false;
  if (id == kMovieReturnToVideo) {
    // Here -1 means that no movie is remembered. It cannot be mistaken for a single movie, whose
    // smallest id, 101, is kept as -101.
    if (Movie.lastPlayed == -1) return kMovieAborted;
    Movie.listIndex = Movie.lastPlayed;
    // Single movies are kept as minus their id, so the list is never read for them.
    Movie.single = Movie.lastPlayed < 0;
  } else if (id == kMovieNoFile || id == kMovieOther1 || id == kMovieOther2) {
    // 40013 gets through here but has no row in the movie table, so Open aborts on it.
    Movie.listIndex = -id;
    Movie.single = true;
  } else if (!FindInList(MovieTrickList(), id) && !FindInList(MovieTechniqueList(), id)) {
    DebugTrace(1, "Invalid Movie ID");
    return kMovieAborted;
  }
  RvfSetReadCallback(MovieRead);
  RvfSetShowFrameCallback(MovieDrawFrame);
  RvfSetPaletteCallback(MovieSetPalette);
  RvfSetScreen(640, 480, false);
  RvfSetSound(Sound.device);
  Movie.command = MovieCmd::Play;
  DDClearSurface(0, 0, 0);
  DDClearSurface(1, 0, 0);
  Movie.stopRequest = false;
  Movie.tryShot = false;
  Movie.libraryActive = true;
  Movie.playerState = 1;
  return kMovieRunning;
}

int Open() {
  // Remembered before the file is opened, so that kMovieReturnToVideo can come back to this movie.
  Movie.lastPlayed = Movie.listIndex;
  const int32_t id = Movie.single ? -Movie.listIndex : Movie.list[static_cast<size_t>(Movie.listIndex)];
  // An id without a file would ask for the CD forever, however often it is put in.
  if (MovieIdToFiles(id) != 0) {
    Shutdown();
    Movie.playerState = 0;
    return kMovieAborted;
  }
  AppPostWindowMessage(WM_USER_VIDEO_ENABLE, MovieEntry.hasPosition, 0);
  while (!(Movie.file = std::fopen(MovieEntry.moviePath.c_str(), "rb"))) {
    // IDOK goes back to the loop condition, which tries the file again; any other answer gives the
    // movie up.
    if (AppAskDialog(kFileFailureDialog) == IDOK) continue;
    Shutdown();
    Movie.playerState = 0;
    return kMovieAborted;
  }
  DebugTrace(1, "movie opened: %s", MovieEntry.moviePath.filename().c_str());
  RvfOpen(-1, -1, 0);  // a bad header shows at the first step
  RvfSetVolume(MovieEntry.volume);
  Movie.paused = false;
  Movie.pauseCount = 0;
  Movie.close = false;
  Movie.playerState = 2;
  return kMovieRunning;
}

void PlayOneFrame() {
  if (Movie.paused) return;
  // A list movie keeps its last picture until the user moves on.
  if (RvfStep() != kRvfFrameDone && Movie.single) {
    RvfStop();
    Movie.stopRequest = true;
  }
}

void RunCommand() {
  switch (Movie.command) {
    case MovieCmd::Resume:
      Movie.paused = false;
      Movie.firstPause = false;
      Movie.pauseCount = 0;
      PlayOneFrame();
      break;
    case MovieCmd::Play: PlayOneFrame(); break;
    case MovieCmd::Next:
    case MovieCmd::Previous:
      if (Movie.single) break;
      // The index may leave the list here, and Play wraps it before the next Open. In the trick
      // list, with lastIndex 57, Next from 57 gives 58 and then 0; Previous from 0 gives -1 and
      // then 57.
      Movie.listIndex += Movie.command == MovieCmd::Next ? 1 : -1;
      RvfStop();
      Movie.close = true;
      break;
    case MovieCmd::Restart:
      // Closing with listIndex unchanged makes Open load the same movie from its beginning.
      RvfStop();
      Movie.close = true;
      break;
    case MovieCmd::Pause:
      if (!Movie.paused) break;
      if (!Movie.firstPause) {
        // A count of 2 ends the command in this same pass. A further Pause starts from 0 and so
        // stays in force for two passes, with one RvfStep in each.
        Movie.pauseCount = 2;
        Movie.firstPause = true;
      } else {
        ++Movie.pauseCount;
        RvfStep();
      }
      RvfPause();
      break;
    case MovieCmd::TryShot:
      RvfStop();
      // Tells MovieTick to load the movie's position file once the player has shut down.
      Movie.tryShot = true;
      Movie.stopRequest = true;
      break;
  }
  // The first Pause holds the picture at once; each further one shows two more frames.
  if (Movie.command != MovieCmd::Pause) {
    Movie.command = MovieCmd::Play;
  } else if (Movie.pauseCount >= 2) {
    Movie.command = MovieCmd::Play;
    Movie.pauseCount = 0;
  }
}

int Play() {
  if (Movie.stopRequest) {
    // StopSteps sets stopping to hold this message back, since there the stop comes from
    // MovieStart, which goes on to another movie or to the game.
    if (!Movie.stopping) AppPostWindowMessage(WM_USER_VIDEO_CLOSE, 0, 0);
    RvfStop();
    Movie.close = true;
  } else {
    RunCommand();
  }
  if (Movie.close) {
    CloseFile();
    if (Movie.stopRequest) {
      Movie.playerState = 3;
    } else {
      if (!Movie.single) {
        if (Movie.listIndex < 0) Movie.listIndex = Movie.lastIndex;
        if (Movie.listIndex > Movie.lastIndex) Movie.listIndex = 0;
      }
      Movie.playerState = 1;
    }
  }
  return kMovieRunning;
}

void StopSteps() {
  // From the play state, the first step closes the file and moves to state 3, and the second shuts
  // the player down and returns it to set-up.
  Movie.stopRequest = true;
  Movie.stopping = true;
  MoviePlayerStep(Movie.currentId);
  MoviePlayerStep(Movie.currentId);
  Movie.stopping = false;
}

}  // namespace

// The id counts only in state 0; the later steps go by listIndex, which Next and Previous may have
// moved since.
int MoviePlayerStep(int32_t id) {
  switch (Movie.playerState) {
    case 0: return SetUp(id);
    case 1: return Open();
    case 2: return Play();
    default:
      Shutdown();
      RvfSetVolume(0);
      Movie.playerState = 0;
      return kMovieFinished;
  }
}

uint32_t MovieStart(int32_t id) {
  // In set-up there is nothing to stop, and stepping would open the previous movie again.
  if (Movie.status != kMovieFinished && Movie.playerState != 0) StopSteps();
  if (id == kMovieReturnToGame) {
    MovieEnd();
    HudDirtyAll();
    return 0;
  }
  // When tryShot is still set, the last movie did not go through MovieEnd and its GameResumeHook,
  // so the game is not suspended a second time.
  if (!Movie.tryShot) GameSuspendHook();
  CDSuspend(kCdReasonMovie);
  Movie.status = kMovieRunning;
  Movie.currentId = id;
  AppEnableMenuBar(1);
  return 1;
}

uint32_t MovieTick() {
  if (Movie.status == kMovieRunning) {
    // The result is acted on in the next call: the pass in which the player finishes still returns
    // 1, and the one after it restores the screen and returns 0.
    Movie.status = MoviePlayerStep(Movie.currentId);
    return 1;
  }
  RestoreScreen();
  if (Movie.status == kMovieFinished) {
    AppEnableMenuBar(0);
    if (Movie.tryShot) {
      // MovieEntry still describes the movie opened last. MovieEnd is left out on this path, which
      // keeps lastPlayed, so the user can return to the video after trying the shot.
      AppPostPathMessage(GM_LOAD_FILE, 0, MovieEntry.positionPath);
      AppPostWindowMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    } else {
      MovieEnd();
      HudDirtyAll();
    }
    MouseFlush();
    return 0;
  }
  if (GameInitialised) GameResumeHook();
  AppEnableMenuBar(0);
  CDResume(kCdReasonMovie);
  // An aborted movie is recorded as finished, so the next MovieStart does not try to stop it.
  Movie.status = kMovieFinished;
  AppPostWindowMessage(WM_USER_VIDEO_CLOSE, 0, 0);
  return 0;
}

void MovieEnd() {
  if (GameInitialised) {
    GameResumeHook();
    AppPostGameMessage(GM_LOAD_FILE, 1, 0);
  }
  Movie.tryShot = false;
  CDResume(kCdReasonMovie);
  // From here on kMovieReturnToVideo aborts in SetUp until another movie has been opened.
  Movie.lastPlayed = -1;
}

void MovieCommand(uint32_t code) {
  DebugTrace(1, "video command %u", code);
  switch (code) {
    case kVideoStop:
    case kVideoPause:
      Movie.command = MovieCmd::Pause;
      Movie.paused = true;
      break;
    case kVideoPlay:
      // Play resumes only when Pause was the command just before it. After Stop, which holds the
      // picture in the same way, or after another Play, the movie starts again from the beginning.
      if (Movie.lastButton == kVideoPause) {
        Movie.command = MovieCmd::Resume;
        Movie.paused = false;
      } else {
        Movie.command = MovieCmd::Restart;
      }
      break;
    case kVideoPrevious: Movie.command = MovieCmd::Previous; break;
    case kVideoNext: Movie.command = MovieCmd::Next; break;
    case kVideoClose: Movie.stopRequest = true; break;
    case kVideoTryShot: Movie.command = MovieCmd::TryShot; break;
    default: break;
  }
  Movie.lastButton = code;
}

void MovieOnActivate(uint32_t active) {
  if (!active) AppPostWindowMessage(WM_USER_VIDEO_PAUSE, 0, 0);
}

void MovieRequestStop() { Movie.stopRequest = true; }

void MovieTerm() {
  if (!Movie.libraryActive) return;
  // Takes the same two steps as StopSteps but leaves stopping unset, so the close message is
  // posted.
  Movie.stopRequest = true;
  MoviePlayerStep(Movie.currentId);
  MoviePlayerStep(Movie.currentId);
}

void MovieDrawFrame(const RvfShownFrame& frame) {
  // The whole frame, centred: a partial region then lands at its place inside the frame, and a flipped back
  // buffer never keeps an older picture around it.
  const int32_t width = static_cast<int32_t>(frame.frameWidth), height = static_cast<int32_t>(frame.frameHeight);
  // A 320 wide frame in a 640 wide view starts at 160; a frame wider than the view starts at 0.
  const int32_t x = std::max(0, (Gfx.drawRect.width - width) / 2);
  const int32_t y = std::max(0, (Gfx.drawRect.height - height) / 2);
  if (!GfxGetSurface(1, 0)) return;
  GfxDrawIndexed(DDSetup.surfaceDesc, x, y, frame.pixels, static_cast<int32_t>(frame.pitch), width, height,
                 ColorLookup.data());
  GfxReleaseSurface();
  // The frame's rectangle is copied to the screen: a present would copy only the 3D view's.
  const GfxRect shown{static_cast<int16_t>(x), static_cast<int16_t>(y),
                      static_cast<int16_t>(std::min<int32_t>(height, Gfx.drawRect.height - y)),
                      static_cast<int16_t>(std::min<int32_t>(width, Gfx.drawRect.width - x))};
  if (shown.width > 0 && shown.height > 0) DDCopyBackToFront(&shown);
}

void MovieSetPalette(const RvfPalette& table, uint32_t first, uint32_t count) {
  if (first >= 256) return;
  // The subtraction cannot wrap, because first is known to be below 256.
  count = std::min(count, 256 - first);
  if (count == 0) return;
  std::array<RgbTriplet, 256> rgb;
  // Widens 6 bits to 8 by repeating the top bits at the bottom, so that full brightness stays
  // full: 63 gives 252 | 3 = 255, and 32 gives 128 | 2 = 130.
  const auto eight = [](uint8_t v) { return static_cast<uint8_t>(v * 4 | v >> 4); };
  for (uint32_t i = first; i < first + count; ++i)
    rgb[i] = {eight(table[3 * i]), eight(table[3 * i + 1]), eight(table[3 * i + 2])};
  DDSetPaletteRange(static_cast<int>(first), static_cast<int>(count), &rgb[first]);
}

// A short read counts as a failure, as does a read with no file open.
bool MovieRead(uint8_t* buffer, size_t n) { return Movie.file && std::fread(buffer, 1, n, Movie.file) == n; }
