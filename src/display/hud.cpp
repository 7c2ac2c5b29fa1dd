/*
 * Turns match state into two painted bands at the top and bottom of the 3D view. Data flows in one
 * direction: HudMeasure sizes the texts with the loaded fonts, HudLayout cuts the bands off the
 * view and fixes the column positions, the dirty marks say which band is stale, and HudUpdate
 * repaints it into the back buffer. Measuring has to come before layout, and layout before
 * painting, because each step reads what the previous one left in Hud. Within a repaint, bitmaps
 * are blitted while no device context is held and text is drawn while one is, so the order of
 * calls matters.
 */
#include "display/hud.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>

#include "app/shell.h"
#include "display/chat.h"
#include "display/dd_access.h"
#include "display/dd_setup.h"
#include "display/fonts.h"
#include "display/hud_prompt.h"
#include "display/hud_texts.h"
#include "play/play_control.h"
#include "referee/ball_masks.h"
#include "referee/match_state.h"
#include "ui/player_db.h"

HudState Hud;

namespace {
// Only used to decide whether the messages must fall back to the smaller font; wider displays do
// not change the choice.
constexpr int32_t kWidestScreen = 640;
constexpr uint32_t kAlignLeftBottom = kGdiAlignLeft | kGdiAlignBottom;
constexpr uint32_t kAlignCentreBottom = kGdiAlignCenter | kGdiAlignBottom;
constexpr uint32_t kAlignRightBottom = kGdiAlignRight | kGdiAlignBottom;

int32_t Width(const GdiFont& font, std::string_view text) {
  int32_t w = 0, h = 0;
  GdiFontExtent(font, text, w, h);
  return w;
}

int32_t Widest(const GdiFont& font, std::initializer_list<std::string_view> texts) {
  int32_t widest = 0;
  for (const std::string_view t : texts) widest = std::max(widest, Width(font, t));
  return widest;
}

// A string_view cannot be joined with + to a string, so the measuring code turns it into a string
// first.
std::string Str(std::string_view v) { return std::string(v); }

// The shooter's row in white, the other's in grey.
GdiColor RowColour(int player) {
  return player == RefMatch.game.player ? HudImages.colours.shooter : HudImages.colours.other;
}

// The bottom line of a player's row, since the texts are bottom-aligned. The first row height
// belongs to the game line and headings: with rows of 19, player 0 sits 38 and player 1 57 pixels
// below the band's top.
int32_t RowBaseline(int player) { return Hud.top.y + (player + 2) * Hud.m.rowHeight; }

// "name  (rating)" cut with ".." until it fits the name column.
std::string NameLine(std::string_view name, int32_t rating, bool withRating) {
  const GdiFont& font = Fonts.font[kFontStatus];
  const auto form = [&](std::string_view n, bool cut) {
    std::string s(n);
    if (cut) s += "..";
    if (withRating) s += "  (" + std::to_string(rating) + ")";
    return s;
  };
  std::string line = form(name, false);
  // Each try cuts the original name again, so the dots do not pile up: a nine-letter name is tried
  // with 8 letters and "..", then 7. It stops at one byte even if the line is still too wide, so a
  // narrow column cannot loop forever or empty the name.
  for (size_t keep = name.size(); Width(font, line) > Hud.m.nameColumn && keep > 1;)
    line = form(name.substr(0, --keep), true);
  return line;
}

// The rating of a slot's record for the current game type; false when the slot has no record or the game no block.
bool SlotRating(int slot, int32_t& rating) {
  // Held for the whole search, so that the slot's id, the record and its rating are read as one
  // consistent set. When the result is false, the rating argument is left as it was.
  std::lock_guard<std::mutex> guard(PlayerDb.lock);
  const int32_t id = PlayerDb.slots[static_cast<size_t>(slot)].id;
  for (PlayerRecord& r : PlayerDb.records)
    if (r.id == id && id >= 0) {
      const PlayerGameStats* stats = PlayerRecordGameStats(r, RefMatch.gameType);
      if (!stats) return false;
      rating = stats->rating;
      return true;
    }
  return false;
}

// Must be called with no device context held: it blits the tiles first, then takes and gives back
// a context of its own for the border. It covers the whole band, so everything else has to be
// drawn after it.
void Background(const GfxRect& band) {
  const int id = HudImages.backgroundId;
  const BmpImage& tile = HudImages.background;
  if (id >= 0 && tile.width > 0 && tile.height > 0) {
    // The last tile of a row or column is cut to what remains: a band 150 wide with tiles of 64
    // gets widths 64, 64 and 22.
    for (int32_t y = 0; y < band.height; y += tile.height)
      for (int32_t x = 0; x < band.width; x += tile.width)
        DDBlitBitMap(id, band.x + x, band.y + y, std::min(tile.width, band.width - x),
                     std::min(tile.height, band.height - y), 1);
  } else {
    DDFillRect(&band, 1, 0, 0);
  }
  if (!GfxGetGDI(1)) return;
  // The right and bottom values are the last pixels inside the band. The lines run to one past
  // them because GDI leaves out a line's end point.
  const double l = band.x, t = band.y, r = band.x + band.width - 1, b = band.y + band.height - 1;
  const auto line = [](GdiColor colour, double x0, double y0, double x1, double y1) {
    GfxSetPen2Color(colour);
    // Four numbers are two points, and the count passed is in points. Pen 2 is the one that takes
    // the colour set just before.
    const double points[] = {x0, y0, x1, y1};
    GfxPlotLineGDI(points, 2, 2);
  };
  // Two light lines along the top and the left, two dark ones inside the bottom and right edges.
  for (int i = 0; i < 2; ++i) {
    line(HudImages.colours.bevelLight, l, t + i, r + 1, t + i);
    line(HudImages.colours.bevelLight, l + i, t, l + i, b + 1);
    line(HudImages.colours.bevelDark, l, b - i, r + 1, b - i);
    line(HudImages.colours.bevelDark, r - i, t, r - i, b + 1);
  }
  GfxReleaseGDI();
}

// Fills a small table of up to four columns according to the game type, then draws them in one
// loop. The caller must hold the back buffer's device context.
void Headings() {
  const RefereeMatch& m = RefMatch;
  const RefGameState& g = m.game;
  const int32_t headingY = Hud.top.y + Hud.m.rowHeight;
  struct Column {
    uint32_t heading = 0;
    std::array<int32_t, 2> values{};
    bool shown = false;
    bool firstRowOnly = false;
  };
  std::array<Column, 4> c{};
  const auto set = [&](int i, uint32_t heading, int32_t v0, int32_t v1) {
    c[static_cast<size_t>(i)] = {heading, {v0, v1}, true};
  };
  // The player at the table shows the current run if he also took the last counted shot, else 0;
  // the other player shows his last stored run. With player 0 at the table, last shooter 1 and
  // runs of 5 and 3, the columns read 0 and 3.
  const uint32_t runShown0 = g.player == 0 && Hud.lastShooter == 0 ? Hud.currentRun : (g.player == 0 ? 0 : Hud.runs[0]);
  const uint32_t runShown1 = g.player == 1 && Hud.lastShooter == 1 ? Hud.currentRun : (g.player == 1 ? 0 : Hud.runs[1]);
  switch (m.gameType) {
    case kRefStraightPool:
      set(0, 58, g.scores[0], g.scores[1]);
      set(1, 59, g.games[0], g.games[1]);
      set(2, 60, g.fouls[0], g.fouls[1]);
      set(3, 58154, static_cast<int32_t>(runShown0), static_cast<int32_t>(runShown1));
      break;
    case kRefRotation:
      set(0, 58, g.scores[0], g.scores[1]);
      set(1, 59, g.games[0], g.games[1]);
      break;
    case kRefOnePocket:
    case kRefBankPool:
      set(0, 115, g.scores[0], g.scores[1]);
      set(1, 59, g.games[0], g.games[1]);
      break;
    case kRefSharkSkins:
      set(0, 0, g.scores[0], g.scores[0]);
      // One player's four numbers side by side: both scores, then both games counts, each in the
      // first row only.
      c[0] = {0, {g.scores[0], 0}, true, true};
      c[1] = {0, {g.scores[1], 0}, true, true};
      c[2] = {0, {g.games[0], 0}, true, true};
      c[3] = {114, {g.games[1], 0}, true, true};
      break;
    case kRefPractice:
    case kRefFourBallDemo:
      // Heading 0 means that no heading is drawn, so these games show bare numbers.
      c[0] = {0, {g.games[0], g.games[1]}, true};
      break;
    default:
      set(0, 59, g.games[0], g.games[1]);
      break;
  }
  // Shark Skins heads its columns with the stage games.
  const std::array<std::string_view, 3> sharkHeadings = {HudGameName(kRefThreeBall), HudGameName(kRefSixBall),
                                                         HudGameName(kRefNineBall)};
  for (size_t i = 0; i < 4; ++i) {
    if (!c[i].shown) continue;
    const int32_t x = Hud.top.x + Hud.columnX[i];
    const std::string_view heading = m.gameType == kRefSharkSkins && i < 3 ? sharkHeadings[i] : HudText(c[i].heading);
    if (c[i].heading || m.gameType == kRefSharkSkins)
      GfxForeStringGDI(heading, x, headingY, HudImages.colours.headings, kFontStatus, kAlignCentreBottom);
    const int rows = c[i].firstRowOnly || m.playMode == kRefSharkSkinsPlay ? 1 : 2;
    // Numbers are padded to three characters before centring, so 7 is centred together with its
    // two leading spaces.
    for (int p = 0; p < rows; ++p)
      GfxForeStringGDI(HudFormatInt(c[i].values[static_cast<size_t>(p)], 3), x, RowBaseline(p),
                       c[i].firstRowOnly ? HudImages.colours.shooter : RowColour(p), kFontStatus, kAlignCentreBottom);
  }
}

void RuleFlags() {
  const RefereeMatch& m = RefMatch;
  const uint8_t flags = m.game.flags;
  const int32_t y = RowBaseline(0);
  const GdiColor white = HudImages.colours.shooter;
  if ((m.gameType == kRefNineBall || m.gameType == kRefTenBall) && (flags & kRefFlagPushOut))
    GfxForeStringGDI(HudText(58122), Hud.top.x + Hud.flagX, y, white, Hud.m.flagFont, kAlignLeftBottom);
  if ((m.gameType == kRefStraightPool || m.gameType == kRefEightBall) && (flags & kRefFlagCalledSafety))
    GfxForeStringGDI(HudText(58123), Hud.top.x + Hud.flagX, y, white, Hud.m.flagFont, kAlignLeftBottom);
  // This flag may start at the third score column because eight-ball fills only the first one in
  // Headings.
  if (m.gameType == kRefEightBall && m.eightBallRules == kRefRulesPub && (flags & kRefFlagFreeShot))
    GfxForeStringGDI(HudText(58160), Hud.top.x + Hud.freeShotX, y, white, Hud.m.flagFont, kAlignLeftBottom);
}

// Centres the icon in the player's row, measured up from the row's bottom line. If icons were 16
// high in a row of 19, the spare 3 pixels would put the icon's top 17 above that line.
int32_t IconY(int player) {
  const int32_t h = Hud.m.rowHeight;
  return Hud.top.y + (player + 2) * h - kHudIconSize - ((h - kHudIconSize) >> 1);
}

void Icon(int ball, int player) {
  // Balls count from 1 and the bitmap ids from 0. Any number outside the set draws nothing.
  if (ball < 1 || ball > kHudBalls) return;
  GfxBlitBitmapTransparency(HudImages.ballIds[static_cast<size_t>(ball - 1)], Hud.top.x + 3, IconY(player), 1);
}

// The 8-ball group icons, or the next ball to hit in the shooter's row.
void Icons() {
  RefereeMatch& m = RefMatch;
  RefGameState& g = m.game;
  if (m.playMode == kRefNoReferee) return;
  if (m.gameType == kRefEightBall && g.message != kRefMsgGameOver && g.group != 0) {
    const int8_t shooter = g.player;
    for (int p = 0; p < 2; ++p) {
      // RefShootingAtEight takes no player, so each one is put in the live match state for the
      // question and the real shooter is restored straight after. Leaving the state changed would
      // upset the rest of the program.
      g.player = static_cast<int8_t>(p);
      const bool atEight = RefShootingAtEight();
      g.player = shooter;
      const bool solids = g.group == p + 1;
      // The shooter and the opponent get different balls of their groups. With group 1 and player
      // 1 shooting, player 0 has the solids and shows 7, while player 1 shows 12. A player down to
      // the eight shows 8 instead.
      const int ball = atEight ? 8 : p == shooter ? (solids ? 4 : 12) : (solids ? 7 : 15);
      Icon(ball, p);
    }
    return;
  }
  // The range test relies on the order of the game type values between these two; a type inserted
  // there would get a next-ball icon too.
  const bool nextBallGame =
      (m.gameType >= kRefNineBall && m.gameType <= kRefThreeBall) || m.playMode == kRefSharkSkinsPlay;
  const uint32_t onTable = RefOnTableMask();
  // Ball n is bit 0x8000 >> n of the mask, so ball 1 is 0x4000 and ball 9 is 0x40. Once the game
  // is over, an icon appears only if ball 1 is on the table.
  if (!nextBallGame || (g.message == kRefMsgGameOver && !(onTable & (0x8000u >> 1)))) return;
  for (int ball = 1; ball <= kHudBalls; ++ball)
    if (onTable & (0x8000u >> ball)) {
      Icon(ball, g.player);
      PlayControl.redraw = 1;
      return;
    }
}

void CopyToFront(const GfxRect& band) {
  // The two clipper calls form a pair around the copy and must stay under the same condition, or
  // the clipper would be left in the wrong state for later blits.
  const bool detach = DDSetup.fullScreen && !AppPresentByBlit;
  if (detach) DDAttachClipper(0);
  DDCopyBackToFront(&band);
  if (detach) DDAttachClipper(1);
}

void RepaintTop() {
  Background(Hud.top);
  HudDrawMessage();
  if (GfxGetGDI(1)) {
    // While this is set, HudDrawPlayers draws its rows; with it clear the same call would only
    // mark the band dirty again. It must be cleared before the context is given back.
    Hud.painting = 1;
    if (RefMatch.playMode != kRefNoReferee) Headings();
    GfxForeStringGDI(HudGameLine(), Hud.top.x + 30, Hud.top.y + Hud.m.rowHeight, HudImages.colours.headings,
                     kFontStatus, kAlignLeftBottom);
    HudDrawPlayers();
    RuleFlags();
    Hud.painting = 0;
    GfxReleaseGDI();
  }
  // Blits after the DC is given back: a surface whose DC is out takes no blit.
  Icons();
  if (HudCopiesAtOnce()) CopyToFront(Hud.top);
  Hud.dirtyTop = 0;
}

void RepaintBottom() {
  Background(Hud.bottom);
  if (GfxGetGDI(1)) {
    Hud.painting = 1;
    const int32_t y = Hud.bottom.y + Hud.m.rowHeight;
    const GdiColor grey = HudImages.colours.headings;
    GfxForeStringGDI(HudText(63), Hud.bottom.x + Hud.cueAngleX - 4, y, grey, kFontStatus, kAlignRightBottom);
    GfxForeStringGDI(HudText(5), Hud.bottom.x + Hud.replayX - 4, y, grey, kFontStatus, kAlignRightBottom);
    HudDrawReplayRate();
    HudDrawCueAngle();
    HudDrawPrompt();
    Hud.painting = 0;
    GfxReleaseGDI();
  }
  HudDrawComputerIcon();
  if (HudCopiesAtOnce()) CopyToFront(Hud.bottom);
  Hud.dirtyBottom = 0;
}

// Computes offsets from the left edge of a band, to which the drawing code adds the band's x;
// computerY alone is a full screen coordinate. Both bands must already be set.
void Place() {
  const HudMeasures& m = Hud.m;
  // The 25 is the left margin of the names. With a name column of 200 and score columns of 40, the
  // centres fall at 245, 285, 325 and 365.
  Hud.columnX[0] = 25 + m.nameColumn + m.scoreColumn / 2;
  for (size_t i = 1; i < 4; ++i) Hud.columnX[i] = Hud.columnX[i - 1] + m.scoreColumn;
  Hud.flagX = Hud.top.width - m.flagWidth - 20;
  Hud.freeShotX = Hud.columnX[2];
  Hud.computerX = 6 + Width(Fonts.font[kFontStatus], HudPromptText(13)) + kHudIconSize;
  Hud.computerY = Hud.bottom.y + (Hud.bottom.height - kHudIconSize) / 2;
  Hud.replayX = Hud.bottom.width - m.rightBlock;
  Hud.cueAngleX = Hud.bottom.width - m.cueAngleWidth - 6;
}
}  // namespace

