/*
 * Plays the mixer's sound through one SDL audio device. Opening starts the SDL audio subsystem and
 * a device that stays paused until AudioOutputStart, after which SDL keeps asking FillFromMixer
 * for more data. A format change replaces the device, and closing gives back both the device and
 * the subsystem.
 */
#include "platform/audio_output.h"

#include <SDL.h>

#include <cctype>
#include <string>

#include "physics/trace.h"

struct AudioOutput {
  AudioDevice* device = nullptr;
  SDL_AudioDeviceID id = 0;
  AudioFormat format;
};

namespace {

void FillFromMixer(void* user, Uint8* stream, int len) {
  auto* output = static_cast<AudioOutput*>(user);
  // SDL counts in bytes and the mixer in blocks: 2048 bytes with a block of 4 make 512.
  AudioMix(output->device, stream, static_cast<uint32_t>(len) / output->format.blockAlign);
}

// SDL converts to whatever the hardware takes, so the device always has the format asked for.
AudioResult OpenDevice(AudioOutput* output, const AudioFormat& format) {
  SDL_AudioSpec want{};
  want.freq = static_cast<int>(kAudioMixRate);
  want.format = format.bitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
  want.channels = static_cast<Uint8>(format.channels);
  want.samples = 512;  // about 23 ms: impacts sound close to the frame that shows them
  want.callback = FillFromMixer;
  want.userdata = output;
  // Set before the device opens, because the callback divides by its blockAlign.
  output->format = format;
  output->id = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (output->id != 0) return kAudioOk;
  std::string error = SDL_GetError();
  DebugTrace(1, "SDL_OpenAudioDevice: %s", error.c_str());
  for (char& c : error) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // A device that another program holds open is the one failure the player is told about.
  return error.find("busy") != std::string::npos ? kAudioErrAllocated : kAudioErrNoDriver;
}

}  // namespace

AudioResult AudioOutputOpen(AudioDevice* device, AudioOutput** output) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    DebugTrace(1, "SDL audio: %s", SDL_GetError());
    return kAudioErrNoDriver;
  }
  auto* made = new AudioOutput;
  made->device = device;
  const AudioResult rc = OpenDevice(made, AudioPcmFormat(2, 16));
  if (rc != kAudioOk) {
    delete made;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return rc;
  }
  *output = made;
  return kAudioOk;
}

uint32_t AudioOutputCaps(AudioOutput*) {
  return kAudioCapsPrimaryMono | kAudioCapsPrimaryStereo | kAudioCapsPrimary8Bit | kAudioCapsPrimary16Bit;
}

AudioResult AudioOutputSetFormat(AudioOutput* output, const AudioFormat& format) {
  // The rate is not compared, since every device is opened at kAudioMixRate.
  if (format.channels == output->format.channels && format.bitsPerSample == output->format.bitsPerSample)
    return kAudioOk;
  // Closing first ends the callbacks, so none runs while the format changes. The new device is
  // paused until AudioOutputStart is called again.
  SDL_CloseAudioDevice(output->id);
  return OpenDevice(output, format);
}

void AudioOutputStart(AudioOutput* output) {
  if (output->id != 0) SDL_PauseAudioDevice(output->id, 0);
}

void AudioOutputClose(AudioOutput* output) {
  if (!output) return;
  // The device goes before the object its callback reads.
  if (output->id != 0) SDL_CloseAudioDevice(output->id);
  delete output;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

AudioResult AudioOutputFault(AudioFault) { return kAudioOk; }
