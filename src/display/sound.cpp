/*
 * Parses WAVE data, loads it into device buffers by slot and plays the slots. SndLoadSounds opens
 * the device and fills the slots through SndMakeSound; SndPlay then picks a buffer, sets its level
 * and starts it. A null Sound.device is the shared sign that sound is off, and playing, volume
 * changes and shutdown return at once in that case. A SoundObject does not copy its samples: it
 * keeps a span into the caller's data, which must outlive it because a lost buffer is refilled
 * from there.
 */
#include "display/sound.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "physics/trace.h"
#include "resources/waves.h"

SoundState Sound;

namespace {

// Assembles little-endian bytes one by one, so p needs no alignment.
uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

void CloseDevice() {
  AudioBufferRelease(Sound.primary);
  AudioRelease(Sound.device);
  Sound.primary = nullptr;
  Sound.device = nullptr;
}

bool CopySamples(AudioBuffer* buffer, const SoundObject& sound) {
  AudioLock lock;
  if (AudioBufferLock(buffer, 0, sound.size, &lock) != kAudioOk) return false;
  std::memcpy(lock.part1, sound.data.data(), lock.bytes1);
  // A lock may come back in two parts when it wraps round the buffer's end; the second continues
  // where the first stopped.
  if (lock.part2) std::memcpy(lock.part2, sound.data.data() + lock.bytes1, lock.bytes2);
  return AudioBufferUnlock(buffer, lock) == kAudioOk;
}

AudioBuffer* MakeBuffer(const SoundObject& sound, const AudioFormat& format) {
  AudioBufferDesc desc;
  desc.flags = kAudioBufferStatic | kAudioCtrlFrequency | kAudioCtrlPan | kAudioCtrlVolume;
  desc.bytes = sound.size;
  desc.format = &format;
  AudioBuffer* buffer = nullptr;
  if (AudioCreateBuffer(Sound.device, desc, &buffer) != kAudioOk) return nullptr;
  if (!CopySamples(buffer, sound)) {
    AudioBufferRelease(buffer);
    return nullptr;
  }
  return buffer;
}

void FreeSound(std::unique_ptr<SoundObject>& sound) {
  if (!sound) return;
  for (AudioBuffer* buffer : sound->buffers) AudioBufferRelease(buffer);
  sound.reset();
}

bool IsPlaying(AudioBuffer* buffer, uint32_t* status) {
  if (AudioBufferGetStatus(buffer, status) != kAudioOk) *status = 0;  // a failed query counts as not playing
  return (*status & kAudioStatusPlaying) != 0;
}

// The buffer to play next: the last one played when it is free, else the one after it, cut off if it still
// sounds. Null when the effect is skipped.
AudioBuffer* ChooseBuffer(SoundObject& sound) {
  uint32_t status = 0;
  AudioBuffer* buffer = sound.buffers[static_cast<size_t>(sound.current)];
  if (IsPlaying(buffer, &status)) {
    // With a single buffer a repeat is dropped and the sounding one runs on. With six, a busy
    // buffer 5 leads on to buffer 0 through the modulo.
    if (sound.count == 1) return nullptr;
    sound.current = (sound.current + 1) % sound.count;
    buffer = sound.buffers[static_cast<size_t>(sound.current)];
    if (IsPlaying(buffer, &status)) {
      AudioBufferStop(buffer);
      AudioBufferSetPosition(buffer, 0);
    }
  }
  // The status is that of the buffer chosen above. Restoring gives back the memory but not the
  // samples, hence the second copy.
  if (status & kAudioStatusLost) {
    if (AudioBufferRestore(buffer) != kAudioOk || !CopySamples(buffer, sound)) return nullptr;
  }
  return buffer;
}

}  // namespace

bool SndParseWave(std::span<const uint8_t> bytes, AudioFormat* format, std::span<const uint8_t>* data) {
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    return false;
  // The walk ends at the RIFF size, and never runs past the bytes there are.
  const size_t end = std::min<size_t>(bytes.size(), 8 + static_cast<size_t>(ReadU32(bytes.data() + 4)));
  bool haveFormat = false;
  bool haveData = false;
  size_t at = 12;
  while (!(haveFormat && haveData)) {
    if (at + 8 > end) return false;
    const uint8_t* chunk = bytes.data() + at;
    const size_t size = ReadU32(chunk + 4);
    // The check above ensures at + 8 <= end, so this subtraction cannot wrap, and comparing this
    // way avoids adding a huge size to the position.
    if (size > end - at - 8) return false;
    const uint8_t* body = chunk + 8;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (size < 14) return false;
      format->formatTag = ReadU16(body);
      format->channels = ReadU16(body + 2);
      format->samplesPerSec = ReadU32(body + 4);
      format->avgBytesPerSec = ReadU32(body + 8);
      format->blockAlign = ReadU16(body + 12);
      // The 14-byte form of the chunk ends before the sample width, which is then given as 0.
      format->bitsPerSample = size >= 16 ? ReadU16(body + 14) : 0;
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      *data = std::span<const uint8_t>(body, size);
      haveData = true;
    }
    // Chunks are padded to an even length: a size of 5 advances by 8 + 5 + 1 = 14.
    at += 8 + size + (size & 1);
  }
  return true;
}