bool HudCopiesAtOnce() { return DDSetup.tripleAllowed || !DDSetup.fullScreen; }

// Works on its arguments and the text tables alone and leaves Hud untouched, so trial fonts can be
// measured without disturbing the panel on screen. The first font sizes the rows and columns, the
// second the messages and flags.
HudMeasures HudMeasureWith(const std::array<GdiFont, 3>& fonts) {
  HudMeasures m;
  const GdiFont& status = fonts[0];
  const std::string points = Str(HudText(58));
  m.nameColumn = Width(status, "012345678901234567890 (0000)");
  for (uint32_t type = 0; type < kRefGameTypeCount; ++type) {
    // Eight-ball lines also carry the name of the rules, so every rule set has to be tried to find
    // the widest.
    if (type == kRefEightBall) {
      for (uint32_t rules = 0; rules < 4; ++rules)
        m.nameColumn = std::max(m.nameColumn, Width(status, Str(HudGameName(type)) + " - " + Str(HudRulesName(rules)) +
                                                                "  (000 " + points + ")  "));
    } else {
      m.nameColumn = std::max(m.nameColumn, Width(status, Str(HudGameName(type)) + "  (000 " + points + ")  "));
    }
  }
  int32_t w = m.nameColumn + 25;
  int32_t cw = 0, ch = 0;
  GdiFontExtent(status, points, cw, ch);
  m.rowHeight = std::max(ch + 1, kHudMinRowHeight);
  m.scoreColumn =
      Widest(status, {HudText(58), HudText(58150), HudText(59), HudText(60), HudText(58154)}) + Width(status, " ");
  w += 4 * m.scoreColumn;
  const auto widestReason = [](const GdiFont& font) {
    int32_t widest = 0;
    for (uint32_t r = 1; r <= 22; ++r) widest = std::max(widest, Width(font, Str(HudReasonText(r)) + " "));
    return widest;
  };
  m.messageColumn = widestReason(fonts[1]);
  m.flagFont = kFontStatusLarger;
  // The larger font is given up only when the row would pass 640 pixels and the status font really
  // is narrower. With 480 used so far, messages of 200 make 680, so a status width of 150 is taken
  // and the total is 630. The flags change font together with the messages.
  if (w + m.messageColumn > kWidestScreen) {
    const int32_t smaller = widestReason(status);
    if (smaller < m.messageColumn) {
      m.messageColumn = smaller;
      m.flagFont = kFontStatus;
    }
  }
  w += m.messageColumn;
  for (uint32_t p = 0; p < 15; ++p)
    m.promptColumn = std::max(m.promptColumn, Width(status, Str(HudPromptText(p)) + "    "));
  m.cueAngleWidth = Width(status, " 55");
  m.replayWidth = Width(status, "1/4 ");
  m.rightBlock = Width(status, "1/4   " + Str(HudText(63)) + " 55") + 16;
  for (uint32_t h = 0; h < 12; ++h) m.hintColumn = std::max(m.hintColumn, Width(status, HudHintText(h)));
  m.hintColumn += Widest(status, {HudText(56), HudText(57)});
  // Has to follow the font choice above, because the flags are measured in the font they will be
  // drawn with.
  const GdiFont& flagFont = fonts[m.flagFont == kFontStatus ? 0 : 1];
  m.flagWidth = Widest(flagFont, {HudText(58122), HudText(58123)});
  m.requiredWidth = w + 11;
  // Half the width, but at least 190: a required width of 641 asks for a height of 320.
  m.requiredHeight = std::max(m.requiredWidth >> 1, 190);
  return m;
}

