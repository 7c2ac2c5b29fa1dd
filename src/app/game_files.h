// Game files, tournaments and the suspension of the match: hooks that do nothing and give the results their
// callers rely on, so that a real implementation can go behind the same operations. And the exit confirmation.
#pragma once

#include <cstdint>
#include <filesystem>

uint32_t GameFileLoad(const std::filesystem::path& path);  // 0: nothing loaded
uint32_t GameFileSave(const std::filesystem::path& path);  // 0: nothing written
void GameSuspendHook();
uint32_t GameResumeHook();
uint32_t GameTournamentResult(uint32_t side);
void GameTournamentSetup();
void GameTournamentReset();

// Asked before the program exits: 1 to exit, 0 to go on (a shot still moving is finished first).
uint32_t AppConfirmExit();
