/*
 * Compares the stored creation result, so no device is opened here.
 */
#include "app/sound_warning.h"

#include "display/sound.h"
#include "platform/audio.h"

bool AppSoundDeviceAllocated() { return Sound.createResult == kAudioErrAllocated; }
