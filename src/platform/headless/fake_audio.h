// Test controls of the headless sound output: a device on virtual time. Nothing is mixed until a test advances
// the time; what was mixed is kept in the primary buffer's format and can be read back.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/audio.h"
#include "platform/audio_output.h"

// Back to a free stereo 16-bit device with no failures and no output kept.
void FakeAudioReset();
// The code AudioCreate answers with while it is not kAudioOk (kAudioErrAllocated: another program has the device).
void FakeAudioSetCreateResult(AudioResult result);
void FakeAudioSetCaps(uint32_t capsFlags);
// The operation succeeds okCalls more times, then fails with kAudioErrGeneric; a negative count never fails.
void FakeAudioFailAfter(AudioFault fault, int okCalls);
// Mixes ms milliseconds of output (22.05 frames a millisecond, the fraction carried) while the primary plays.
void FakeAudioAdvanceMs(uint32_t ms);
// Another program took the device: every buffer is lost with its sample data.
void FakeAudioLoseBuffers();
// The output mixed so far, in the primary buffer's format.
const std::vector<uint8_t>& FakeAudioOutput();
void FakeAudioClearOutput();
bool FakeAudioIsOpen();
