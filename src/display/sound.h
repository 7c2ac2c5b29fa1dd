// The sound effects: the audio device, the 22 sound slots, each a sample loaded into one or more buffers so that
// the same effect can sound several times at once, and playing a slot at a volume on its next free buffer.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/audio.h"

inline constexpr int kSoundSlotCount = 22;

struct SoundObject {
  std::span<const uint8_t> data;  // the sample data, inside the WAVE resource
  uint32_t size = 0;
  int32_t count = 0;    // buffers, at least 1
  int32_t current = 0;  // the buffer played last
  std::vector<AudioBuffer*> buffers;  // the first made from the data, the others duplicates of it
};

struct SoundSlotEntry {
  int waveId;
  int buffers;
};

// By slot: rack, four ball-on-ball clicks (soft to hard), cue tip, cushion, six pocket drops (soft to hard), three
// miscues, the low layer of a hard strike, five slate landings.
inline constexpr std::array<SoundSlotEntry, kSoundSlotCount> kSoundSlotTable = {{
    {121, 1}, {112, 6}, {251, 6}, {252, 6}, {114, 6}, {117, 1}, {124, 6}, {265, 2}, {264, 2}, {263, 2}, {262, 2},
    {261, 2}, {260, 2}, {246, 1}, {284, 1}, {285, 1}, {245, 1}, {277, 2}, {279, 2}, {280, 2}, {281, 2}, {282, 2},
}};
inline constexpr std::array<int, kSoundSlotCount> kSoundLoadOrder = {1,  2, 3, 4,  5,  6,  17, 18, 19, 20, 21,
                                                                     7,  8, 9, 10, 11, 12, 13, 14, 15, 16, 0};

struct SoundState {
  AudioDevice* device = nullptr;  // null while sound is off
  AudioBuffer* primary = nullptr;
  // Result of the last device open; the UI thread reads it after start-up to warn about a device in use.
  std::atomic<uint32_t> createResult{kAudioOk};
  int32_t masterVolume = kAudioVolumeMax;  // hundredths of a decibel added to every play
  std::array<std::unique_ptr<SoundObject>, kSoundSlotCount> SoundSlot;
};
extern SoundState Sound;

// Opens the device with a 22050 Hz primary buffer; 1 when open (also when it already was), 0 when it failed.
int DSEnable(void* window);
// Opens the device and loads the 22 slots; 1, or 0 when the device is not open.
int SndLoadSounds();
// Makes a slot's sound object from a WAVE file; null when the file is bad or no buffer could be made.
std::unique_ptr<SoundObject> SndMakeSound(std::span<const uint8_t> wave, int buffers);
// Plays a slot once at volume (hundredths of a decibel, with the master volume added) on its next free buffer.
void SndPlay(int slot, int volume);
// Master volume 0..100: (v - 100) x 25 hundredths of a decibel, and 0 silences.
void SndSetVolume(int master);
void SndEnable(int on);
void SndTerm();

// Splits a RIFF WAVE file into its format and sample data; false when it is not one.
bool SndParseWave(std::span<const uint8_t> bytes, AudioFormat* format, std::span<const uint8_t>* data);