int32_t HudMeasure() {
  Hud.m = HudMeasureWith({Fonts.font[0], Fonts.font[1], Fonts.font[2]});
  // No laid-out view has this size, so the next HudLayout places everything again with the new
  // measures.
  Hud.placedWidth = Hud.placedHeight = -1;
  return Hud.m.requiredWidth;
}

void HudLayout(GfxRect* view) {
  const int32_t h = Hud.m.rowHeight;
  // GfxRect lists height before width, so the third value is the height. With rows of 19 and a
  // view of 640 by 480 at the origin, the top band is 61 high, the bottom band starts at 457 and
  // is 23 high, and 396 rows remain for the view before the chat takes its share.
  Hud.top = {view->x, view->y, static_cast<int16_t>(std::trunc(h * 3.25)), view->width};
  Hud.bottom = {view->x, static_cast<int16_t>(view->y + view->height - h - 4), static_cast<int16_t>(h + 4),
                view->width};
  // The bottom band was computed from the full view, so the view may shrink only after both bands
  // are set.
  view->y = static_cast<int16_t>(view->y + Hud.top.height);
  view->height = static_cast<int16_t>(std::max(0, view->height - Hud.top.height - Hud.bottom.height));
  ChatLayout(view, Hud.bottom);
  // Compared after the chat has taken its rows, so a change there that alters the view's size also
  // leads to a new placement. The bands themselves are refreshed on each call.
  if (view->width == Hud.placedWidth && view->height == Hud.placedHeight) return;
  Place();
  Hud.placedWidth = view->width;
  Hud.placedHeight = view->height;
}

