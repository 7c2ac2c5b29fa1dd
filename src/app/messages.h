// Message numbers of the two queues: game messages to the game thread, window messages to the main window.
#pragma once

#include "platform/window_messages.h"

#include <cstdint>

enum GameMessage : uint32_t {
  GM_EXIT = 0x805,
  GM_RESUME = 0x809,
  GM_PREFERENCES = 0x80C,  // l: a PrefOptions* the handler takes over (delete)
  GM_CHANGE_TURN = 0x80E,
  GM_KEYMAP_APPLY = 0x817,
  GM_KEYMAP_LISTEN = 0x818,  // w: 1 listen for the remapper, 0 stop
  GM_TABLE_OPTIONS = 0x81B,
  GM_CALL_SHOT_RESULT = 0x823,  // l: 0/4 opened, 1 a click, 2 OK, 3 Cancel
  GM_SYNC = 0x824,
  GM_CHAT_FONT = 0x830,    // l: the chat font choice
  GM_STATUS_FONT = 0x831,  // w: widen, l: the status font choice
  GM_SET_CALLED_SHOT = 0x840,  // w: ball, l: pocket; the call-shot dialog's choice for the referee
};

enum AppWindowMessage : uint32_t {
  WM_USER_SHOW_DIALOG = 0x413,
  WM_USER_ASK_DIALOG = 0x414,
  WM_USER_ERROR_BOX = 0x416,
  WM_USER_WARNING_BOX = 0x417,
  WM_USER_FONT_DIALOG = 0x419,
  WM_USER_SHOW_DIALOG_PROC = 0x41E,
  WM_USER_ASK_DIALOG_PROC = 0x41F,
};
