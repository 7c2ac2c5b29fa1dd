// Message numbers of the two queues: game messages to the game thread, window messages to the main window.
// The game queue also carries a few window messages forwarded under their own numbers (3, 5, 6, 15, 28,
// 0x30F; see platform/window_messages.h).
#pragma once

#include "platform/window_messages.h"

#include <cstdint>

enum GameMessage : uint32_t {
  GM_TOGGLE_DISPLAY = 0x800,
  GM_DESKTOP_WINDOW = 0x801,
  GM_FULL_SCREEN = 0x802,
  GM_THREAD_STARTED = 0x803,  // posted to the main window by the game thread
  GM_INIT_DISPLAY = 0x804,
  GM_EXIT = 0x805,  // w 1: the system asked; no exit screen
  GM_SPLASH = 0x806,
  GM_INIT = 0x807,
  GM_LOGGED_ON = 0x808,
  GM_RESUME = 0x809,
  GM_START_MATCH = 0x80A,
  GM_EDIT_BALLS = 0x80B,
  GM_PREFERENCES = 0x80C,  // l: a PrefOptions* the handler takes over (delete)
  GM_QUIT_MATCH = 0x80D,
  GM_CHANGE_TURN = 0x80E,
  GM_KIBITZ = 0x80F,
  GM_MISCALL = 0x811,
  GM_DRAW_GAME = 0x812,
  GM_RESIGN_GAME = 0x813,
  GM_PLAYER_NAMES = 0x814,
  GM_LOAD_FILE = 0x815,
  GM_DEMO = 0x816,
  GM_KEYMAP_APPLY = 0x817,
  GM_KEYMAP_LISTEN = 0x818,  // w: 1 listen for the remapper, 0 stop
  GM_SET_USER_VIEW = 0x819,
  GM_SET_ADVERSARY_VIEW = 0x81A,
  GM_TABLE_OPTIONS = 0x81B,
  GM_RERACK = 0x81C,
  GM_SPOT_BALLS = 0x81D,
  GM_BALL_IN_HAND = 0x81E,
  GM_DECISION_DONE = 0x81F,
  GM_SET_STATE = 0x820,
  GM_PUSH_OUT = 0x821,
  GM_CALLED_SAFETY = 0x822,
  GM_CALL_SHOT_RESULT = 0x823,  // l: 0/4 opened, 1 a click, 2 OK, 3 Cancel
  GM_SYNC = 0x824,
  GM_QUIT = 0x825,
  GM_PLAY_VIDEO = 0x826,
  GM_VIDEO_COMMAND = 0x827,
  GM_FINISH_SHOT = 0x828,
  GM_SPOT_BALL = 0x829,
  GM_APPLY_PREFERENCES = 0x82A,
  GM_LOAD_SCENE = 0x82B,
  GM_CUE_BALL_IN_KITCHEN = 0x82C,
  GM_CHAT_CHAR = 0x82D,
  GM_CHAT_OPEN = 0x82E,
  GM_CHAT_CLOSE = 0x82F,
  GM_CHAT_FONT = 0x830,    // l: the chat font choice
  GM_STATUS_FONT = 0x831,  // w: widen, l: the status font choice
  GM_RESTORE_AFTER_DEMO = 0x832,
  GM_DIALOG_OPEN = 0x833,
  GM_SET_CALLED_SHOT = 0x840,  // w: ball, l: pocket; the call-shot dialog's choice for the referee
};

enum AppWindowMessage : uint32_t {
  WM_USER_RESTORED = 0x400,         // after a surface restore; default handling
  WM_USER_RESTORED_PAUSED = 0x401,  // the same while the UI holds control
  WM_USER_MODE_FORCED = 0x402,      // after a forced mode switch
  WM_USER_PAUSE_FOR_MENU = 0x40A,
  WM_USER_INIT_RESULT = 0x40B,
  WM_USER_REMAP_KEY = 0x40C,
  WM_USER_LOGON = 0x40D,
  WM_USER_CALL_SHOT = 0x40E,
  WM_USER_TERM = 0x40F,
  WM_USER_VIDEO_ENABLE = 0x412,
  WM_USER_SHOW_DIALOG = 0x413,
  WM_USER_ASK_DIALOG = 0x414,
  WM_USER_VIDEO_CLOSE = 0x415,
  WM_USER_ERROR_BOX = 0x416,
  WM_USER_WARNING_BOX = 0x417,
  WM_USER_OFFER_RESTORE = 0x418,
  WM_USER_FONT_DIALOG = 0x419,
  WM_USER_MODE_MENU = 0x41A,
  WM_USER_VIDEO_PLAY = 0x41B,
  WM_USER_VIDEO_PAUSE = 0x41C,
  WM_USER_VIDEO_STOP = 0x41D,
  WM_USER_SHOW_DIALOG_PROC = 0x41E,
  WM_USER_ASK_DIALOG_PROC = 0x41F,
  WM_USER_LOAD_HANDOFF = 0x420,
  WM_USER_CLOSE_CALL_SHOT = 0x440,  // the computer's call reached its time: its dialog closes
};
