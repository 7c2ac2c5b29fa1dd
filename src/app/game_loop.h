// State of the game thread (its loop and the game's start-up) that other modules read.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

// 1 once the game has been initialised; read by the UI thread too.
extern std::atomic<uint32_t> GameInitialised;

// The default scene file of each kind (8-bit, 16-bit, Direct3D); empty until the game has built them.
extern std::array<std::string, 3> GameDefaultScenePaths;

// A key ends the attract demonstration when one runs; 1 when it did. No demonstration runs yet.
int GameEndAttractDemo();
