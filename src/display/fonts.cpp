/*
 * Builds the interface fonts from the stored preferences and changes them in two steps. A chooser
 * on the UI thread runs the picker, parks the result in Fonts and posts its address. The matching
 * apply function then makes the fonts, redoes the layout that depends on their size and writes the
 * choice back to Prefs. Text drawing looks fonts up in Fonts.font by FontId, so replacing an entry
 * there changes what the next text uses.
 */
#include "display/fonts.h"

#include <charconv>
#include <string>

#include "app/messages.h"
#include "app/prefs.h"
#include "app/shell.h"
#include "display/chat.h"
#include "display/hud.h"
#include "physics/trace.h"
#include "resources/string_table.h"

FontsState Fonts;

namespace {
constexpr uint32_t kTooLargeDialog = 156;

// Adding 36, half of 72, rounds to the nearest pixel: 8 points give (8 * 96 + 36) / 72 = 11,
// returned as -11. The minus sign marks a character height.
int32_t PointsToHeight(int32_t points) { return -((points * kFontScreenDpi + 36) / 72); }

// from_chars leaves the value alone when it finds no number, so an empty or non-numeric string
// gives 0; digits followed by other text give the leading number.
uint32_t StringNumber(uint32_t id) {
  const std::string_view text = ResLoadString(id);
  uint32_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// A stored size is a point size when positive (the defaults) and a character height when negative (a choice).
GdiLogFont FromPref(const PrefFont& pref) {
  GdiLogFont f;
  f.height = pref.size > 0 ? PointsToHeight(pref.size) : pref.size;
  f.weight = pref.weight;
  f.italic = pref.italic;
  f.charset = pref.charset;
  f.faceName = pref.name;
  return f;
}

// The height is stored unconverted, so a negative one passes through FromPref unchanged at the
// next start.
void ToPref(const GdiLogFont& f, PrefFont& pref) {
  pref.size = f.height;
  pref.weight = f.weight;
  pref.italic = f.italic;
  pref.charset = f.charset;
  pref.name = f.faceName.substr(0, kPrefFontNameMax);
}

// Status fonts 0, 1 and 2: the height, 2 pixels taller and 6 pixels taller.
std::array<GdiFont, 3> MakeStatusFonts(const GdiLogFont& base) {
  std::array<GdiFont, 3> made;
  GdiLogFont f = base;
  const int32_t extra[3] = {0, 2, 6};
  for (size_t i = 0; i < 3; ++i) {
    // The extra moves the height away from zero whichever sign it has: -11 gives -11, -13 and -17.
    f.height = base.height < 0 ? base.height - extra[i] : base.height + extra[i];
    made[i] = GdiCreateFont(f);
  }
  return made;
}

void SetStatusFonts(const std::array<GdiFont, 3>& made) {
  for (size_t i = 0; i < 3; ++i) Fonts.font[i] = made[i];
}

void MakeChatFont() {
  Fonts.font[kFontChat] = GdiCreateFont(Fonts.chat);
  GfxSize zero;
  // The font must already be in the table, because GfxTextExtent finds it there by id.
  GfxTextExtent("0", kFontChat, &zero);
  Fonts.chatLineHeight = zero.cy + 1;
}
}  // namespace

void FontInit() {
  Fonts.status = FromPref(Prefs.statusFont);
  SetStatusFonts(MakeStatusFonts(Fonts.status));
  Fonts.chat = FromPref(Prefs.chatFont);
  MakeChatFont();
  GdiLogFont fixed;
  fixed.height = PointsToHeight(8);
  fixed.weight = 400;
  fixed.charset = 1;
  fixed.faceName = "MS Sans Serif";
  Fonts.font[kFontFixed] = GdiCreateFont(fixed);
}

void FontCreateStatus(int32_t screenWidth) {
  // Only an exact 800 picks string 80; widths between 801 and 1023 fall back to 79 like the small
  // ones.
  const uint32_t sizeString = screenWidth == 800 ? 80 : screenWidth >= 1024 ? 81 : 79;
  const auto points = static_cast<int32_t>(StringNumber(sizeString));
  Fonts.status = GdiLogFont{};
  Fonts.status.faceName = std::string(ResLoadString(75));
  Fonts.status.weight = StringNumber(77);
  Fonts.status.charset = StringNumber(78);
  Fonts.status.height = PointsToHeight(points);
  // Stored as positive points, unlike the heights ToPref writes, so FromPref converts it again on
  // loading.
  Prefs.statusFont.size = points;
  Prefs.statusFont.weight = Fonts.status.weight;
  Prefs.statusFont.charset = Fonts.status.charset;
  Prefs.statusFont.italic = 0;
  Prefs.statusFont.name = Fonts.status.faceName;
  SetStatusFonts(MakeStatusFonts(Fonts.status));
}

int32_t FontChooseStatus(int32_t retry, int32_t maxWidth) {
  if (!Fonts.picker) return 0;
  GdiLogFont choice = Fonts.status;
  if (choice.height > 0) choice.height = -choice.height;
  for (;;) {
    // The picker edits choice in place, so after a refusal the dialog opens again on the refused
    // font.
    if (!Fonts.picker(choice, 0, 0)) return 0;
    // The trial fonts stay private to this thread: the game thread keeps drawing with its own.
    const std::array<GdiFont, 3> trial = MakeStatusFonts(choice);
    if (HudMeasureWith(trial).requiredWidth <= maxWidth) {
      // The message carries only an address, so the choice is put in a field that outlives this
      // call.
      Fonts.statusChoice = choice;
      AppPostGameMessage(GM_STATUS_FONT, static_cast<uintptr_t>(retry),
                         reinterpret_cast<intptr_t>(&Fonts.statusChoice));
      return 1;
    }
    if (!retry) return 0;
    AppShowDialog(kTooLargeDialog);
  }
}

// A null choice rebuilds the fonts from the current status font.
void FontApplyStatus(int32_t widen, const GdiLogFont* choice) {
  if (choice) Fonts.status = *choice;
  SetStatusFonts(MakeStatusFonts(Fonts.status));
  // Measured before the width test below, which reads the new required size from Hud.m.
  HudMeasure();
  if (widen) {
    const DDRect client = DxWindowClientRect(kDxMainWindow);
    if (client.right - client.left < Hud.m.requiredWidth)
      DxWindowSetClientRect(kDxMainWindow, {client.left, client.top, client.left + Hud.m.requiredWidth,
                                            client.top + std::max(Hud.m.requiredHeight, client.bottom - client.top)});
    GfxUpdateClientRect();
    HudDirtyAll();
    ChatRelayout();
  } else {
    GfxSetViewport(1, 1);
  }
  ToPref(Fonts.status, Prefs.statusFont);
}

int32_t FontChooseChat() {
  if (!Fonts.picker) return 0;
  GdiLogFont choice = Fonts.chat;
  if (choice.height > 0) choice.height = -choice.height;
  if (!Fonts.picker(choice, 4, 64)) return 0;
  Fonts.chatChoice = choice;
  AppPostGameMessage(GM_CHAT_FONT, 0, reinterpret_cast<intptr_t>(&Fonts.chatChoice));
  return 1;
}

void FontApplyChat(const GdiLogFont* choice) {
  if (choice) Fonts.chat = *choice;
  MakeChatFont();
  GfxUpdateClientRect();
  ChatRelayout();
  ToPref(Fonts.chat, Prefs.chatFont);
}

// The descriptions in status and chat are kept; only the made fonts are dropped.
void FontFreeAll() {
  for (GdiFont& f : Fonts.font) f.reset();
}
