// The program's life on the main thread: the command line, the install and data folders, the single
// instance, the main window with its menus, the game thread, the two phases of the main loop (until the
// display is up, then until the end) and the shutdown.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/message_queue.h"
#include "platform/thread_sync.h"

inline constexpr size_t kAppPathMax = 4095;  // a longer path given from outside is refused, never cut
inline constexpr uint64_t kAppMemoryNeeded = 12582912;

struct AppMainState {
  std::string commandLineFile;   // AppCommandLineFile
  PlatformThread gameThread;
  bool gameThreadLeftBehind = false;  // it did not end in time: what it may still use is not freed
  std::string handoffPath;           // the last file another instance handed over, until taken
};
extern AppMainState AppMainLoop;

// The first argument when it is short enough; empty when none is given or it is too long.
std::string AppCommandLineFileOf(int argc, const char* const* argv);
// The folder for the files the user makes: $XDG_DATA_HOME/zandrel2 or ~/.local/share/zandrel2, made on first use.
std::filesystem::path AppUserDataDir();

// The program: 0 after a normal run and for a second instance, 1 when it could not start.
int AppMain(int argc, const char* const* argv);

// One turn of the main loop: the window's events, the messages queued for the main window, a frame. The
// resume rule runs after each message only in the top-level loop.
void AppLoopTurn(bool topLevel);
// Nested turns until done answers true or the program quits (the quit stays posted for the outer loops).
void AppRunModal(const std::function<bool()>& done);
void AppDispatchWindowMessage(const QueueMessage& message);

bool AppGameThreadWaitMs(uint32_t ms);
std::string AppTakeHandoffPath();
