/*
 * Turns match and play-control codes into panel texts, and picture resources into bitmap slots
 * kept in HudImages. Small tables lead from a code to a string id, and HudMessageFor combines
 * those texts with an overlay and colour that HudDrawMessage passes on. Pictures go through two
 * stages: LoadImages reads them for the current depth, then MakeBitmap and MakeIcon convert them,
 * the icons of 8-bit modes against GamePalette. HudCreateBitmaps therefore needs the scene's
 * palette in place, and HudRecreateBitmaps repeats just the second stage while the depth is
 * unchanged.
 */
#include "display/hud_texts.h"

#include <algorithm>
#include <utility>

#include "app/shell.h"
#include "display/dd_setup.h"
#include "display/fonts.h"
#include "display/gfx.h"
#include "display/hud.h"
#include "display/palette.h"
#include "referee/match_state.h"
#include "resources/string_table.h"

HudImagesState HudImages;

namespace {
// Indexed by reason code, with 0 standing for no text. Reasons 1 and 2 share id 18 and reasons 3
// and 4 share id 17, the same two strings HudMessageFor puts after a player's name.
constexpr uint32_t kReasonIds[23] = {0,  18,    18,    17,    17,    19,    19,    20,    21,    22,    23,   24,
                                     65, 40186, 58124, 58125, 58158, 58163, 58164, 58178, 58179, 58171, 58180};
constexpr uint32_t kMessageIds[9] = {0, 6, 7, 8, 9, 10, 40010, 30, 76};
constexpr uint32_t kPromptIds[15] = {31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 105};
constexpr uint32_t kHintIds[12] = {0, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55};
constexpr uint32_t kGameNameIds[12] = {25, 26, 27, 28, 29, 107, 108, 109, 110, 111, 112, 113};
constexpr uint32_t kRulesIds[4] = {58155, 58156, 58157, 58161};
constexpr int kOverlayIds8[kHudOverlays] = {215, 216, 217, 218, 221, 298, 288, 359};
constexpr int kOverlayIds16[kHudOverlays] = {311, 317, 313, 314, 315, 316, 312, 360};
// The order matters more than the ids: the first four entries, 343, 344, 345 and 350, are the ones
// made in 8-bit modes and the ones HudAnimateComputer cycles through.
constexpr int kFrameIds16[kHudComputerFrames] = {343, 344, 345, 350, 346, 347, 348, 349};
constexpr int kBuiltInFrames = 4;

constexpr GdiColor PaletteRgb(uint8_t r, uint8_t g, uint8_t b) { return 0x02000000u | GdiRgb(r, g, b); }

bool EightBits() { return PixelFormat.bitsPerPixel <= 8; }

template <size_t N>
std::string_view ById(const uint32_t (&ids)[N], uint32_t index) {
  // An index past the table or an id of 0 gives an empty view, so callers can pass a code
  // unchecked: reason 0 and reason 23 both come back empty.
  return index < N && ids[index] ? ResLoadString(ids[index]) : std::string_view{};
}

// The nearest entry of the program's part of the game palette, never the built-in icons' key.
uint8_t NearestProgramColour(const RgbTriplet& c) {
  int64_t best = INT64_MAX;
  uint8_t index = 10;
  for (int i = 10; i <= 245; ++i) {
    if (i == kHudIconKey) continue;
    const RgbTriplet& g = GamePalette[static_cast<size_t>(i)];
    const int64_t dr = g.red - c.red, dg = g.green - c.green, db = g.blue - c.blue;
    const int64_t d = dr * dr + dg * dg + db * db;
    // The strict comparison keeps the lowest index on a tie, and an exact match has distance 0. A
    // colour off by (3, 4, 0) scores 9 + 16 = 25.
    if (d < best) {
      best = d;
      index = static_cast<uint8_t>(i);
    }
  }
  return index;
}

// An 8-bit icon from a picture: its colours fitted to the game palette, its key colour made index 32.
std::array<uint8_t, kHudIconSize * kHudIconSize> BuiltInIcon(const BmpImage& image) {
  std::array<uint8_t, kHudIconSize * kHudIconSize> icon;
  icon.fill(kHudIconKey);
  // A picture of another size yields a wholly transparent icon; the loop below walks the icon's
  // 361 positions and would not fit another layout.
  if (image.width != kHudIconSize || image.height != kHudIconSize) return icon;
  for (size_t i = 0; i < icon.size(); ++i) {
    const uint8_t p = image.pixels[i];
    if (p != 0) icon[i] = NearestProgramColour(image.rgb[p]);
  }
  return icon;
}

// Above 8 bits a picture's own packed table converts it; at 8 bits its pixels are palette indices already.
int MakeBitmap(const BmpImage& image) {
  if (image.pixels.empty()) return -1;
  // The first packed entry goes in as the key, which is why HudCreateBitmaps rewrites it once an
  // 8-bit overlay has been refitted.
  return GfxLoadBitmap(image.pixels.data(), image.width, image.height, 0, image.packed[0],
                       EightBits() ? ColorLookup.data() : image.packed.data());
}

int MakeIcon(const BmpImage& image) {
  if (!EightBits()) return MakeBitmap(image);
  const auto icon = BuiltInIcon(image);
  return GfxLoadBitmap(icon.data(), kHudIconSize, kHudIconSize, 0, kHudIconKey, ColorLookup.data());
}

void LoadImages() {
  HudImagesState& h = HudImages;
  for (int i = 0; i < kHudOverlays; ++i)
    BmpLoadResource(EightBits() ? kOverlayIds8[i] : kOverlayIds16[i], &h.overlays[static_cast<size_t>(i)]);
  // Ball pictures take ids 328 to 342, right up to the first computer frame at 343, so kHudBalls
  // cannot grow without new ids.
  for (int i = 0; i < kHudBalls; ++i) BmpLoadResource(328 + i, &h.balls[static_cast<size_t>(i)]);
  for (int i = 0; i < kHudComputerFrames; ++i) BmpLoadResource(kFrameIds16[i], &h.frames[static_cast<size_t>(i)]);
  BmpLoadResource(EightBits() ? 205 : 318, &h.background);
}

// Balls, overlays and frames: what a mode switch makes again.
void MakeIconsAndOverlays() {
  HudImagesState& h = HudImages;
  for (int i = 0; i < kHudBalls; ++i) h.ballIds[static_cast<size_t>(i)] = MakeIcon(h.balls[static_cast<size_t>(i)]);
  const int frames = EightBits() ? kBuiltInFrames : kHudComputerFrames;
  // 8-bit modes make four of the eight frames; the rest stay at -1. Old ids are overwritten here
  // without being freed, so a caller must have freed them or know that the bitmap table was
  // emptied.
  h.frameIds.fill(-1);
  for (int i = 0; i < frames; ++i) h.frameIds[static_cast<size_t>(i)] = MakeIcon(h.frames[static_cast<size_t>(i)]);
  for (int i = 0; i < kHudOverlays; ++i)
    h.overlayIds[static_cast<size_t>(i)] = MakeBitmap(h.overlays[static_cast<size_t>(i)]);
}

void FreeSlots() {
  HudImagesState& h = HudImages;
  // Each id becomes -1 as it is freed, so a second call cannot release a slot number that has
  // since gone to another bitmap.
  for (int& id : h.ballIds) GfxFreeBitmap(std::exchange(id, -1));
  for (int& id : h.frameIds) GfxFreeBitmap(std::exchange(id, -1));
  for (int& id : h.overlayIds) GfxFreeBitmap(std::exchange(id, -1));
  GfxFreeBitmap(std::exchange(h.backgroundId, -1));
}
}  // namespace

