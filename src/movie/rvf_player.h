// The RVF player: reads a movie chunk by chunk through a read callback, runs its opcodes, decodes its pictures
// into two frame buffers of its own and hands palettes and finished frames to callbacks. One movie at a time;
// game thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "movie/rvf_decode.h"
#include "movie/rvf_file.h"
#include "platform/audio.h"

// RvfStatus.
inline constexpr int kRvfFrameDone = 0;
inline constexpr int kRvfEnd = -1;
inline constexpr int kRvfReadFailed = -2;
inline constexpr int kRvfTimerFailed = -3;
inline constexpr int kRvfSoundFailed = -4;
inline constexpr int kRvfFrameBuffersFailed = -5;
inline constexpr int kRvfFrameTooLarge = -6;
inline constexpr int kRvfBadData = -8;
inline constexpr int kRvfNotOpen = -10;

struct RvfShownFrame {
  const uint8_t* pixels;  // palette indices, pitch bytes a row
  uint32_t pitch;
  uint32_t frameWidth, frameHeight;
  uint32_t regionX, regionY, regionWidth, regionHeight;  // the decoded part, in pixels
  int32_t x, y;                                          // where the frame goes on the screen
};

// Reads exactly n bytes; false when it could not.
using RvfReadFn = std::function<bool(uint8_t* buffer, size_t n)>;
using RvfShowFn = std::function<void(const RvfShownFrame& frame)>;
// The whole 256-entry table of 6-bit components, and the entries that changed.
using RvfPaletteFn = std::function<void(const RvfPalette& table, uint32_t first, uint32_t count)>;

struct RvfPlayerState {
  RvfReadFn read;
  RvfShowFn show;
  RvfPaletteFn palette;
  uint32_t screenWidth = 640, screenHeight = 480;
  bool trueColourAllowed = false;

  int32_t x = -1, y = -1;
  uint32_t trackBit = 1;
  std::vector<uint8_t> chunk;  // body, then the next chunk's header
  uint32_t bodyLength = 0;
  uint16_t pendingLength = 0;
  size_t pos = 0;
  bool open = false;

  RvfFrames frames;
  RvfRegion decoded;  // in pixels
  RvfBytes changeMap, codeMap;
  RvfPalette table{}, black{};
  uint32_t frameCounter = 0, skippedCounter = 0;
};
extern RvfPlayerState RvfPlayer;

void RvfSetReadCallback(RvfReadFn read);
void RvfSetShowFrameCallback(RvfShowFn show);
void RvfSetPaletteCallback(RvfPaletteFn palette);
void RvfSetScreen(uint32_t width, uint32_t height, bool trueColourAllowed);
// The device the movie's sound goes to; null: the movie plays silent, paced by its clock alone.
void RvfSetSound(AudioDevice* device);
void RvfSetVolume(int32_t volume);

// x or y negative: centred. 0, kRvfBadData for a bad header, kRvfReadFailed when the first chunk cannot be read.
int RvfOpen(int32_t x, int32_t y, uint32_t track);
// Runs opcodes to the next shown frame (0), the end (-1) or an error, which stops the movie.
int RvfStep();
void RvfPause();
void RvfStop();
void RvfShutdown();
