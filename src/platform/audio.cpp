/*
 * Keeps the sound buffers of a device and mixes the playing ones into the byte format of the
 * output. The game's calls mostly just change a buffer's state under the device lock; AudioMix
 * takes the same lock, advances the positions and ends the sounds that have run out. Voices are
 * mixed only while the primary buffer plays, and otherwise the output gets silence. The device
 * owns its buffers, so a pointer handed to the caller is good until that buffer or the device is
 * released.
 */
#include "platform/audio.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio_output.h"

// The primary buffer has no data, so code that reads data must turn it away first. Its playing
// flag also stays false, because its state is the device's running flag, and that keeps it out of
// MixVoice.
struct AudioBuffer {
  AudioDevice* device = nullptr;
  uint32_t flags = 0;
  AudioFormat format;
  std::shared_ptr<std::vector<uint8_t>> data;  // shared with duplicates
  uint32_t frames = 0;
  uint64_t position = 0;  // in frames, 32.32 fixed point, so resampling keeps its fraction
  bool playing = false;
  bool looping = false;
  // Set by AudioLoseBuffers and cleared by AudioBufferRestore; until then the buffer can be
  // neither played nor locked.
  bool lost = false;
  int32_t volume = kAudioVolumeMax;
  int32_t pan = 0;
  uint32_t frequency = kAudioFrequencyOriginal;
  // Cached results of UpdateGains, which has to run after each change of volume or pan, since the
  // mixer reads only these.
  float gain = 1.0f;  // from the volume; the left and right gains add the pan
  float gainLeft = 1.0f;
  float gainRight = 1.0f;
};

struct AudioDevice {
  // Guards everything below: the game thread changes buffers while the output mixes.
  std::mutex lock;
  AudioOutput* output = nullptr;
  AudioFormat format;  // the primary buffer's format, in which the output is written
  AudioBuffer* primary = nullptr;
  bool running = false;  // the primary buffer plays
  std::vector<std::unique_ptr<AudioBuffer>> buffers;
  // Kept between passes so that its memory is reused; each pass overwrites the contents.
  std::vector<float> mixScratch;
};

namespace {

// The block size must agree with the other fields, for example 2 channels * 16 bits / 8 = 4,
// because the mixer uses it to find frames.
bool ValidPcm(const AudioFormat& f) {
  return f.formatTag == kAudioFormatPcm && (f.channels == 1 || f.channels == 2) &&
         (f.bitsPerSample == 8 || f.bitsPerSample == 16) && f.samplesPerSec >= kAudioFrequencyMin &&
         f.samplesPerSec <= kAudioFrequencyMax && f.blockAlign == f.channels * f.bitsPerSample / 8;
}

// 8-bit PCM is unsigned with its middle at 0x80, while 16-bit PCM is signed around 0.
uint8_t SilenceByte(const AudioFormat& f) { return f.bitsPerSample == 8 ? 0x80 : 0x00; }

// The unit is a hundredth of a decibel: -2000 gives 0.1 and -600 about 0.5. The minimum gives
// exact silence, not just a very small gain.
float DecibelGain(int32_t hundredths) {
  return hundredths <= kAudioVolumeMin ? 0.0f : static_cast<float>(std::pow(10.0, hundredths / 2000.0));
}

// Pan only ever weakens the side it moves away from: a pan of 600 leaves the right gain alone and
// cuts the left to about half.
void UpdateGains(AudioBuffer& b) {
  b.gain = DecibelGain(b.volume);
  b.gainLeft = b.gain * DecibelGain(b.pan > 0 ? -b.pan : 0);
  b.gainRight = b.gain * DecibelGain(b.pan < 0 ? b.pan : 0);
}

bool IsPrimary(const AudioBuffer& b) { return (b.flags & kAudioBufferPrimary) != 0; }

// Both widths come back on the 16-bit scale, so voices of either kind can be added: the 8-bit
// value 0xC0 gives (192 - 128) * 256 = 16384, as do the 16-bit bytes 00 40.
float SampleAt(const AudioBuffer& b, const uint8_t* data, uint32_t frame, uint32_t channel) {
  if (b.format.bitsPerSample == 8) return (static_cast<float>(data[frame * b.format.blockAlign + channel]) - 128.0f) * 256.0f;
  const uint8_t* p = data + frame * b.format.blockAlign + channel * 2;
  return static_cast<float>(static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8))));
}