void HudUpdate() {
  // Dirty marks stay set while the program is inactive and are served when it becomes active
  // again.
  if (!AppActive) return;
  if (DDSetup.tripleAllowed) {
    // Here a repaint also reaches the front buffer at once. The count of 2 lets HudCopyRects carry
    // the bands to one more buffer; a count of 1 leaves it nothing to do.
    const uint32_t count = DDBufferMode == kDDBufferTriple ? 2 : 1;
    if (Hud.dirtyTop) {
      RepaintTop();
      Hud.repaintCount = count;
    }
    if (Hud.dirtyBottom) {
      RepaintBottom();
      Hud.repaintCount = count;
    }
    return;
  }
  // Each change is painted again until every buffer of the chain has it.
  if (!Hud.dirtyTop && !Hud.dirtyBottom) {
    if (Hud.repaintCount == 0) return;
    RepaintTop();
    RepaintBottom();
    --Hud.repaintCount;
    return;
  }
  if (Hud.dirtyTop) RepaintTop();
  if (Hud.dirtyBottom) RepaintBottom();
  Hud.repaintCount = 2;
}

// Does nothing while the program is inactive, unlike the two single-band marks below.
void HudDirtyAll() {
  if (!AppActive) return;
  Hud.dirtyTop = Hud.dirtyBottom = 1;
}
void HudDirtyTop() { Hud.dirtyTop = 1; }
void HudDirtyBottom() { Hud.dirtyBottom = 1; }

