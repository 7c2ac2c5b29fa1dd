// What the shooter may or must declare before a shot (a called ball and pocket, a called safety, a push out),
// the Miscall command that the opponent raises after it, and the predicates that enable the menu items.
// The predicates only read the match.
#pragma once

#include <cstdint>

// The shot must be called with ball and pocket.
bool RefMustCallShot();
// The call of the shooter; in One Pocket the shooter's pocket (a foot corner, 2 or 3), the opponent taking
// the other. Other pockets are refused in One Pocket.
void RefSetCalledShot(int ball, int pocket);
bool RefCanMiscall();
bool RefCanCallSafety();
bool RefCanPushOut();
// 9-ball and 10-ball: passes a played push out back, or declares (and withdraws) a push out.
void RefTogglePushOut();
// Straight pool and 8-ball: declares or withdraws a called safety.
void RefToggleCalledSafety();
// The opponent says the last shot was not as called: undone by the game's rules. False when not allowed.
bool RefMiscall();