// Adds frames of one voice into acc (interleaved in the output's channel count), linearly resampled.
void MixVoice(AudioBuffer& b, float* acc, uint32_t frames, uint32_t outChannels) {
  const uint8_t* data = b.data->data();
  const uint32_t rate = b.frequency != kAudioFrequencyOriginal ? b.frequency : b.format.samplesPerSec;
  // Source frames per output frame in 32.32 fixed point; a voice at half the mix rate steps by
  // 0x80000000, half a frame. The rate is widened first because the shift needs 64 bits.
  const uint64_t step = (static_cast<uint64_t>(rate) << 32) / kAudioMixRate;
  const uint64_t end = static_cast<uint64_t>(b.frames) << 32;
  // A mono voice feeds both sides from its single channel.
  const uint32_t rightChannel = b.format.channels == 2 ? 1 : 0;
  for (uint32_t i = 0; i < frames; ++i) {
    const uint32_t f0 = static_cast<uint32_t>(b.position >> 32);
    // The last frame has no successor: a looping voice blends into frame 0, while a single play
    // holds the last frame.
    const uint32_t f1 = f0 + 1 < b.frames ? f0 + 1 : (b.looping ? 0 : f0);
    const float t = static_cast<float>(b.position & 0xFFFFFFFFu) / 4294967296.0f;
    const float left = SampleAt(b, data, f0, 0) + t * (SampleAt(b, data, f1, 0) - SampleAt(b, data, f0, 0));
    const float right = SampleAt(b, data, f0, rightChannel) +
                        t * (SampleAt(b, data, f1, rightChannel) - SampleAt(b, data, f0, rightChannel));
    if (outChannels == 2) {
      acc[2 * i] += left * b.gainLeft;
      acc[2 * i + 1] += right * b.gainRight;
    } else {
      // Mono output averages the two sides and uses the gain without pan, so pan has no effect
      // here.
      acc[i] += 0.5f * (left + right) * b.gain;
    }
    b.position += step;
    if (b.position >= end) {
      if (b.looping) {
        // The remainder is kept, so the loop's pitch and length do not drift: in a buffer of 100
        // frames, position 100.25 becomes 0.25.
        b.position %= end;
      } else {
        // Played to its end: the next play starts from the beginning.
        b.playing = false;
        // AudioBufferPlay does not rewind, so a position left at the end would make the next play
        // read past the data.
        b.position = 0;
        return;
      }
    }
  }
}

void WriteOutput(const AudioFormat& f, const std::vector<float>& acc, uint8_t* out) {
  for (size_t i = 0; i < acc.size(); ++i) {
    // The voices are summed as floats and may exceed the 16-bit range; clamping the sum once here
    // keeps loud passages from wrapping round to the opposite sign.
    const long s = std::clamp(std::lround(acc[i]), -32768L, 32767L);
    if (f.bitsPerSample == 8) {
      // Maps -32768 to 0, 0 to 128 and 32767 to 255.
      out[i] = static_cast<uint8_t>((s >> 8) + 128);
    } else {
      out[2 * i] = static_cast<uint8_t>(s & 0xFF);
      out[2 * i + 1] = static_cast<uint8_t>((s >> 8) & 0xFF);
    }
  }
}

// The caller must hold the device lock. Growing the list moves only the owning pointers, so the
// returned address stays valid.
AudioBuffer* AddBuffer(AudioDevice* device, std::unique_ptr<AudioBuffer> buffer) {
  buffer->device = device;
  AudioBuffer* raw = buffer.get();
  device->buffers.push_back(std::move(buffer));
  return raw;
}

}  // namespace

// For 2 channels, 16 bits and 44100 Hz the block is 4 bytes and the average 176400 bytes per
// second.
AudioFormat AudioPcmFormat(uint16_t channels, uint16_t bits, uint32_t rate) {
  AudioFormat f;
  f.channels = channels;
  f.bitsPerSample = bits;
  f.samplesPerSec = rate;
  f.blockAlign = static_cast<uint16_t>(channels * bits / 8);
  f.avgBytesPerSec = f.blockAlign * rate;
  return f;
}

// If the output cannot be opened, the new device is freed and the caller's pointer is left as it
// was.
AudioResult AudioCreate(AudioDevice** device) {
  auto made = std::make_unique<AudioDevice>();
  made->format = AudioPcmFormat(2, 16);
  const AudioResult rc = AudioOutputOpen(made.get(), &made->output);
  if (rc != kAudioOk) return rc;
  *device = made.release();
  return kAudioOk;
}

void AudioRelease(AudioDevice* device) {
  if (!device) return;
  // The output was given the device when it was opened, so it is closed before the device and all
  // its buffers are deleted.
  AudioOutputClose(device->output);
  delete device;
}

AudioResult AudioSetCooperativeLevel(AudioDevice* device, void* /*window*/, uint32_t /*level*/) {
  return device ? kAudioOk : kAudioErrInvalidParam;
}

