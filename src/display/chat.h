// Chat console: a strip of text lines above the status panel's bottom band, with an input line above it
// while typing, for messages between the two sides of a remote game. Messages are kept in a bounded pool,
// wrapped into lines at word boundaries by pixel width, scrolled, and repainted like the panel. Game thread;
// opening and closing from the UI thread go through game messages.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "display/gfx.h"

inline constexpr size_t kChatPoolBytes = 40960;
inline constexpr size_t kChatMaxMessage = 1024;  // longer texts (from the remote side too) are cut
inline constexpr size_t kChatLines = 100;
inline constexpr size_t kChatLineMax = 251;  // a line holds fewer than 252 characters
inline constexpr size_t kChatInputMax = 252;
inline constexpr uint32_t kChatKeyGuardMs = 62;  // the key that opened the input is not typed into it

struct ChatLine {
  std::string text;
  bool continuation = false;  // continues the message of the line before
};

struct ChatState {
  bool open = false;
  bool inputActive = false;
  std::deque<std::string> pool;  // whole messages, oldest first
  size_t poolUsed = 0;           // bytes with a terminator each
  std::deque<ChatLine> lines;    // at most kChatLines, oldest first
  int32_t scroll = 0;            // lines scrolled back from the newest
  int32_t visible = 3;           // the preference "Chat Window Height"
  int32_t maximum = 0;
  std::string input;
  uint32_t openedAtMs = 0;
  GfxRect log, inputRect, logText, inputText;
  int32_t wrapWidth = -1;  // the log text width the lines were wrapped for
  uint8_t dirtyLog = 0, dirtyInput = 0;
  uint32_t repaintCount = 0;
};
extern ChatState Chat;

void ChatInit();
void ChatTerm();
void ChatOpen();
void ChatClose();
// Appends "<name>  text".
void ChatAddMessage(std::string_view name, std::string_view text);
void ChatOnChar(uint32_t message, uint32_t character);
// Key actions 41..46: line back, line forward, page back, page forward, more lines, fewer lines.
void ChatScrollCommand(int32_t command);
void ChatRelayout();
// Inside the panel's layout: takes the log and input rows from the bottom of the view.
void ChatLayout(GfxRect* view, const GfxRect& bottomBand);
void ChatDraw();
void ChatCopyRects();
void ChatSetDirty();