void HudDrawPlayers() {
  if (!Hud.painting) {
    HudDirtyTop();
    return;
  }
  const RefPlayMode mode = RefMatch.playMode;
  if (mode == kRefNoReferee) return;
  int32_t rating = 0;
  const bool rated1 = mode != kRefSharkSkinsPlay && SlotRating(0, rating);
  GfxForeStringGDI(NameLine(HudSideName(0), rating, rated1), Hud.top.x + 25, RowBaseline(0), RowColour(0), kFontStatus,
                   kAlignLeftBottom);
  if (mode == kRefSharkSkinsPlay) return;
  // A player practising alone fills both rows, so the second takes its rating from slot 0 too. If
  // no rating is found, the variable may still hold the first row's value, which NameLine then
  // ignores.
  const bool rated2 = SlotRating(mode == kRefPracticeAlone ? 0 : 1, rating);
  GfxForeStringGDI(NameLine(HudSideName(1), rating, rated2), Hud.top.x + 25, RowBaseline(1), RowColour(1), kFontStatus,
                   kAlignLeftBottom);
}

void HudDrawCueAngle() {
  if (!Hud.painting) {
    HudDirtyBottom();
    return;
  }
  // Radians to whole degrees, rounded by adding a half before truncating: an elevation of 0.31 is
  // 17.76 degrees and shows as 18.
  const auto degrees = static_cast<int32_t>(std::trunc(0.5 + RefMatch.game.aim.cue.elevation * 57.29577951));
  GfxForeStringGDI(HudFormatInt(degrees, 2), Hud.bottom.x + Hud.cueAngleX, Hud.bottom.y + Hud.m.rowHeight,
                   HudImages.colours.shooter, kFontStatus, kAlignLeftBottom);
}