AudioResult AudioGetCaps(AudioDevice* device, uint32_t* capsFlags) {
  if (!device || !capsFlags) return kAudioErrInvalidParam;
  *capsFlags = AudioOutputCaps(device->output);
  return kAudioOk;
}

AudioResult AudioCreateBuffer(AudioDevice* device, const AudioBufferDesc& desc, AudioBuffer** buffer) {
  if (!device || !buffer) return kAudioErrInvalidParam;
  if (const AudioResult fault = AudioOutputFault(AudioFault::CreateBuffer); fault != kAudioOk) return fault;
  auto made = std::make_unique<AudioBuffer>();
  made->flags = desc.flags;
  std::lock_guard guard(device->lock);
  // A device has at most one primary buffer, and it takes its format from the device, so a size or
  // format in the description is refused.
  if (desc.flags & kAudioBufferPrimary) {
    if (desc.bytes != 0 || desc.format || device->primary) return kAudioErrInvalidParam;
    made->format = device->format;
    device->primary = *buffer = AddBuffer(device, std::move(made));
    return kAudioOk;
  }
  if (!desc.format) return kAudioErrInvalidParam;
  if (!ValidPcm(*desc.format)) return kAudioErrBadFormat;
  // This leaves at least one whole frame, so the loop length that MixVoice divides by is not zero.
  if (desc.bytes < 4 || desc.bytes > 0x0FFFFFFFu || desc.bytes < desc.format->blockAlign) return kAudioErrInvalidParam;
  made->format = *desc.format;
  // New buffers start silent, so playing one before it is filled makes no noise.
  made->data = std::make_shared<std::vector<uint8_t>>(desc.bytes, SilenceByte(*desc.format));
  made->frames = desc.bytes / desc.format->blockAlign;
  *buffer = AddBuffer(device, std::move(made));
  return kAudioOk;
}

AudioResult AudioDuplicateBuffer(AudioDevice* device, AudioBuffer* original, AudioBuffer** duplicate) {
  if (!device || !original || !duplicate || original->device != device) return kAudioErrInvalidParam;
  if (IsPrimary(*original)) return kAudioErrInvalidCall;
  if (const AudioResult fault = AudioOutputFault(AudioFault::Duplicate); fault != kAudioOk) return fault;
  std::lock_guard guard(device->lock);
  // The copy shares the sample bytes, so a write through either buffer is heard in both. Volume,
  // pan, frequency and the lost flag are copied as they stand but are separate from then on.
  auto made = std::make_unique<AudioBuffer>(*original);
  made->position = 0;
  made->playing = made->looping = false;
  *duplicate = AddBuffer(device, std::move(made));
  return kAudioOk;
}

// Releasing the primary also stops the mixing. Sample bytes shared with duplicates live on until
// the last buffer using them goes.
void AudioBufferRelease(AudioBuffer* buffer) {
  if (!buffer) return;
  // Read before the erase below destroys the buffer; the guard then still has a live device to
  // unlock.
  AudioDevice* device = buffer->device;
  std::lock_guard guard(device->lock);
  if (device->primary == buffer) {
    device->primary = nullptr;
    device->running = false;
  }
  std::erase_if(device->buffers, [buffer](const std::unique_ptr<AudioBuffer>& b) { return b.get() == buffer; });
}

AudioResult AudioBufferGetStatus(AudioBuffer* buffer, uint32_t* status) {
  if (!buffer || !status) return kAudioErrInvalidParam;
  if (const AudioResult fault = AudioOutputFault(AudioFault::GetStatus); fault != kAudioOk) return fault;
  std::lock_guard guard(buffer->device->lock);
  const bool playing = IsPrimary(*buffer) ? buffer->device->running : buffer->playing;
  *status = (playing ? kAudioStatusPlaying : 0) | (playing && buffer->looping ? kAudioStatusLooping : 0) |
            (buffer->lost ? kAudioStatusLost : 0);
  return kAudioOk;
}

AudioResult AudioBufferGetSize(AudioBuffer* buffer, uint32_t* bytes) {
  if (!buffer || !bytes) return kAudioErrInvalidParam;
  std::lock_guard guard(buffer->device->lock);
  *bytes = buffer->data ? static_cast<uint32_t>(buffer->data->size()) : 0;
  return kAudioOk;
}

AudioResult AudioBufferGetFormat(AudioBuffer* buffer, AudioFormat* format) {
  if (!buffer || !format) return kAudioErrInvalidParam;
  std::lock_guard guard(buffer->device->lock);
  *format = IsPrimary(*buffer) ? buffer->device->format : buffer->format;
  return kAudioOk;
}

