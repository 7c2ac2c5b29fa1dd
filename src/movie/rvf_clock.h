// The movie's frame clock and sound stream: frames paced by a microsecond clock, and the movie's sound written
// ahead into one looping streaming buffer, kept in step with the pictures once per frame. Game thread only;
// reached through the player's opcodes, pause and stop.
#pragma once

#include <array>
#include <cstdint>

#include "platform/audio.h"

inline constexpr int kRvfRingEntries = 60;
// A longer frame period than this is refused: the movie would hold the game thread for it.
inline constexpr uint32_t kRvfMaxPeriodUs = 1000000;
// A sound buffer length above this is refused.
inline constexpr uint32_t kRvfMaxAudioLength = 1u << 22;

struct RvfClockState {
  // Clock.
  uint32_t timerActive = 0;
  int32_t period = 0;        // microseconds
  uint32_t deadline = 0;     // kept negated: passed when now + deadline is not negative as an i32
  uint32_t late = 0;         // the current frame is too late to show
  uint32_t skippedLast = 0;  // the show-frame opcode dropped the last frame
  void (*pump)() = nullptr;  // run between the bounded sleeps of every wait, so the thread keeps serving

  // Sound.
  AudioDevice* device = nullptr;  // none: the movie plays silent
  AudioBuffer* buffer = nullptr;
  uint32_t size = 0;
  uint32_t write = 0;  // W
  bool stereo = false, sixteenBit = false, compressed = false;
  std::array<uint32_t, kRvfRingEntries> ring{};
  uint32_t ringRead = 0, ringWrite = 0;
  uint32_t lastLength = 0;
  int32_t volume = 0, pan = 0;
  uint32_t pausedSound = 0;
};
extern RvfClockState RvfClock;

// The compressed-sound steps.
extern const std::array<int16_t, 256> RvfDeltaTable;

// Microseconds from the millisecond clock, modulo 2^32.
uint32_t RvfNowUs();

// 0 when the period is refused (above kRvfMaxPeriodUs), else 1.
int RvfTimerCreate(uint32_t rate, uint32_t subdivision);
void RvfTimerStart(int32_t offset);
int RvfTimerWait();
void RvfTimerSettle();
int32_t RvfTimerWaitLate(int32_t offset);
void RvfTimerOff();

// 1 on success (also without a device), 0 when the buffer cannot be made or the format is refused.
int RvfAudioInit(uint32_t length, bool stereo, uint32_t rate, bool sixteenBit, bool compressed);
void RvfAudioStop();
void RvfAudioRelease();
// source: the opcode's sound bytes (at least RvfAudioSourceBytes(n)), or null for silence; n output bytes.
void RvfAudioData(const uint8_t* source, uint32_t n);
// The sound bytes an audio-data opcode of n output bytes carries in the current format.
uint32_t RvfAudioSourceBytes(uint32_t n);
void RvfAudioSync();