std::string_view HudText(uint32_t id) { return ResLoadString(id); }
std::string_view HudReasonText(uint32_t reason) { return ById(kReasonIds, reason); }
std::string_view HudMessageText(uint32_t message) { return ById(kMessageIds, message); }
std::string_view HudPromptText(uint32_t prompt) { return ById(kPromptIds, prompt); }
std::string_view HudHintText(uint32_t hint) { return ById(kHintIds, hint); }
std::string_view HudGameName(uint32_t gameType) { return ById(kGameNameIds, gameType); }
std::string_view HudRulesName(uint32_t rules) { return ById(kRulesIds, rules); }

void HudSetColors() {
  HudColours& c = HudImages.colours;
  c.shooter = PaletteRgb(255, 255, 255);
  c.other = PaletteRgb(128, 128, 128);
  c.headings = PaletteRgb(224, 224, 224);
  c.bevelLight = EightBits() ? PaletteRgb(52, 10, 1) : PaletteRgb(130, 82, 51);
  c.bevelDark = PaletteRgb(52, 10, 1);
}

void HudLoadStrings() {
  HudSetColors();
  HudMeasure();
  for (auto& image : HudImages.overlays) image = BmpImage{};
  LoadImages();
}

void HudCreateBitmaps() {
  HudImagesState& h = HudImages;
  if (h.bitmapsMade) FreeSlots();
  // Read again because the 8-bit steps below change the pictures in place, and because a new depth
  // calls for other resource ids.
  LoadImages();
  h.overlayIds.fill(-1);
  if (EightBits()) {
    // The background's colours go just below entry 90, overlay 0's from entry 10; every overlay is then
    // refitted to the palette, its key being where its colour 0 landed.
    BmpMovePaletteBelow90(&h.background);
    BmpCopyPaletteAt10(&h.overlays[0]);
    for (BmpImage& o : h.overlays) {
      BmpFitToGamePalette(&o);
      o.packed[0] = o.pixels.empty() ? 0 : NearestProgramColour(o.rgb[0]);
    }
  }
  // The palette has to be settled by now: at 8 bits the icons are matched to GamePalette as they
  // are made.
  h.backgroundId = MakeBitmap(h.background);
  MakeIconsAndOverlays();
  h.bitmapsMade = true;
  h.madeAtDepth = PixelFormat.bitsPerPixel;
  HudSetColors();
}