// Takes the bands from the front buffer, where the repaint has already copied them, and lowers the
// count from 2 to 1, so one repaint leads to one such copy.
void HudCopyRects() {
  if (DDBufferMode != kDDBufferTriple || Hud.repaintCount <= 1) return;
  DDCopyFrontToBack(&Hud.top);
  DDCopyFrontToBack(&Hud.bottom);
  --Hud.repaintCount;
}

// Must run once per shot, while the snapshot still holds the scores from before it; a second call
// would add the same gain again. A run of 5 and a gain of 3 by the same shooter give 8. After a
// change of shooter the run starts from the gain alone, and a loss of points resets it to 0.
void HudUpdateRun() {
  const RefereeMatch& m = RefMatch;
  if (m.playMode == kRefNoReferee || m.gameType != kRefStraightPool) return;
  const int shooter = m.snapshot.player & 1;
  const int32_t gain = m.game.scores[static_cast<size_t>(shooter)] - m.snapshot.scores[static_cast<size_t>(shooter)];
  const bool sameShooter = shooter == Hud.lastShooter;
  if (gain < 0) {
    Hud.currentRun = 0;
  } else {
    Hud.currentRun = static_cast<uint32_t>(gain) + (sameShooter ? Hud.runs[static_cast<size_t>(shooter)] : 0);
  }
  Hud.runs[static_cast<size_t>(shooter)] = Hud.currentRun;
  Hud.lastShooter = shooter;
  HudDirtyTop();
}

