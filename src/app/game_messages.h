// The game thread's message handler: every game message from the user interface, and the window messages
// forwarded to the thread that owns the display.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>

#include "platform/message_queue.h"

// Pointer-carrying messages: GM_LOAD_FILE, GM_LOAD_SCENE and GM_INIT carry a path the handler owns and
// frees (posted by AppPostPathMessage), GM_PREFERENCES a PrefOptions it owns and frees; GM_EDIT_BALLS (16 bytes),
// GM_PLAYER_NAMES (GamePlayerNames) and the font messages point at records the poster keeps until its next
// request of the same kind.
struct GamePlayerNames {
  std::array<char, 64> first{}, second{};
};

// Posts a game message carrying an owned copy of path (none when path is empty). The result of
// AppPostGameMessage; a message that was not posted frees its copy.
int32_t AppPostPathMessage(uint32_t message, uintptr_t w, const std::filesystem::path& path);

void GameHandleMessage(const QueueMessage& message);