void HudRecreateBitmaps() {
  HudImagesState& h = HudImages;
  if (!h.bitmapsMade) return;
  // Pictures converted for another depth cannot be reused: make them from the resources again.
  if (h.madeAtDepth != PixelFormat.bitsPerPixel) {
    // Clearing the flag makes HudCreateBitmaps skip FreeSlots, as the stored ids belong to a table
    // that the mode switch has emptied.
    h.bitmapsMade = false;
    HudCreateBitmaps();
    return;
  }
  const bool hadBackground = h.backgroundId >= 0;
  if (hadBackground) h.backgroundId = MakeBitmap(h.background);
  MakeIconsAndOverlays();
  HudSetColors();
}

void HudFreeBitmaps() {
  FreeSlots();
  HudImagesState& h = HudImages;
  // Without pixels MakeBitmap returns -1, and the flag cleared below turns HudRecreateBitmaps into
  // a no-op until HudCreateBitmaps has run again.
  for (BmpImage& i : h.overlays) i.pixels.clear();
  for (BmpImage& i : h.balls) i.pixels.clear();
  for (BmpImage& i : h.frames) i.pixels.clear();
  h.background.pixels.clear();
  h.bitmapsMade = false;
}

std::string HudGameLine() {
  const RefereeMatch& m = RefMatch;
  const std::string name(HudGameName(m.gameType));
  if (m.playMode == kRefNoReferee) return std::string(HudGameName(kRefPractice));
  const std::string games(HudText(m.game.race == 1 ? 58150 : 59));
  switch (m.gameType) {
    case kRefStraightPool:
      return name + "  (" + std::to_string(m.game.pointsTarget) + " " + std::string(HudText(58)) + ")";
    case kRefEightBall:
      return name + " - " + std::string(HudRulesName(m.eightBallRules)) + "  (" + std::to_string(m.game.race) + " " +
             games + ")";
    case kRefSharkSkins:
      return name;
    default:
      return name + "  (" + std::to_string(m.game.race) + " " + games + ")";
  }
}

