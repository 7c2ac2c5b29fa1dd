/*
 * Implements the sound output calls over one state block, FakeAudio, so that failures,
 * capabilities and the passing of time are set by the caller. Opening records the device, starting
 * lets time count, and each advance mixes the frames due onto the end of the kept output. A reset
 * clears the settings and the output but not the open device.
 */
#include "platform/headless/fake_audio.h"

#include <array>
#include <cstddef>

struct AudioOutput {
  AudioDevice* device = nullptr;
  AudioFormat format;
  bool started = false;
};

namespace {

struct FakeAudioState {
  AudioResult createResult = kAudioOk;
  uint32_t caps = kAudioCapsPrimaryMono | kAudioCapsPrimaryStereo | kAudioCapsPrimary8Bit | kAudioCapsPrimary16Bit;
  // Calls left to succeed for each fault; -1 means no failure is armed.
  std::array<int, 6> okCallsLeft{-1, -1, -1, -1, -1, -1};  // by AudioFault
  AudioOutput* open = nullptr;
  uint32_t milliFrames = 0;  // frames owed, in thousandths
  std::vector<uint8_t> output;
};
FakeAudioState FakeAudio;

}  // namespace

void FakeAudioReset() {
  AudioOutput* open = FakeAudio.open;  // a device still open stays open: its owner releases it
  FakeAudio = FakeAudioState{};
  FakeAudio.open = open;
}

void FakeAudioSetCreateResult(AudioResult result) { FakeAudio.createResult = result; }
void FakeAudioSetCaps(uint32_t capsFlags) { FakeAudio.caps = capsFlags; }
void FakeAudioFailAfter(AudioFault fault, int okCalls) { FakeAudio.okCallsLeft[static_cast<size_t>(fault)] = okCalls; }

void FakeAudioAdvanceMs(uint32_t ms) {
  AudioOutput* out = FakeAudio.open;
  if (!out || !out->started) return;
  // The remainder is carried so that short steps lose nothing: at 22050 Hz, 10 ms owes 220500
  // thousandths, giving 220 frames and 500 left, and the next 10 ms gives 221.
  FakeAudio.milliFrames += ms * kAudioMixRate;
  const uint32_t frames = FakeAudio.milliFrames / 1000;
  FakeAudio.milliFrames %= 1000;
  const size_t at = FakeAudio.output.size();
  // Grown before data() is taken, since growing may move the storage.
  FakeAudio.output.resize(at + static_cast<size_t>(frames) * out->format.blockAlign);
  AudioMix(out->device, FakeAudio.output.data() + at, frames);
}

void FakeAudioLoseBuffers() {
  if (FakeAudio.open) AudioLoseBuffers(FakeAudio.open->device);
}

const std::vector<uint8_t>& FakeAudioOutput() { return FakeAudio.output; }
void FakeAudioClearOutput() { FakeAudio.output.clear(); }
bool FakeAudioIsOpen() { return FakeAudio.open != nullptr; }

AudioResult AudioOutputOpen(AudioDevice* device, AudioOutput** output) {
  if (FakeAudio.createResult != kAudioOk) return FakeAudio.createResult;
  if (FakeAudio.open) return kAudioErrAllocated;  // one device, as with a real sound card
  // The output pointer is written on success only.
  FakeAudio.open = *output = new AudioOutput{device, AudioPcmFormat(2, 16), false};
  return kAudioOk;
}

uint32_t AudioOutputCaps(AudioOutput*) { return FakeAudio.caps; }

AudioResult AudioOutputSetFormat(AudioOutput* output, const AudioFormat& format) {
  output->format = format;
  return kAudioOk;
}

void AudioOutputStart(AudioOutput* output) { output->started = true; }

void AudioOutputClose(AudioOutput* output) {
  if (FakeAudio.open == output) FakeAudio.open = nullptr;
  delete output;
}

// Counts down the armed fault: with 2 set, two calls succeed, and from the third on each fails
// until the count is set again.
AudioResult AudioOutputFault(AudioFault fault) {
  int& left = FakeAudio.okCallsLeft[static_cast<size_t>(fault)];
  if (left < 0) return kAudioOk;
  if (left == 0) return kAudioErrGeneric;
  --left;
  return kAudioOk;
}