AudioResult AudioBufferSetFormat(AudioBuffer* primary, const AudioFormat& format) {
  if (!primary) return kAudioErrInvalidParam;
  if (!IsPrimary(*primary)) return kAudioErrInvalidCall;
  if (!ValidPcm(format)) return kAudioErrBadFormat;
  AudioDevice* device = primary->device;
  // The mixer always runs at its own rate; the rest of the format decides what it writes.
  AudioFormat output = AudioPcmFormat(format.channels, format.bitsPerSample);
  if (const AudioResult rc = AudioOutputSetFormat(device->output, output); rc != kAudioOk) return rc;
  bool running;
  {
    // The lock covers only the stored format and flag, not the calls into the output. It is not
    // recursive and AudioMix takes it too, so an output call that waited for a mix pass while it
    // was held would never return.
    std::lock_guard guard(device->lock);
    device->format = primary->format = output;
    running = device->running;
  }
  if (running) AudioOutputStart(device->output);
  return kAudioOk;
}

// The primary must be played looping, and it switches the whole mix on. Any other buffer goes on
// from its current position, so replaying a stopped sound from the start needs
// AudioBufferSetPosition first; on a playing buffer only the looping flag can change.
AudioResult AudioBufferPlay(AudioBuffer* buffer, uint32_t flags) {
  if (!buffer) return kAudioErrInvalidParam;
  AudioDevice* device = buffer->device;
  if (IsPrimary(*buffer)) {
    if (!(flags & kAudioPlayLooping)) return kAudioErrInvalidParam;
    {
      std::lock_guard guard(device->lock);
      device->running = true;
    }
    AudioOutputStart(device->output);
    return kAudioOk;
  }
  if (const AudioResult fault = AudioOutputFault(AudioFault::Play); fault != kAudioOk) return fault;
  std::lock_guard guard(device->lock);
  if (buffer->lost) return kAudioErrBufferLost;
  buffer->playing = true;
  buffer->looping = (flags & kAudioPlayLooping) != 0;
  return kAudioOk;
}

// The position is kept. Stopping the primary freezes the other voices where they are, and they go
// on when it plays again.
AudioResult AudioBufferStop(AudioBuffer* buffer) {
  if (!buffer) return kAudioErrInvalidParam;
  std::lock_guard guard(buffer->device->lock);
  if (IsPrimary(*buffer))
    buffer->device->running = false;
  else
    buffer->playing = false;
  return kAudioOk;
}

AudioResult AudioBufferSetPosition(AudioBuffer* buffer, uint32_t byteOffset) {
  if (!buffer) return kAudioErrInvalidParam;
  if (IsPrimary(*buffer)) return kAudioErrInvalidCall;
  std::lock_guard guard(buffer->device->lock);
  if (byteOffset >= buffer->data->size()) return kAudioErrInvalidParam;
  // Rounds down to a whole frame and clears the fraction: byte 10 with 4-byte frames gives frame
  // 2.
  buffer->position = static_cast<uint64_t>(byteOffset / buffer->format.blockAlign) << 32;
  return kAudioOk;
}

// Play and write positions are the same here, and the fraction is dropped, so the result is a
// multiple of the block size.
AudioResult AudioBufferGetPosition(AudioBuffer* buffer, uint32_t* play, uint32_t* write) {
  if (!buffer || !play || !write) return kAudioErrInvalidParam;
  if (IsPrimary(*buffer)) return kAudioErrInvalidCall;
  std::lock_guard guard(buffer->device->lock);
  *play = *write = static_cast<uint32_t>(buffer->position >> 32) * buffer->format.blockAlign;
  return kAudioOk;
}

AudioResult AudioBufferSetVolume(AudioBuffer* buffer, int32_t volume) {
  if (!buffer) return kAudioErrInvalidParam;
  // Controls are chosen by the flags at creation; without the matching flag the call is refused.
  // Values out of range are refused too, not clamped.
  if (!(buffer->flags & kAudioCtrlVolume)) return kAudioErrControlUnavail;
  if (volume < kAudioVolumeMin || volume > kAudioVolumeMax) return kAudioErrInvalidParam;
  if (const AudioResult fault = AudioOutputFault(AudioFault::SetVolume); fault != kAudioOk) return fault;
  std::lock_guard guard(buffer->device->lock);
  buffer->volume = volume;
  UpdateGains(*buffer);
  return kAudioOk;
}

