// The game thread's world as the program starts it: the shell, play control, the loop, input and a fixed clock.
#pragma once

#include "app/game_loop.h"
#include "app/game_start.h"
#include "app/shell.h"
#include "platform/headless/fake_time.h"
#include "platform/headless/scripted_input.h"
#include "platform/input_feed.h"
#include "play/di_devices.h"
#include "play/keyboard.h"
#include "play/keymap.h"
#include "play/mouse.h"
#include "play/play_control.h"
#include "support/shell_world.h"

inline void ResetGameWorld() {
  ResetShellWorld();
  PlayControlReset();
  GameLoopReset();
  GameStartReset();
  InputFeedReset();
  ScriptedInputReset();
  DIDevices = {};
  Keyboard = {};
  Mouse = {};
  MouseDelta = {};
  KeyMapInit();
  FakeTimeSetMs(10000);
  GameLoop.playState = 0;
  AppShell.gameThreadRunning = true;
}
