// Interface fonts: the status font in three sizes, the chat font and a fixed 8-point font, by FontId.
// They are made on the game thread; the choosers run on the UI thread and hand a choice over by message.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "display/gfx.h"
#include "platform/gdi_font.h"

// The font dialog (drawn by the dialog view): opens on the given font, offers point sizes from min to max
// (0, 0: any), and answers true with the chosen font (height negative, a character height) or false on Cancel.
using FontPicker = std::function<bool(GdiLogFont& font, int32_t minPoints, int32_t maxPoints)>;

struct FontsState {
  std::array<GdiFont, kFontCount> font;
  GdiLogFont status, chat;              // the current choices, kept so that a dialog opens on them
  GdiLogFont statusChoice, chatChoice;  // what a chooser posted; read by the game thread on its message
  int32_t chatLineHeight = 0;           // the height of "0" in the chat font, plus 1
  FontPicker picker;
};
extern FontsState Fonts;

inline constexpr int32_t kFontScreenDpi = 96;

void FontInit();
// The status font back to the default for a screen width.
void FontCreateStatus(int32_t screenWidth);
// UI thread: the status font dialog, refusing fonts that make the panel wider than maxWidth (asking again
// when retry is set). 1 when a font was chosen and posted, 0 otherwise.
int32_t FontChooseStatus(int32_t retry, int32_t maxWidth);
// Game thread: adopts the posted status choice; with widen the window grows to the panel's required size.
void FontApplyStatus(int32_t widen, const GdiLogFont* choice);
// UI thread: the chat font dialog (4 to 64 points). 1 when a font was chosen and posted.
int32_t FontChooseChat();
void FontApplyChat(const GdiLogFont* choice);
void FontFreeAll();
