#include "app/game_loop.h"

std::atomic<uint32_t> GameInitialised{0};
std::array<std::string, 3> GameDefaultScenePaths;

int GameEndAttractDemo() { return 0; }
