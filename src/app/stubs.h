// Stand-ins for calls into modules written at the same time as the shell, declared as those modules declare
// them, so that each goes (with its field below) when its module is linked in. Each does the least the shell
// needs and records what it was told, so the shell's tests can see the call.
#pragma once

#include "display/cd_audio.h"
#include "display/dd_access.h"
#include "display/dd_setup.h"
#include "display/gfx.h"
#include "display/sound.h"
#include "display/sound_events.h"
#include "display/wc_driver.h"
#include "play/keyboard.h"
#include "play/keymap.h"
#include "play/mouse.h"
#include "render/renderer_binding.h"

#include <atomic>
#include <cstdint>

struct ShellStubsState {
  std::atomic<uint32_t> musicOn{0};  // SndSetMusic
};
extern ShellStubsState ShellStubs;

// Sound: the music flag.
void SndSetMusic(uint32_t on);
