// The bottom band's play-control values: the mode prompt with the control hint, the replay rate and the
// computer's thinking icon (HudDrawPrompt and HudDrawReplayRate are declared with the panel).
#pragma once

#include <cstdint>
#include <string>

// After the band's DC is given back: the current computer frame while the prompt is "Computer".
void HudDrawComputerIcon();
// "  1  " at the normal rate, "1/2", "1/4" or "1/8" slower.
std::string HudReplayText(int32_t replayRate);
// The hint with the mouse scale's suffix.
std::string HudHintLine(uint32_t hint, uint32_t mouseScale);
