// The sound device: a software mixer offering the buffer model the sound code is written for (a primary buffer
// that sets the output format, static and streaming secondary buffers, duplicates sharing sample data, volume in
// hundredths of a decibel, pan, frequency, lost buffers). The result codes are the values the sound code branches on.
#pragma once

#include <cstdint>

using AudioResult = uint32_t;
inline constexpr AudioResult kAudioOk = 0;
inline constexpr AudioResult kAudioErrAllocated = 0x8878000Au;  // the device is held by another program
inline constexpr AudioResult kAudioErrControlUnavail = 0x8878001Eu;
inline constexpr AudioResult kAudioErrInvalidCall = 0x88780032u;
inline constexpr AudioResult kAudioErrBadFormat = 0x88780064u;
inline constexpr AudioResult kAudioErrNoDriver = 0x88780078u;
inline constexpr AudioResult kAudioErrBufferLost = 0x88780096u;
inline constexpr AudioResult kAudioErrInvalidParam = 0x80070057u;
inline constexpr AudioResult kAudioErrGeneric = 0x80004005u;

// Buffer description flags.
inline constexpr uint32_t kAudioBufferPrimary = 0x1;
inline constexpr uint32_t kAudioBufferStatic = 0x2;
inline constexpr uint32_t kAudioCtrlFrequency = 0x20;
inline constexpr uint32_t kAudioCtrlPan = 0x40;
inline constexpr uint32_t kAudioCtrlVolume = 0x80;

// Buffer status bits.
inline constexpr uint32_t kAudioStatusPlaying = 0x1;
inline constexpr uint32_t kAudioStatusLost = 0x2;
inline constexpr uint32_t kAudioStatusLooping = 0x4;

inline constexpr uint32_t kAudioPlayLooping = 0x1;

// Device capability bits: the primary formats the device can take.
inline constexpr uint32_t kAudioCapsPrimaryMono = 0x1;
inline constexpr uint32_t kAudioCapsPrimaryStereo = 0x2;
inline constexpr uint32_t kAudioCapsPrimary8Bit = 0x4;
inline constexpr uint32_t kAudioCapsPrimary16Bit = 0x8;

inline constexpr uint32_t kAudioCooperativeExclusive = 3;

inline constexpr int32_t kAudioVolumeMin = -10000;  // silence
inline constexpr int32_t kAudioVolumeMax = 0;
inline constexpr int32_t kAudioPanLeft = -10000;
inline constexpr int32_t kAudioPanRight = 10000;
inline constexpr uint32_t kAudioFrequencyOriginal = 0;
inline constexpr uint32_t kAudioFrequencyMin = 100;
inline constexpr uint32_t kAudioFrequencyMax = 100000;

// The rate the mixer runs at, whatever the primary format's rate field says.
inline constexpr uint32_t kAudioMixRate = 22050;

inline constexpr uint16_t kAudioFormatPcm = 1;

// PCM format: 8-bit unsigned or 16-bit signed little-endian samples, 1 or 2 channels interleaved.
struct AudioFormat {
  uint16_t formatTag = kAudioFormatPcm;
  uint16_t channels = 0;
  uint32_t samplesPerSec = 0;
  uint32_t avgBytesPerSec = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
};

// The PCM format of that many channels and bits at the rate, with its block align and bytes per second.
AudioFormat AudioPcmFormat(uint16_t channels, uint16_t bits, uint32_t rate = kAudioMixRate);

// A primary buffer has no size and no format; a secondary one has both.
struct AudioBufferDesc {
  uint32_t flags = 0;
  uint32_t bytes = 0;
  const AudioFormat* format = nullptr;
};

// A locked range: the second part is set when the range wraps past the end of the buffer.
struct AudioLock {
  uint8_t* part1 = nullptr;
  uint32_t bytes1 = 0;
  uint8_t* part2 = nullptr;
  uint32_t bytes2 = 0;
};

struct AudioDevice;
struct AudioBuffer;

// Opens the default output device. Another program holding it gives kAudioErrAllocated.
AudioResult AudioCreate(AudioDevice** device);
// Releases every buffer still made on the device, then closes the device.
void AudioRelease(AudioDevice* device);
// Accepted for the sound code's sake; the device is always ours alone.
AudioResult AudioSetCooperativeLevel(AudioDevice* device, void* window, uint32_t level);
AudioResult AudioGetCaps(AudioDevice* device, uint32_t* capsFlags);

AudioResult AudioCreateBuffer(AudioDevice* device, const AudioBufferDesc& desc, AudioBuffer** buffer);
// A new buffer over the same sample memory, with its own position, play state, volume, pan and frequency.
AudioResult AudioDuplicateBuffer(AudioDevice* device, AudioBuffer* original, AudioBuffer** duplicate);
void AudioBufferRelease(AudioBuffer* buffer);

AudioResult AudioBufferGetStatus(AudioBuffer* buffer, uint32_t* status);
AudioResult AudioBufferGetSize(AudioBuffer* buffer, uint32_t* bytes);
AudioResult AudioBufferGetFormat(AudioBuffer* buffer, AudioFormat* format);
// The primary buffer's format is the output format.
AudioResult AudioBufferSetFormat(AudioBuffer* primary, const AudioFormat& format);

// Plays from the current position. Without looping the buffer stops at its end and its position returns to 0.
// Playing the primary buffer (looping) starts the output; until then nothing is mixed.
AudioResult AudioBufferPlay(AudioBuffer* buffer, uint32_t flags);
AudioResult AudioBufferStop(AudioBuffer* buffer);
AudioResult AudioBufferSetPosition(AudioBuffer* buffer, uint32_t byteOffset);
// The play cursor is the next byte the mixer reads; everything from it on may still be written before it plays.
AudioResult AudioBufferGetPosition(AudioBuffer* buffer, uint32_t* play, uint32_t* write);

// Hundredths of a decibel, kAudioVolumeMin..kAudioVolumeMax; takes effect at once on a playing buffer.
AudioResult AudioBufferSetVolume(AudioBuffer* buffer, int32_t volume);
AudioResult AudioBufferGetVolume(AudioBuffer* buffer, int32_t* volume);
// Positive values attenuate the left channel by that many hundredths of a decibel, negative ones the right.
AudioResult AudioBufferSetPan(AudioBuffer* buffer, int32_t pan);
// Samples per second, or kAudioFrequencyOriginal for the buffer's own rate.
AudioResult AudioBufferSetFrequency(AudioBuffer* buffer, uint32_t frequency);

AudioResult AudioBufferLock(AudioBuffer* buffer, uint32_t offset, uint32_t bytes, AudioLock* lock);
AudioResult AudioBufferUnlock(AudioBuffer* buffer, const AudioLock& lock);
// Makes a lost buffer usable again; its sample data must be written anew.
AudioResult AudioBufferRestore(AudioBuffer* buffer);
