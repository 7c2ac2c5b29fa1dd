// Whether each match-dependent menu command may be used now: 1 allowed, 0 not. The menus grey their items
// by these, and the keys that post the same commands ask them first. They only read state.
#pragma once

#include <cstdint>

uint32_t AppCanNewGame();
uint32_t AppCanLoadGame();
uint32_t AppCanSaveGame();
uint32_t AppCanTournamentSetup();
uint32_t AppCanDemo();
uint32_t AppCanQuitMatch();
uint32_t AppCanChangeTurn();
uint32_t AppCanKibitzShot();
uint32_t AppCanCallShot();
uint32_t AppCanMiscall();
uint32_t AppCanPushOut();
uint32_t AppCanCalledSafety();
uint32_t AppCanDrawGame();
uint32_t AppCanSpotLowestBall();
uint32_t AppCanResignGame();
uint32_t AppCanSpotPocketBalls();
uint32_t AppCanReturnToVideo();
uint32_t AppCanReturnToGame();
uint32_t AppCanPlayVideos();
uint32_t AppCanTournamentDrawSheet();
uint32_t AppCanSetAdversaryView();