bool HudMessageFor(HudMessageShown& out) {
  const RefereeMatch& m = RefMatch;
  const RefGameState& g = m.game;
  if (g.message == kRefMsgNone) return false;
  // A called safety shows no message in these two games, even when one is set.
  if ((m.gameType == kRefStraightPool || m.gameType == kRefEightBall) && (g.flags & kRefFlagCalledSafety)) return false;
  const std::string reason(HudReasonText(g.reason));
  const auto sideName = [](int side) { return std::string(HudSideName(side)); };
  constexpr GdiColor kYellow = PaletteRgb(247, 246, 50), kMagenta = PaletteRgb(204, 7, 204);
  switch (g.message) {
    case kRefMsgGameOver: {
      // The match is over once either player has won the race, a one-game race too.
      const bool matchOver = g.race >= 1 && (g.games[0] >= g.race || g.games[1] >= g.race);
      // The test for a race of at least 1 matters because with a race of 0 a score of 0 would
      // already count as a won match. In a race to 5, a score of 5 to 3 selects overlay 2.
      out.overlay = matchOver ? 2 : 1;
      out.colour = matchOver ? kMagenta : kYellow;
      const std::string wins(HudText(18)), loses(HudText(17));
      // Reasons 1 to 6 name a player, which the reason table alone cannot do; other nonzero
      // reasons fall back on its text.
      switch (g.reason) {
        case 0:
          out.text = std::string(HudText(16));
          break;
        case 1:
        case 6:
          out.text = sideName(0) + " " + wins;
          break;
        case 2:
        case 5:
          out.text = sideName(1) + " " + wins;
          break;
        case 3:
          out.text = sideName(0) + " " + loses;
          break;
        case 4:
          out.text = sideName(1) + " " + loses;
          break;
        default:
          out.text = reason;
          break;
      }
      return true;
    }
    case kRefMsgMiscall:
      out = {std::string(HudMessageText(4)), 3, PaletteRgb(255, 103, 51)};
      return true;
    case kRefMsgTurnPassed:
      out = {std::string(HudMessageText(5)), 6, PaletteRgb(98, 10, 8)};
      return true;
    case kRefMsgMatchQuit:
      out = {std::string(HudMessageText(6)), 2, kMagenta};
      return true;
    case kRefMsgPushOut:
    case kRefMsgPushOutPassed: {
      std::string text(HudMessageText(g.message));
      if (g.reason) text += " - " + reason;
      out = {text, g.message == kRefMsgPushOut ? 4 : 5,
             g.message == kRefMsgPushOut ? kMagenta : PaletteRgb(44, 232, 105)};
      return true;
    }
    case kRefMsgIllegalNotFoul:
      out = {reason, 7, kYellow};
      return true;
    default:
      out = {g.reason ? reason : std::string(HudMessageText(g.message)), 0, kYellow};
      return true;
  }
}

void HudDrawMessage() {
  HudMessageShown shown;
  if (!AppActive || !HudMessageFor(shown)) return;
  GfxSetViewport(1, 1);
  const BmpImage* image = shown.overlay >= 0 ? &HudImages.overlays[static_cast<size_t>(shown.overlay)] : nullptr;
  HudDrawMessageBox(shown.text, shown.colour, image,
                    shown.overlay >= 0 ? HudImages.overlayIds[static_cast<size_t>(shown.overlay)] : -1);
}

void HudAnimateComputer() {
  HudImagesState& h = HudImages;
  const int id = h.frameIds[h.computerFrame % kHudComputerFrames];
  HudDrawComputerFrame(id);
  // Wrapping at 4 rather than 8 keeps to the frames that are made at both depths: 0, 1, 2, 3, then
  // 0 again.
  h.computerFrame = (h.computerFrame + 1) % kBuiltInFrames;
}