int DSEnable(void* window) {
  if (Sound.device) {
    DebugTrace(1, "DSEnable, already enabled");
    return 1;
  }
  const AudioResult created = AudioCreate(&Sound.device);
  Sound.createResult = created;
  if (created != kAudioOk) {
    Sound.device = nullptr;
    char code[16];
    std::snprintf(code, sizeof code, "0x%08X", created);
    DebugTrace(1, "DirectSoundCreate FAILED, %s", code);
    return 0;
  }
  const char* failure = nullptr;
  AudioBufferDesc primaryDesc;
  primaryDesc.flags = kAudioBufferPrimary;
  uint32_t caps = 0;
  if (AudioSetCooperativeLevel(Sound.device, window, kAudioCooperativeExclusive) != kAudioOk) {
    failure = "SetCooperativeLevel FAILED";
  } else if (AudioCreateBuffer(Sound.device, primaryDesc, &Sound.primary) != kAudioOk) {
    failure = "CreateSoundBuffer For Primary Buffer FAILED";
  } else if (AudioGetCaps(Sound.device, &caps) != kAudioOk) {
    failure = "Unable to get capabilities of sound system";
  } else {
    const AudioFormat format = AudioPcmFormat((caps & kAudioCapsPrimaryStereo) ? 2 : 1,
                                              (caps & kAudioCapsPrimary16Bit) ? 16 : 8);
    if (AudioBufferSetFormat(Sound.primary, format) != kAudioOk ||
        AudioBufferPlay(Sound.primary, kAudioPlayLooping) != kAudioOk)
      failure = "SetFormat For Primary Buffer FAILED";
  }
  if (failure) {
    DebugTrace(1, "%s", failure);
    // Releases whatever the chain got as far as making and nulls the device, so the other
    // functions see sound as off.
    CloseDevice();
    return 0;
  }
  return 1;
}

std::unique_ptr<SoundObject> SndMakeSound(std::span<const uint8_t> wave, int buffers) {
  AudioFormat format;
  std::span<const uint8_t> data;
  if (!SndParseWave(wave, &format, &data)) return nullptr;
  auto sound = std::make_unique<SoundObject>();
  sound->data = data;
  sound->size = static_cast<uint32_t>(data.size());
  sound->count = std::max(buffers, 1);
  AudioBuffer* first = MakeBuffer(*sound, format);
  if (!first) return nullptr;
  sound->buffers.push_back(first);
  while (static_cast<int>(sound->buffers.size()) < sound->count) {
    AudioBuffer* next = nullptr;
    if (AudioDuplicateBuffer(Sound.device, first, &next) != kAudioOk) next = MakeBuffer(*sound, format);
    if (!next) {
      // SoundObject holds plain pointers, so the buffers made so far must be released explicitly
      // before it is dropped.
      FreeSound(sound);
      return nullptr;
    }
    sound->buffers.push_back(next);
  }
  return sound;
}

int SndLoadSounds() {
  // Our device is not tied to a window.
  DSEnable(nullptr);
  if (!Sound.device) return 0;
  for (int slot : kSoundLoadOrder) {
    const SoundSlotEntry& entry = kSoundSlotTable[static_cast<size_t>(slot)];
    // A wave that cannot be loaded leaves its slot null; the others still load, and SndPlay skips
    // that slot with a trace.
    Sound.SoundSlot[static_cast<size_t>(slot)] = SndMakeSound(ResFindWave(entry.waveId), entry.buffers);
  }
  // Comes last because it sets the level on the buffers that exist at that moment.
  SndSetVolume(100);
  return 1;
}

void SndPlay(int slot, int volume) {
  if (!Sound.device) return;
  SoundObject* sound = slot >= 0 && slot < kSoundSlotCount ? Sound.SoundSlot[static_cast<size_t>(slot)].get() : nullptr;
  if (!sound) {
    DebugTrace(1, "DSP sound NULL");
    return;
  }
  AudioBuffer* buffer = ChooseBuffer(*sound);
  if (!buffer) return;
  // Only the buffer that plays takes the volume, so an earlier instance still sounding keeps its own. Loud
  // impacts can work out above full volume, which the device would refuse: they play at full volume.
  const int32_t requested = std::clamp(volume, kAudioVolumeMin, kAudioVolumeMax);
  // At the lowest master level the result is pinned to the minimum. Otherwise the two add: -500
  // with a master of 60, which is stored as -1000, gives -1500.
  const int32_t level = Sound.masterVolume <= kAudioVolumeMin
                            ? kAudioVolumeMin
                            : std::max(requested + Sound.masterVolume, kAudioVolumeMin);
  if (AudioBufferSetVolume(buffer, level) != kAudioOk) DebugTrace(1, "DSP Set Sound Failed");
  if (AudioBufferPlay(buffer, 0) != kAudioOk) DebugTrace(1, "DSP Play Failed");
}

void SndSetVolume(int master) {
  if (!Sound.device) return;
  const int v = std::clamp(master, 0, 100);
  // A master of 60 gives (60 - 100) x 25 = -1000. Zero is treated apart, since the formula would
  // give -2500, or -25 dB, which is still audible.
  Sound.masterVolume = v == 0 ? kAudioVolumeMin : (v - 100) * 25;
  for (const std::unique_ptr<SoundObject>& sound : Sound.SoundSlot) {
    if (!sound) continue;
    // This writes the master level alone; SndPlay adds the effect's own volume again at its next
    // play.
    for (AudioBuffer* buffer : sound->buffers) AudioBufferSetVolume(buffer, Sound.masterVolume);
  }
}

void SndEnable(int on) { SndSetVolume(on ? 100 : 0); }

void SndTerm() {
  if (!Sound.device) return;
  // Buffers go before the device that made them.
  for (std::unique_ptr<SoundObject>& sound : Sound.SoundSlot) FreeSound(sound);
  CloseDevice();
}