std::string HudFormatInt(int32_t value, int width) {
  char text[16];
  // The width is a minimum, so long numbers are not cut. The longest 32-bit value has 11
  // characters, which with the clamp and the closing zero fits the buffer.
  std::snprintf(text, sizeof text, "%*d", std::clamp(width, 0, 11), value);
  return text;
}

// Keeps copies of the names, so drawing need not go back to the player records. It does not mark
// the top band; new names appear at its next repaint.
void HudSetSideNames() {
  const std::string side1 = PlayerDb.slots[0].name.substr(0, kHudNameMax);
  Hud.sideNames[0] = side1;
  switch (RefMatch.playMode) {
    case kRefNoReferee:
    case kRefPracticeAlone:
      Hud.sideNames[1] = side1;
      break;
    case kRefVsComputer:
      Hud.sideNames[1] = Str(HudText(15));
      break;
    case kRefRemote:
      Hud.sideNames[1] = Str(HudText(13));
      break;
    default:
      Hud.sideNames[1] = Str(HudText(12));
      break;
  }
}

// The view points into Hud.sideNames and must not be kept across a call of HudSetSideNames.
std::string_view HudSideName(int side) { return Hud.sideNames[static_cast<size_t>(side & 1)]; }

// Right-aligns a block as wide as the wider of picture and text, 6 pixels in from the band's edge,
// and centres both in it. Call it with no device context held, because it blits first and then
// takes one for the text.
void HudDrawMessageBox(std::string_view text, GdiColor colour, const BmpImage* image, int bitmapId) {
  const GfxRect& t = Hud.top;
  int32_t tw = 0, th = 0;
  if (!text.empty()) {
    GdiFontExtent(Fonts.font[Hud.m.flagFont], text, tw, th);
    tw += 4;
  }
  const int32_t iw = image ? image->width : 0, ih = image ? image->height : 0;
  int32_t k = tw;
  GfxSetViewport(0, 1);
  // A missing picture (no pixels or no bitmap) leaves the text alone.
  if (iw > 0 && ih > 0 && bitmapId >= 0) {
    // Centres picture and text together with 6 spare pixels. In a band 61 high at the top of the
    // screen, a text of 16 and a picture of 30 give 4, so the picture is drawn unscaled if it is
    // also narrow enough.
    int32_t y = t.y + (t.height - th - ih - 6) / 2;
    const int32_t m = Hud.m.messageColumn;
    if (y >= 3 && iw <= m) {
      k = std::max(tw, iw);
      GfxBlitBitmapTransparency(bitmapId, t.x + t.width - 6 - k + ((k - iw) >> 1), y, 1);
    } else {
      y = std::max(y, 3);
      // Scales to the height left above the text, then to the column if still too wide. With 45
      // rows left, a picture of 90 by 60 becomes 67 by 39; a column of 45 reduces that to 45 by
      // 30, keeping the proportions.
      const double s = static_cast<double>(t.height - th) / ih;
      auto w = static_cast<int32_t>(std::trunc(s * iw));
      auto h = static_cast<int32_t>(std::trunc(s * ih)) - 6;
      if (w > m) {
        w = m;
        h = static_cast<int32_t>(std::trunc(static_cast<double>(m) * ih / iw));
      }
      k = std::max(tw, w);
      // A text as high as the band leaves no room and gives a height of zero or less; the picture
      // is then left out and the text still drawn.
      if (w > 0 && h > 0)
        DDBlitBitmapStretch_Transparency(bitmapId, t.x + t.width - 6 - k + ((k - w) >> 1), y, w, h, 1);
    }
  }
  if (text.empty() || !GfxGetGDI(1)) return;
  GfxForeStringGDI(text, t.x + t.width - 6 - k / 2, t.y + t.height - 3, colour, Hud.m.flagFont, kAlignCentreBottom);
  GfxReleaseGDI();
}

void HudDrawComputerFrame(int bitmapId) {
  if (bitmapId < 0) return;
  GfxBlitBitmapTransparency(bitmapId, Hud.bottom.x + Hud.computerX, Hud.computerY, 1);
  // Outside a painting pass the frame also goes straight to the front buffer, so an animation step
  // shows without repainting the band.
  if (!Hud.painting) GfxBlitBitmapTransparency(bitmapId, Hud.bottom.x + Hud.computerX, Hud.computerY, 0);
}
