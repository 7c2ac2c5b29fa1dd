// Status panel: two bands over the edges of the 3D view. The top band has the game line, the column
// headings, the players' rows with scores and icons, the rule flags and the last shot's message; the bottom
// band the mode prompt, the control hint, the replay rate and the cue angle. This module measures the texts,
// places everything, and repaints a band only when it changed, once for every buffer of the display chain.
// Game thread; the game loop calls HudUpdate once per pass.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "display/bmp.h"
#include "display/gfx.h"

inline constexpr int32_t kHudMinRowHeight = 19;
inline constexpr size_t kHudNameMax = 64;  // a side's name is cut to this many bytes where it is kept

struct HudMeasures {
  int32_t rowHeight = kHudMinRowHeight;
  int32_t nameColumn = 0, scoreColumn = 0, messageColumn = 0, promptColumn = 0, hintColumn = 0;
  int32_t flagWidth = 0, cueAngleWidth = 0, replayWidth = 0, rightBlock = 0;
  FontId flagFont = kFontStatusLarger;
  int32_t requiredWidth = 0, requiredHeight = 0;
};

struct HudState {
  HudMeasures m;
  GfxRect top, bottom;
  int32_t placedWidth = -1, placedHeight = -1;  // the view size of the last placement
  std::array<int32_t, 4> columnX{};             // centres of the score columns
  int32_t flagX = 0, freeShotX = 0, computerX = 0, computerY = 0;
  int32_t replayX = 0, cueAngleX = 0;
  uint8_t dirtyTop = 0, dirtyBottom = 0;
  uint32_t painting = 0;
  uint32_t repaintCount = 0;
  // Straight pool: the run of the shooter at the table and the last run of each player.
  uint32_t currentRun = 0;
  std::array<uint32_t, 2> runs{};
  int32_t lastShooter = -1;
  std::array<std::string, 2> sideNames;
};
extern HudState Hud;

// A repainted band or console row goes to the screen at once: with triple buffering permitted, and always in a
// window, whose present copies the 3D view alone.
bool HudCopiesAtOnce();
// Measures with the status fonts given (a font chooser's trial fonts, or the current ones).
HudMeasures HudMeasureWith(const std::array<GdiFont, 3>& statusFonts);
// Measures with the current fonts and keeps the result; returns the required width.
int32_t HudMeasure();
// Cuts the bands and the chat rows off the view rectangle; places everything when the view size changed.
void HudLayout(GfxRect* view);
void HudUpdate();
void HudDirtyAll();
void HudDirtyTop();
void HudDirtyBottom();
// Inside a band repaint these draw; outside they mark their band for the next one.
void HudDrawPlayers();
void HudDrawPrompt();
void HudDrawReplayRate();
void HudDrawCueAngle();
void HudCopyRects();
void HudUpdateRun();
std::string HudFormatInt(int32_t value, int width);
void HudSetSideNames();
std::string_view HudSideName(int side);
// The message overlay: a picture (scaled into the band when it does not fit) and a line of text under it.
void HudDrawMessageBox(std::string_view text, GdiColor colour, const BmpImage* image, int bitmapId);
void HudDrawComputerFrame(int bitmapId);
