// Puts the shell and the state it touches back to the program's starting state, for a test to begin from.
#pragma once

#include "app/game_loop.h"
#include "app/match_link.h"
#include "app/prefs.h"
#include "app/shell.h"
#include "app/stubs.h"
#include "play/camera.h"
#include "play/play_control.h"
#include "render/scene_options.h"

inline void ResetShellWorld() {
  AppShellReset();
  ShellStubs.inputActive = 1;
  ShellStubs.flipToGdiCalls = 0;
  ShellStubs.cdSuspended = 0;
  ShellStubs.soundFlushes = 0;
  ShellStubs.soundEnabled = 1;
  ShellStubs.musicOn = 0;
  ShellStubs.cdPlaying = 0;
  ShellStubs.mouseSensitivity = 4;
  KeyMapResetToDefaults();
  ShellStubs.keymapDefaults = false;
  DDBufferMode = 0x11;
  GameInitialised = 0;
  GameDefaultScenePaths = {};
  PlayControl.skipShot = 0;
  PlayControl.remoteTurnWait = 0;
  Cam.userView = CamBuiltInUserView();
  Cam.adversaryView = CamBuiltInAdversaryView();
  AppMatchStandIn = AppMatchView{};
  PrefSetDefaults();
  Prefs.chatWindowHeight = 3;
}
