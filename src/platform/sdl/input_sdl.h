// The SDL side of the input layer, all on the main thread: SDL events become the layer's records, and the
// game thread's wishes for relative mouse mode and the cursor are applied here.
#pragma once

#include <SDL.h>

#include <cstdint>

// After SDL_Init of the video subsystem, before the first event: raw relative motion, the wake event.
void InputSdlInit();
// Every event the main loop takes from SDL's queue (key repeats, unmapped keys and other events are ignored).
void InputFeedSdlEvent(const SDL_Event& event);
// Relative mouse mode and the cursor as the layer wants them now; InputFeedSdlEvent also does it on the wake
// event the layer pushes when they change.
void InputSdlApplyRequests();
// The keyboard scan code of an SDL scan code (by key position); 0 for keys without one.
uint8_t InputSdlScanCode(SDL_Scancode scancode);
