// The seam between the mixer (shared) and where its output goes (one file per back end).
#pragma once

#include "platform/audio.h"

struct AudioOutput;

// Operations a back end may refuse, so that the sound code's fallbacks can be exercised.
enum class AudioFault { CreateBuffer, Duplicate, Play, SetVolume, GetStatus, Restore };

// Back end: claims the output device for the mixer. Called without the device lock held.
AudioResult AudioOutputOpen(AudioDevice* device, AudioOutput** output);
// Back end: the primary formats the device can take.
uint32_t AudioOutputCaps(AudioOutput* output);
// Back end: switches the output to the primary format. Called without the device lock held.
AudioResult AudioOutputSetFormat(AudioOutput* output, const AudioFormat& format);
// Back end: starts the output (the mixer is then called for more sound). Called without the device lock held.
void AudioOutputStart(AudioOutput* output);
// Back end: stops and closes the output; no mixing happens after it returns. Called without the device lock held.
void AudioOutputClose(AudioOutput* output);
// Back end: kAudioOk, or the code with which the operation fails this time.
AudioResult AudioOutputFault(AudioFault fault);

// Mixer, called by the back end: writes frames of the primary format into out (silence when nothing plays).
void AudioMix(AudioDevice* device, uint8_t* out, uint32_t frames);
// Mixer, called by the back end when the device was taken away: every secondary buffer stops, becomes lost and
// loses its sample data.
void AudioLoseBuffers(AudioDevice* device);