AudioResult AudioBufferGetVolume(AudioBuffer* buffer, int32_t* volume) {
  if (!buffer || !volume) return kAudioErrInvalidParam;
  if (!(buffer->flags & kAudioCtrlVolume)) return kAudioErrControlUnavail;
  std::lock_guard guard(buffer->device->lock);
  *volume = buffer->volume;
  return kAudioOk;
}

AudioResult AudioBufferSetPan(AudioBuffer* buffer, int32_t pan) {
  if (!buffer) return kAudioErrInvalidParam;
  if (!(buffer->flags & kAudioCtrlPan)) return kAudioErrControlUnavail;
  if (pan < kAudioPanLeft || pan > kAudioPanRight) return kAudioErrInvalidParam;
  std::lock_guard guard(buffer->device->lock);
  buffer->pan = pan;
  UpdateGains(*buffer);
  return kAudioOk;
}

AudioResult AudioBufferSetFrequency(AudioBuffer* buffer, uint32_t frequency) {
  if (!buffer) return kAudioErrInvalidParam;
  if (!(buffer->flags & kAudioCtrlFrequency)) return kAudioErrControlUnavail;
  // The value for the original rate is let through outside the range check; it makes MixVoice use
  // the format's own rate again.
  if (frequency != kAudioFrequencyOriginal && (frequency < kAudioFrequencyMin || frequency > kAudioFrequencyMax))
    return kAudioErrInvalidParam;
  std::lock_guard guard(buffer->device->lock);
  buffer->frequency = frequency;
  return kAudioOk;
}

// Hands out pointers straight into the sample bytes, in two parts when the range passes the end.
// With 100 bytes, offset 80 and length 50, part 1 is the 20 bytes from 80 and part 2 the first 30
// of the buffer.
AudioResult AudioBufferLock(AudioBuffer* buffer, uint32_t offset, uint32_t bytes, AudioLock* lock) {
  if (!buffer || !lock) return kAudioErrInvalidParam;
  if (IsPrimary(*buffer)) return kAudioErrInvalidCall;
  std::lock_guard guard(buffer->device->lock);
  if (buffer->lost) return kAudioErrBufferLost;
  const uint32_t size = static_cast<uint32_t>(buffer->data->size());
  if (offset >= size || bytes == 0 || bytes > size) return kAudioErrInvalidParam;
  uint8_t* base = buffer->data->data();
  lock->part1 = base + offset;
  lock->bytes1 = std::min(bytes, size - offset);
  lock->bytes2 = bytes - lock->bytes1;
  lock->part2 = lock->bytes2 ? base : nullptr;
  return kAudioOk;
}

// There is nothing to copy back, as the caller wrote into the buffer itself; this only checks that
// the parts could have come from it.
AudioResult AudioBufferUnlock(AudioBuffer* buffer, const AudioLock& lock) {
  if (!buffer || IsPrimary(*buffer)) return kAudioErrInvalidCall;
  const uint8_t* base = buffer->data->data();
  const bool inside = lock.part1 >= base && lock.part1 + lock.bytes1 <= base + buffer->data->size() &&
                      (!lock.part2 || lock.part2 == base);
  return inside ? kAudioOk : kAudioErrInvalidParam;
}

// The bytes stay silent after this, so the caller has to fill the buffer and play it again.
// Duplicates each have their own lost flag and need their own call.
AudioResult AudioBufferRestore(AudioBuffer* buffer) {
  if (!buffer) return kAudioErrInvalidParam;
  if (const AudioResult fault = AudioOutputFault(AudioFault::Restore); fault != kAudioOk) return fault;
  std::lock_guard guard(buffer->device->lock);
  buffer->lost = false;
  return kAudioOk;
}

// Fills out with exactly the given number of frames in the device's format, even when nothing
// plays, so out must have room for frames times the block size.
void AudioMix(AudioDevice* device, uint8_t* out, uint32_t frames) {
  std::lock_guard guard(device->lock);
  const uint32_t channels = device->format.channels;
  std::vector<float>& acc = device->mixScratch;
  acc.assign(static_cast<size_t>(frames) * channels, 0.0f);
  if (device->running) {
    for (const std::unique_ptr<AudioBuffer>& b : device->buffers)
      if (b->playing && !b->lost) MixVoice(*b, acc.data(), frames, channels);
  }
  WriteOutput(device->format, acc, out);
}

// Every buffer but the primary stops, and its bytes are replaced by silence.
void AudioLoseBuffers(AudioDevice* device) {
  std::lock_guard guard(device->lock);
  for (const std::unique_ptr<AudioBuffer>& b : device->buffers) {
    if (IsPrimary(*b)) continue;
    b->playing = false;
    b->lost = true;
    std::fill(b->data->begin(), b->data->end(), SilenceByte(b->format));
  }
}
