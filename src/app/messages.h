// Message numbers of the two queues: game messages to the game thread, window messages to the main window.
#pragma once

#include "platform/window_messages.h"

#include <cstdint>

enum GameMessage : uint32_t {
  GM_EXIT = 0x805,
  GM_RESUME = 0x809,
  GM_PREFERENCES = 0x80C,  // l: a PrefOptions* the handler takes over (delete)
  GM_CHANGE_TURN = 0x80E,
  GM_TABLE_OPTIONS = 0x81B,
  GM_SYNC = 0x824,
  GM_CHAT_OPEN = 0x82E,
  GM_CHAT_CLOSE = 0x82F,
  GM_CHAT_FONT = 0x830,    // l: the chat font choice
  GM_STATUS_FONT = 0x831,  // w: widen, l: the status font choice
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
