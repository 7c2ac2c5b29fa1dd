// The referee's side of the match commands from the menus and dialogs: start, quit, draw, resign, pass the
// turn, the ball-presence edit, the attract demonstration and the replies to its decisions.
#pragma once

#include <array>
#include <cstdint>

// A new match with the settings the game set-up copied into the match; the caller then racks.
void RefStartMatch();
// Balls 1..15 put on the table (spotted) or taken off as the flags say.
void RefEditBallPresence(const std::array<uint8_t, 16>& present);
void RefGetBallPresence(std::array<uint8_t, 16>& present);
// Play control's remove-ball key: in the ball-move prompt, the selected object ball off the table.
void RefRemoveSelectedBall();
// Each returns true when the caller is to re-rack.
bool RefQuitMatch();
bool RefDrawGame();
bool RefResignGame();
void RefPassTurn();
// Both sides computers in a 9-ball match. Without two computer players in the roster nothing starts and
// nothing changes (false).
bool RefStartAttractDemo();
// The next shot breaks a rack that starts a match: no game won yet, or the race already reached.
bool RefAtMatchStart();
void RefSaveMatchSettings();
// 1 or 0 with even chances.
int RefCoinFlip();
// Draws two different computer players for the demonstration; false when the roster has fewer than two.
bool RefPickDemoPlayers();
// Replies to the decisions: ball in hand behind the head string, and the cue ball put there as well.
void RefGiveBallInHandBehindHeadString();
void RefCueBallToKitchen();
