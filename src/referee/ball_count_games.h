// Bank pool and One Pocket: balls are credited to a player rather than scored as points; a foul gives back a
// credited ball or leaves one owed; eight balls win.
#pragma once

#include <cstdint>

void RefEvalBankPool();
void RefEvalOnePocket();
// The last bank-pool shot is undone: the match from the shot start, the balls as the shot left them with its
// pocketed balls spotted; the turn passes.
void RefMiscallBankPool();

// Balls credited to player p.
int RefCountMade(int p);
// Object balls pocketed on this shot into the given pocket, and their set (low-first).
int RefCountPocketedIn(int pocket, uint16_t& mask);
// Takes a low-first set out of pocketedMask, so that those balls are not spotted.
void RefUnmarkPocketed(uint16_t mask);
// One Pocket: both players have a pocket; the first shot of a rack waits for it.
bool RefPocketsChosen();
