// Puts the shell and the state it touches back to the program's starting state, for a test to begin from.
#pragma once

#include "app/game_loop.h"
#include "app/match_link.h"
#include "movie/movie_driver.h"
#include "app/prefs.h"
#include "app/shell.h"
#include "display/dd_setup.h"
#include "display/sound_events.h"
#include "physics/motion.h"
#include "play/camera.h"
#include "play/keyboard.h"
#include "play/keymap.h"
#include "play/play_control.h"
#include "referee/match_state.h"
#include "render/scene_options.h"

inline void ResetShellWorld() {
  AppShellReset();
  PlayInputSetActive(1);
  SoundEvents.flush = 0;
  SoundEvents.music = false;
  KeyMapInit();
  DDBufferMode = 0x11;
  GameInitialised = 0;
  GameDefaultScenePaths = {};
  PlayControl.skipShot = 0;
  PlayControl.remoteTurnWait = 0;
  Cam.userView = CamBuiltInUserView();
  Cam.adversaryView = CamBuiltInAdversaryView();
  Movie.tryShot = false;
  PhysShotBusy = false;
  RefMatch = RefereeMatch{};
  TableBalls = {};
  PrefSetDefaults();
  Prefs.chatWindowHeight = 3;
}
