// What the status panel shows: its texts (from the string table), its colours, the message overlay of the
// last shot with its picture, the game line and rule flags, and the panel's pictures with their bitmaps.
// Game thread.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "display/bmp.h"
#include "platform/gdi.h"

inline constexpr int kHudOverlays = 8;
inline constexpr int kHudBalls = 15;
inline constexpr int kHudComputerFrames = 8;
inline constexpr int kHudIconSize = 19;
inline constexpr uint8_t kHudIconKey = 32;  // the transparent index of the built-in 8-bit icons

struct HudColours {
  GdiColor shooter = 0, other = 0, headings = 0, bevelLight = 0, bevelDark = 0;
};

struct HudImagesState {
  std::array<BmpImage, kHudOverlays> overlays;
  std::array<BmpImage, kHudBalls> balls;
  std::array<BmpImage, kHudComputerFrames> frames;
  BmpImage background;
  std::array<int, kHudBalls> ballIds{};  // bitmap slots, -1 none
  std::array<int, kHudComputerFrames> frameIds{};
  int backgroundId = -1;
  std::array<int, kHudOverlays> overlayIds{};
  bool bitmapsMade = false;
  uint32_t computerFrame = 0;  // 0..3
  uint32_t madeAtDepth = 0;    // the bits per pixel the bitmaps were made for
  HudColours colours;
};
extern HudImagesState HudImages;

// The text of a string id, as the panel uses it.
std::string_view HudText(uint32_t id);
std::string_view HudReasonText(uint32_t reason);    // RefReason 1..22; empty otherwise
std::string_view HudMessageText(uint32_t message);  // RefMessage 0..8
std::string_view HudPromptText(uint32_t prompt);    // PlayPrompt 0..14
std::string_view HudHintText(uint32_t hint);        // PlayHint 0..11
std::string_view HudGameName(uint32_t gameType);
std::string_view HudRulesName(uint32_t rules);

void HudSetColors();
// Display start-up: colours, measurement, and the pictures read from the resources.
void HudLoadStrings();
// After each scene load (the scene palette in place): fits the 8-bit palettes and makes every bitmap.
void HudCreateBitmaps();
// After a mode switch emptied the bitmap table.
void HudRecreateBitmaps();
void HudFreeBitmaps();
void HudAnimateComputer();

// The game line, e.g. "9-Ball  (5 Games)".
std::string HudGameLine();
// The overlay text, picture (overlay index, -1 none) and colour for the match's last message; false when none.
struct HudMessageShown {
  std::string text;
  int overlay = -1;
  GdiColor colour = 0;
};
bool HudMessageFor(HudMessageShown& out);
void HudDrawMessage();
