/*
 * Draws the play-control values in the HUD's bottom band. Outside a paint pass the two text
 * drawers just mark the band dirty and return, so the text itself is drawn by a call made while
 * Hud.painting is set. The computer icon skips that path and is drawn at once.
 */
#include "display/hud_prompt.h"

#include <algorithm>

#include "display/hud.h"
#include "display/hud_texts.h"
#include "play/play_control.h"
#include "referee/match_state.h"

namespace {
constexpr uint32_t kAlignLeftBottom = kGdiAlignLeft | kGdiAlignBottom;
}

std::string HudReplayText(int32_t replayRate) {
  if (replayRate >= 0) return "  1  ";
  // Rates below zero are powers of two: -1 gives 1 << 1, so "1/2", -2 gives "1/4", and -3 or lower
  // stays at "1/8" through the min.
  return "1/" + std::to_string(1 << std::min(-replayRate, 3));
}

std::string HudHintLine(uint32_t hint, uint32_t mouseScale) {
  std::string line(HudHintText(hint));
  if (mouseScale == kMouseScaleFineTune) line += HudText(56);
  if (mouseScale == kMouseScaleAmplify) line += HudText(57);
  return line;
}

void HudDrawPrompt() {
  if (!Hud.painting) {
    HudDirtyBottom();
    return;
  }
  const int32_t y = Hud.bottom.y + Hud.m.rowHeight;
  const GdiColor white = HudImages.colours.shooter;
  GfxForeStringGDI(HudPromptText(PlayControl.prompt), Hud.bottom.x + 6, y, white, kFontStatus, kAlignLeftBottom);
  GfxForeStringGDI(HudHintLine(PlayControl.hint, RefMatch.game.play.mouseScale), Hud.bottom.x + 6 + Hud.m.promptColumn,
                   y, white, kFontStatus, kAlignLeftBottom);
}

void HudDrawReplayRate() {
  if (!Hud.painting) {
    HudDirtyBottom();
    return;
  }
  GfxForeStringGDI(HudReplayText(PlayControl.replayRate), Hud.bottom.x + Hud.replayX, Hud.bottom.y + Hud.m.rowHeight,
                   HudImages.colours.shooter, kFontStatus, kAlignLeftBottom);
}

void HudDrawComputerIcon() {
  if (PlayControl.prompt == kPromptComputer) HudAnimateComputer();
}
