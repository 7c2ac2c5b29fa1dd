// The status panel and the chat console: measurement and layout, the texts shown for match states, partial
// repaints, chat wrapping and scrolling, and a frame of a 9-Ball match with a foul and two chat lines.
#include "display/hud.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "app/prefs.h"
#include "app/shell.h"
#include "display/chat.h"
#include "display/hud_prompt.h"
#include "display/hud_texts.h"
#include "display_fixture.h"
#include "physics/balls.h"
#include "play/play_control.h"
#include "referee/match_state.h"
#include "support/temp_dir.h"
#include "ui/player_db.h"

namespace {
// Puts the status panel and the chat console into match states written straight into RefMatch,
// TableBalls and PlayControl, then checks the layout, the texts, the dirty marks and repaint
// counts, and the painted pixels. StartPanel brings the display up in a fixed order: mode, fonts,
// strings, pictures, names, viewport. Tests that only ask for texts skip it. ChatTest builds on
// this fixture, and its tests call StartPanel, ChatInit and ChatOpen in that order before adding
// messages. SetUp and TearDown reset the match, player and preference globals, which
// DisplayTest::ResetAll does not touch.
class HudTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    RefMatch = RefereeMatch{};
    TableBalls = {};
    PlayerDb.slots[0] = {-1, "Ann"};
    PlayerDb.slots[1] = {-1, "Bob"};
    Prefs.statusFont = PrefFont{8, 700, 0, 0, "MS Sans Serif"};
    Prefs.chatFont = PrefFont{8, 400, 0, 0, "MS Sans Serif"};
    // With AppActive at 0 HudDirtyAll marks nothing and HudUpdate paints nothing, so the repaint
    // tests depend on this.
    AppActive = 1;
  }
  void TearDown() override {
    AppActive = 0;
    PlayerDb.slots = {};
    RefMatch = RefereeMatch{};
    // Tests set the prompt, hint and replay rate directly, so they are put back here for the next
    // one.
    PlayControl.prompt = kPromptAim;
    PlayControl.hint = kHintNone;
    PlayControl.replayRate = -1;
    Prefs.statusFont = Prefs.chatFont = PrefFont{};
    DisplayTest::TearDown();
  }

  // The display of a game start: fonts, the panel's texts and pictures, the viewport.
  void StartPanel(uint32_t width, uint32_t height, uint32_t bits, bool fullScreen = true) {
    StartMode(fullScreen, width, height, bits);
    FontInit();
    // Replaces the stored status size with the one for this width, so the panel is measured with
    // the font a game of that width would use.
    FontCreateStatus(static_cast<int32_t>(width));
    HudLoadStrings();
    // The pictures become surfaces and depend on the colour depth, so the mode has to be set
    // before this.
    HudCreateBitmaps();
    HudSetSideNames();
    // This also places the parts of the panel, so it comes after the fonts they are measured with.
    GfxUpdateClientRect();
  }

  // A 9-Ball match between Ann and Bob, Bob to shoot after Ann's foul.
  static void NineBallFoul() {
    // The type and mode are set after StartPanel has built the side names, so a test that shows
    // names calls HudSetSideNames again.
    RefMatch.gameType = kRefNineBall;
    RefMatch.playMode = kRefTwoPlayers;
    RefGameState& g = RefMatch.game;
    g.race = 5;
    g.games = {2, 1};
    g.player = 1;
    g.message = kRefMsgFoul;
    g.reason = kRefReasonLowBallNotFirst;
    g.aim.cue.elevation = 0.2;
    // Balls 0 to 9 are put on the table and then 1 and 2 are taken off, which leaves the 3 as the
    // lowest ball.
    for (int n = 0; n <= 9; ++n) TableBalls[n].state = kBallStopped;
    TableBalls[1].state = kBallOffTable;
    TableBalls[2].state = kBallOffTable;
  }

  // Copies pitch * height bytes, including whatever pads the rows, so a byte's index divided by
  // the pitch gives its line.
  static std::vector<uint8_t> BackPixels() {
    DDSurfaceDesc desc;
    EXPECT_EQ(DxLock(BackBuffer, &desc, DDLOCK_WAIT), DD_OK);
    std::vector<uint8_t> out(static_cast<const uint8_t*>(desc.surface),
                             static_cast<const uint8_t*>(desc.surface) + static_cast<size_t>(desc.pitch) * desc.height);
    DxUnlock(BackBuffer);
    return out;
  }
};

TEST_F(HudTest, TheDefaultFontFitsThePanelIntoEveryScreenWidth) {
  for (const uint32_t width : {640u, 800u, 1024u}) {
    StartPanel(width, width * 3 / 4, 16);
    // The bound is 640 at the larger widths too, because the default status size is 8 points at
    // each of them.
    EXPECT_LE(Hud.m.requiredWidth, 640) << width;
    // The panel needs half its width in height but never less than 190: a width of 600 would ask
    // for 300 lines, and one of 360 for 190 instead of 180.
    EXPECT_EQ(Hud.m.requiredHeight, std::max(Hud.m.requiredWidth / 2, 190));
    EXPECT_GE(Hud.m.rowHeight, kHudMinRowHeight);
    const int32_t h = Hud.m.rowHeight;
    // Three and a quarter rows in whole numbers: a row height of 19 gives 247 / 4 = 61.
    EXPECT_EQ(Hud.top.height, static_cast<int16_t>(h * 13 / 4));
    EXPECT_EQ(Hud.bottom.y + Hud.bottom.height, static_cast<int32_t>(width * 3 / 4));
    // The view starts where the top band ends and stops where the bottom band starts, so the three
    // neither overlap nor leave a gap.
    EXPECT_EQ(Gfx.viewRect.y, Hud.top.height);
    EXPECT_EQ(Gfx.viewRect.y + Gfx.viewRect.height, Hud.bottom.y);
    EXPECT_EQ(Hud.cueAngleX, static_cast<int32_t>(width) - Hud.m.cueAngleWidth - 6);
    // Each round starts a display of its own, so the objects of this one are released first.
    GfxTerm();
  }
}

TEST_F(HudTest, SmallFontsKeepRowsOfNineteenPixelsAndAWideFontTakesTheSmallerMessageFont) {
  StartMode(true, 640, 480, 16);
  std::array<GdiFont, 3> tiny, wide;
  // The three sizes step by 2 pixels: 9, 11 and 13 for the small set, 16, 18 and 20 for the wide
  // one.
  for (int i = 0; i < 3; ++i) {
    tiny[static_cast<size_t>(i)] = GdiCreateFont({-9 - 2 * i, 400, 0, 0, ""});
    wide[static_cast<size_t>(i)] = GdiCreateFont({-16 - 2 * i, 700, 0, 0, ""});
  }
  EXPECT_EQ(HudMeasureWith(tiny).rowHeight, kHudMinRowHeight);
  // Messages normally use the larger status font; once the panel would need more than 640 pixels,
  // as with the wide set, they drop to the plain one.
  EXPECT_EQ(HudMeasureWith(tiny).flagFont, kFontStatusLarger);
  const HudMeasures big = HudMeasureWith(wide);
  EXPECT_GT(big.requiredWidth, 640);
  EXPECT_EQ(big.flagFont, kFontStatus);
}

TEST_F(HudTest, AResizeThatKeepsTheViewSizePlacesNothingAgain) {
  // Windowed, because the resize below comes from changing the window's client area.
  StartPanel(640, 480, 16, false);
  Hud.flagX = -1;  // a placement would set it
  // The view size is the same as before, so the marker has to survive. The wider window below
  // changes it, and the marker goes.
  GfxSetViewport(1, 1);
  EXPECT_EQ(Hud.flagX, -1);
  DxWindowSetClientRect(kDxMainWindow, {0, 0, 700, 480});
  GfxUpdateClientRect();
  EXPECT_EQ(Gfx.drawRect.width, 700) << Gfx.clientRect.right;
  EXPECT_NE(Hud.flagX, -1);
}

TEST_F(HudTest, MessagesAndTheirPicturesByMatchState) {
  RefMatch.playMode = kRefTwoPlayers;
  // The names are built after the play mode is set; the game-over rows below take "Ann" and
  // "Player 2" from them.
  HudSetSideNames();
  struct Case {
    RefGameType type;
    uint8_t message, reason, flags;
    // games0 is what the first side has won, the other side having 0. Against race it picks the
    // picture of a finished game: 2 of 5 gives overlay 1, while 5 of 5, or 1 of 1, gives overlay
    // 2.
    int16_t race, games0;
    // A null text means that no message may be shown; the overlay of such a row is not compared.
    const char* text;
    int overlay;
  } cases[] = {
      {kRefNineBall, kRefMsgFoul, kRefReasonLowBallNotFirst, 0, 5, 0, "LOW BALL NOT HIT FIRST", 0},
      {kRefNineBall, kRefMsgScratch, 0, 0, 5, 0, "SCRATCH", 0},
      {kRefNineBall, kRefMsgFoul, kRefReasonScratch, 0, 5, 0, "SCRATCH", 0},
      {kRefEightBall, kRefMsgFoul, kRefReasonOwnBallNotFirst, 0, 5, 0, "OWN BALL NOT HIT FIRST", 0},
      {kRefEightBall, kRefMsgFoul, kRefReasonEightFirst, 0, 5, 0, "EIGHT BALL HIT FIRST", 0},
      {kRefEightBall, kRefMsgFoul, kRefReasonEightFirst, kRefFlagCalledSafety, 5, 0, nullptr, -1},
      {kRefStraightPool, kRefMsgFoul, kRefReasonNoRail, 0, 5, 0, "RAIL NOT HIT", 0},
      {kRefRotation, kRefMsgFoul, kRefReasonNoBallHit, 0, 5, 0, "BALL NOT HIT", 0},
      {kRefBankPool, kRefMsgFoul, kRefReasonNotBankShot, 0, 5, 0, "NOT A BANK SHOT", 0},
      {kRefBankPool, kRefMsgFoul, kRefReasonNotBankedCleanly, 0, 5, 0, "BALL NOT BANKED CLEANLY", 0},
      {kRefOnePocket, kRefMsgFoul, kRefReasonOffTable, 0, 5, 0, "BALL HIT OFF TABLE", 0},
      {kRefSharkSkins, kRefMsgFoul, kRefReasonTwoBallsNoRail, 0, 5, 0, "2 BALLS DID NOT HIT RAILS", 0},
      {kRefSharkSkins, kRefMsgFoul, kRefReasonFourBallsNoRail, 0, 5, 0, "4 BALLS DID NOT HIT RAILS", 0},
      {kRefThreeBall, kRefMsgFoul, kRefReasonThreeRailsNotHit, 0, 5, 0, "3 RAILS NOT HIT", 0},
      {kRefTenBall, kRefMsgFoul, kRefReasonNotOutOfKitchen, 0, 5, 0, "CUE NOT OUT OF KITCHEN", 0},
      {kRefSixBall, kRefMsgFoul, kRefReasonRailFirst, 0, 5, 0, "RAIL HIT FIRST", 0},
      {kRefRotation, kRefMsgFoul, kRefReasonHeadNotHit, 0, 5, 0, "HEAD OR 2ND BALL NOT HIT", 0},
      {kRefEightBall, kRefMsgFoul, kRefReasonEightNotFirst, 0, 5, 0, "8-BALL NOT HIT FIRST", 0},
      {kRefNineBall, kRefMsgIllegalNotFoul, kRefReasonNoRail, 0, 5, 0, "RAIL NOT HIT", 7},
      {kRefNineBall, kRefMsgMiscall, 0, 0, 5, 0, "MISCALL", 3},
      {kRefNineBall, kRefMsgTurnPassed, 0, 0, 5, 0, "TURN PASSED", 6},
      {kRefNineBall, kRefMsgMatchQuit, 0, 0, 5, 0, "MATCH QUIT", 2},
      {kRefNineBall, kRefMsgPushOut, 0, 0, 5, 0, "PUSH OUT", 4},
      {kRefNineBall, kRefMsgPushOut, kRefReasonScratch, 0, 5, 0, "PUSH OUT - SCRATCH", 4},
      {kRefNineBall, kRefMsgPushOutPassed, kRefReasonNoRail, 0, 5, 0, "PUSH OUT PASSED - RAIL NOT HIT", 5},
      {kRefNineBall, kRefMsgGameOver, 0, 0, 5, 0, "DRAW DECLARED", 1},
      {kRefNineBall, kRefMsgGameOver, 1, 0, 5, 2, "Ann WINS", 1},
      {kRefNineBall, kRefMsgGameOver, 2, 0, 5, 2, "Player 2 WINS", 1},
      {kRefNineBall, kRefMsgGameOver, 3, 0, 5, 2, "Ann LOSES", 1},
      {kRefNineBall, kRefMsgGameOver, 4, 0, 5, 2, "Player 2 LOSES", 1},
      {kRefNineBall, kRefMsgGameOver, 5, 0, 5, 2, "Player 2 WINS", 1},
      {kRefNineBall, kRefMsgGameOver, 6, 0, 5, 5, "Ann WINS", 2},
      {kRefNineBall, kRefMsgGameOver, 1, 0, 1, 1, "Ann WINS", 2},  // a one-game match is over too
      {kRefNineBall, kRefMsgNone, 0, 0, 5, 0, nullptr, -1},
  };
  for (const Case& c : cases) {
    RefMatch.gameType = c.type;
    RefMatch.game.message = c.message;
    RefMatch.game.reason = c.reason;
    RefMatch.game.flags = c.flags;
    RefMatch.game.race = c.race;
    RefMatch.game.games = {c.games0, 0};
    // A new record for each row, so a text left by the previous one cannot pass for this one's.
    HudMessageShown shown;
    const bool any = HudMessageFor(shown);
    EXPECT_EQ(any, c.text != nullptr) << static_cast<int>(c.message) << "/" << static_cast<int>(c.reason);
    if (!any) continue;
    EXPECT_EQ(shown.text, c.text);
    EXPECT_EQ(shown.overlay, c.overlay) << c.text;
  }
}

TEST_F(HudTest, TheGameLinePromptsAndValues) {
  struct Case {
    RefGameType type;
    RefPlayMode mode;
    RefEightBallRules rules;
    int16_t race;
    const char* line;
  } cases[] = {
      {kRefNineBall, kRefTwoPlayers, kRefRulesBca, 5, "9-Ball  (5 Games)"},
      {kRefTenBall, kRefTwoPlayers, kRefRulesBca, 1, "10-Ball  (1 Game)"},
      {kRefEightBall, kRefTwoPlayers, kRefRulesPub, 3, "8-Ball - Pub  (3 Games)"},
      {kRefStraightPool, kRefTwoPlayers, kRefRulesBca, 5, "Straight Pool  (50 Points)"},
      {kRefSharkSkins, kRefSharkSkinsPlay, kRefRulesBca, 5, "Shark Skins"},
      {kRefNineBall, kRefNoReferee, kRefRulesBca, 5, "Practice"},
  };
  // A race of 5 reads as 5 games in 9-Ball but as 50 points in straight pool, and a race of 1
  // takes the singular. 8-Ball names its rule set, while Shark Skins and unrefereed play leave the
  // race out.
  for (const Case& c : cases) {
    RefMatch.gameType = c.type;
    RefMatch.playMode = c.mode;
    RefMatch.eightBallRules = c.rules;
    RefMatch.game.race = c.race;
    EXPECT_EQ(HudGameLine(), c.line);
  }
  EXPECT_EQ(HudReplayText(0), "  1  ");
  // The rate counts halvings of the speed: -1 is one half, and -3 is 1 / 2^3, one eighth.
  EXPECT_EQ(HudReplayText(-1), "1/2");
  EXPECT_EQ(HudReplayText(-3), "1/8");
  // The second argument adds the part after the slash: 1 gives Fine Tune here, and 2 gives Amplify
  // below.
  EXPECT_EQ(HudHintLine(kHintMoveCuetip, 1), "Move Cuetip/Fine Tune");
  EXPECT_EQ(HudHintLine(kHintZoomView, 2), "Zoom View/Amplify");
  EXPECT_EQ(HudHintLine(kHintNone, 0), "");
  EXPECT_EQ(HudPromptText(14), "Aim/Push Out");
  // The second argument is a least width: 7 is padded with two blanks, while -12 is longer than
  // its 2 and is still shown whole.
  EXPECT_EQ(HudFormatInt(7, 3), "  7");
  EXPECT_EQ(HudFormatInt(-12, 2), "-12");
}

TEST_F(HudTest, NamesAreShortenedAndAPercentSignIsText) {
  StartPanel(640, 480, 16);
  // A name used as a printf format would have its %s and %n expanded; here the characters must
  // come through as typed.
  PlayerDb.slots[0].name = "100%s%n" + std::string(200, 'W');  // longer than any kept name
  RefMatch.playMode = kRefTwoPlayers;
  HudSetSideNames();
  EXPECT_EQ(HudSideName(0).size(), kHudNameMax);
  EXPECT_EQ(HudSideName(0).substr(0, 7), "100%s%n");
  // In this mode side 1 is called "Player 2", although slot 1 holds Bob.
  EXPECT_EQ(HudSideName(1), "Player 2");
  RefMatch.game.message = kRefMsgGameOver;
  RefMatch.game.reason = 1;
  HudMessageShown shown;
  ASSERT_TRUE(HudMessageFor(shown));
  EXPECT_EQ(shown.text, std::string(HudSideName(0)) + " WINS");
  // The shortened name fits the name column (drawn without a crash, in the repaint).
  HudDirtyAll();
  HudUpdate();
  EXPECT_EQ(Hud.dirtyTop, 0);
}

TEST_F(HudTest, AStraightPoolRunEndsWithAFoul) {
  RefMatch.gameType = kRefStraightPool;
  RefMatch.playMode = kRefTwoPlayers;
  // Plays one shot: the snapshot holds the score before it and the game the score after it, and
  // HudUpdateRun works from the two.
  const auto shot = [](int shooter, int16_t before, int16_t after) {
    RefMatch.snapshot.player = static_cast<int8_t>(shooter);
    RefMatch.snapshot.scores[static_cast<size_t>(shooter)] = before;
    RefMatch.game.scores[static_cast<size_t>(shooter)] = after;
    HudUpdateRun();
  };
  shot(0, 0, 1);
  shot(0, 1, 3);
  // The first shot added 1 and the second 3 - 1 = 2, so the run stands at 3.
  EXPECT_EQ(Hud.currentRun, 3u);
  shot(0, 3, 2);  // a foul: the score goes down
  EXPECT_EQ(Hud.currentRun, 0u);
  EXPECT_EQ(Hud.runs[0], 0u);
  shot(1, 0, 4);
  shot(0, 2, 3);  // a new shooter starts from nothing
  // Side 0 scored 3 - 2 = 1 after side 1 had been shooting, so its run counts that one ball. The 4
  // of side 1 stays in its own entry.
  EXPECT_EQ(Hud.currentRun, 1u);
  EXPECT_EQ(Hud.runs[1], 4u);
}

TEST_F(HudTest, APartialRepaintTouchesOnlyWhatChanged) {
  StartPanel(640, 480, 16);
  NineBallFoul();
  HudDirtyAll();
  for (int i = 0; i < 4; ++i) HudUpdate();  // the counted repaints run out
  EXPECT_EQ(Hud.dirtyTop, 0);
  EXPECT_EQ(Hud.dirtyBottom, 0);
  // Taken once the dirty marks are used up, so a difference found later comes from the cue angle
  // alone.
  const std::vector<uint8_t> before = BackPixels();
  RefMatch.game.aim.cue.elevation = 0.5;
  HudDrawCueAngle();  // outside a repaint: marks the bottom band only
  EXPECT_EQ(Hud.dirtyTop, 0);
  HudUpdate();
  const std::vector<uint8_t> after = BackPixels();
  const auto pitch = static_cast<size_t>(DDSetup.surfaceDesc.pitch);
  size_t changedInside = 0, changedOutside = 0;
  for (size_t i = 0; i < before.size(); ++i) {
    if (before[i] == after[i]) continue;
    // A byte belongs to line i / pitch, and that line decides whether the change lies in the
    // bottom band.
    const auto y = static_cast<int32_t>(i / pitch);
    (y >= Hud.bottom.y && y < Hud.bottom.y + Hud.bottom.height ? changedInside : changedOutside)++;
  }
  // Without this the check for outside changes would also pass when nothing had been painted at
  // all.
  EXPECT_GT(changedInside, 0u);
  EXPECT_EQ(changedOutside, 0u);

  AppActive = 0;
  HudDirtyAll();
  EXPECT_EQ(Hud.dirtyTop, 0);
  // HudDirtyTop sets its mark even while inactive, unlike HudDirtyAll above, so the mark shows
  // whether HudUpdate did anything.
  HudDirtyTop();
  HudUpdate();
  EXPECT_EQ(Hud.dirtyTop, 1);  // nothing repaints while the window is not active
}

TEST_F(HudTest, AMissingOrTallPictureStaysInsideTheBand) {
  StartPanel(640, 480, 16);
  NineBallFoul();
  BmpImage empty;
  HudDrawMessageBox("FOUL", 0xFFFFFF, &empty, HudImages.overlayIds[0]);  // no pixels: the text alone
  // A picture taller than the band is scaled into it, never above y 3.
  std::vector<uint8_t> tallPixels(40 * 200, 1);
  std::array<uint32_t, 256> table{};
  table[1] = 0x07E0;
  // The key is 0 and the picture holds nothing but 0x07E0, so no part of it is left out as
  // transparent.
  const int id = GfxLoadBitmap(tallPixels.data(), 40, 200, 0, 0, table.data());
  BmpImage tall;
  tall.width = 40;
  tall.height = 200;
  // The buffer is cleared and the text is empty, so a pixel of 0x07E0 found below belongs to the
  // picture.
  Paint(BackBuffer, 0);
  HudDrawMessageBox("", 0, &tall, id);
  DDSurfaceDesc desc;
  ASSERT_EQ(DxLock(BackBuffer, &desc, DDLOCK_WAIT), DD_OK);
  int32_t top = INT32_MAX, bottom = -1;
  for (int32_t y = 0; y < 480; ++y)
    for (int32_t x = 0; x < 640; ++x)
      if (PixelAt(desc, x, y) == 0x07E0) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  DxUnlock(BackBuffer);
  EXPECT_GE(top, 3);
  EXPECT_LT(bottom, Hud.top.y + Hud.top.height);
}

TEST_F(HudTest, EightBitPanelPicturesFitTheGamePalette) {
  StartMode(true, 640, 480, 8);
  // A ramp with a different value in each entry, so the entries the panel's pictures claim stand
  // out against it.
  for (size_t i = 0; i < 256; ++i) GamePalette[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 128};
  FontInit();
  HudLoadStrings();
  HudCreateBitmaps();
  const HudImagesState& h = HudImages;
  // Overlay 0's colours from entry 10, the background's just below 90.
  EXPECT_EQ(GamePalette[10].red, 255);  // the key colour, magenta
  EXPECT_EQ(GamePalette[10].blue, 255);
  const int32_t n = h.background.colours;
  // The background's n colours end at entry 89, so its last one, n - 1, is looked for there.
  EXPECT_EQ(GamePalette[static_cast<size_t>(89)].green, h.background.rgb[static_cast<size_t>(n - 1)].green);
  for (const int id : h.overlayIds) EXPECT_GE(id, 0);
  for (const int id : h.ballIds) EXPECT_GE(id, 0);
  for (int i = 0; i < 4; ++i) EXPECT_GE(h.frameIds[static_cast<size_t>(i)], 0);
  EXPECT_EQ(h.frameIds[4], -1);  // four built-in frames at 8 bits
  // A built-in icon: its transparent corners are index 32, which the fit never picks for a drawn pixel.
  const GfxBitmap& ball = Gfx.bitMaps[static_cast<size_t>(h.ballIds[8])];
  EXPECT_EQ(ball.key, kHudIconKey);
  EXPECT_EQ(ball.pixels[0], kHudIconKey);
  EXPECT_NE(ball.pixels[9 * 19 + 9], kHudIconKey);

  // A mode switch empties the bitmap table; the panel makes its bitmaps again, for the new depth too.
  ASSERT_EQ(GfxFullScreenMode(800, 600, 16, 0), 1);
  EXPECT_EQ(h.madeAtDepth, 16u);
  EXPECT_GE(h.ballIds[0], 0);
  EXPECT_EQ(Gfx.bitMaps[static_cast<size_t>(h.ballIds[0])].key, 0xF81Fu);  // the magenta key packed 5-6-5
}

class ChatTest : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    AppShell.uiThread = {};  // this test thread plays the game thread
  }
  // Puts the wrapped lines back together, with a bar where a new message starts. A single message
  // comes back without bars, however many lines it took.
  static std::string Joined() {
    std::string all;
    for (const ChatLine& l : Chat.lines) all += (l.continuation || all.empty() ? "" : "|") + l.text;
    return all;
  }
};

TEST_F(ChatTest, LongWordsAreCutAtTheWidthAndWordsAtSpaces) {
  StartPanel(640, 480, 16);
  ChatInit();
  ChatOpen();
  ASSERT_TRUE(Chat.open);
  ASSERT_GT(Chat.logText.width, 0);
  // No spaces in it, so the wrapping has to cut inside the word.
  const std::string word(600, 'x');
  ChatAddMessage("Ann", word);
  ASSERT_GT(Chat.lines.size(), 2u);
  // The cut at the space after the name leaves "<Ann> " on the first line; the word follows, cut at the width.
  EXPECT_EQ(Chat.lines.front().text, "<Ann> ");
  std::string back;
  for (const ChatLine& l : Chat.lines) {
    EXPECT_LT(l.text.size(), 252u);
    int32_t w = 0, h = 0;
    GdiFontExtent(Fonts.font[kFontChat], l.text, w, h);
    // The text stays more than 2 pixels short of the log's width.
    EXPECT_LT(w + 2, Chat.logText.width);
    back += l.text;
  }
  // A message is stored with two spaces after the name. The cut there uses up one of them, which
  // is why the joined lines show a single space and lose nothing else.
  EXPECT_EQ(back, "<Ann> " + word);
  EXPECT_FALSE(Chat.lines.front().continuation);
  EXPECT_TRUE(Chat.lines.back().continuation);

  Chat.lines.clear();
  std::string words;
  for (int i = 0; i < 40; ++i) words += (i ? " word" : "word") + std::to_string(i);
  // About 270 characters with spaces between the words, so the cuts can fall between words this
  // time.
  ChatAddMessage("Bob", words);
  for (const ChatLine& l : Chat.lines) EXPECT_NE(l.text.back(), ' ');  // cut at the spaces
  ChatAddMessage("Bob", "");
  // An empty message still takes a line: the name and the two spaces that follow it.
  EXPECT_EQ(Chat.lines.back().text, "<Bob>  ");
}

TEST_F(ChatTest, ThePoolDropsWholeOldMessagesAndTheRingItsOldestLines) {
  StartPanel(640, 480, 16);
  ChatInit();
  ChatOpen();
  const std::string text(1000, 'a');
  // Some 60000 characters altogether, so the oldest messages have to make room for the later ones.
  for (int i = 0; i < 60; ++i) ChatAddMessage("P" + std::to_string(i), text);
  EXPECT_LE(Chat.poolUsed, kChatPoolBytes - 1);
  // Messages leave from the front and as a whole: if 25 of the 60 are left, the oldest begins with
  // "<P35>".
  EXPECT_EQ(Chat.pool.front().substr(0, 5), "<P" + std::to_string(60 - Chat.pool.size()) + ">");
  EXPECT_EQ(Chat.lines.size(), kChatLines);
  ChatAddMessage("Huge", std::string(100000, 'z'));  // longer than the pool: cut, never a hang
  EXPECT_EQ(Chat.pool.back().size(), kChatMaxMessage);

  // Scrolling: back as far as the oldest kept line, forward no further than the newest.
  ChatScrollCommand(42);
  EXPECT_EQ(Chat.scroll, 0);
  for (int i = 0; i < 200; ++i) ChatScrollCommand(43);
  // Command 43 goes back a line at a time and stops when the oldest kept line is at the top of the
  // visible rows.
  EXPECT_EQ(Chat.scroll, static_cast<int32_t>(kChatLines) - Chat.visible);
  ChatScrollCommand(44);
  // Command 44 goes forward by a page less one line, so one line of the old page stays in sight.
  // With a single visible row it still moves by 1.
  EXPECT_EQ(Chat.scroll, static_cast<int32_t>(kChatLines) - Chat.visible - std::max(Chat.visible - 1, 1));
  // A new line while scrolled back keeps the view on the same lines.
  const int32_t scrolled = Chat.scroll;
  ChatAddMessage("Ann", "hi");
  // "hi" takes one line, so the distance from the newest grows by one.
  EXPECT_EQ(Chat.scroll, scrolled + 1);
  ChatScrollCommand(45);
  EXPECT_EQ(Chat.visible, 4);
}

TEST_F(ChatTest, TypingAddsAMessageFromTheFirstSide) {
  StartPanel(640, 480, 16);
  ChatInit();
  ChatOpen();
  Chat.openedAtMs -= 1000;  // long after the key that opened it
  // 0x102 is WM_CHAR. Below, character 8 is the backspace that takes the "!" away, and 13 is
  // Enter, which sends the text and closes the input.
  for (const char c : std::string("hi!")) ChatOnChar(0x102, static_cast<uint32_t>(c));
  ChatOnChar(0x102, 7);  // not typed
  ChatOnChar(0x102, 8);
  EXPECT_EQ(Chat.input, "hi");
  ChatOnChar(0x102, 13);
  EXPECT_FALSE(Chat.inputActive);
  ASSERT_FALSE(Chat.pool.empty());
  EXPECT_EQ(Chat.pool.back(), "<Ann>  hi");
}

TEST_F(ChatTest, TheConsoleDrawsOnlyInItsRowsAndTheThirdBufferGetsTheCopies) {
  StartPanel(640, 480, 16);
  ChatInit();
  ChatOpen();
  Chat.input = std::string(200, 'm');  // wider than its row: the end stays in view
  ChatAddMessage("Ann", "hello");
  // On a cleared buffer, a pixel that is not 0 afterwards was drawn by the console.
  Paint(BackBuffer, 0);
  ChatDraw();
  DDSurfaceDesc desc;
  ASSERT_EQ(DxLock(BackBuffer, &desc, DDLOCK_WAIT), DD_OK);
  int outside = 0, inside = 0;
  // The input row lies above the log, so the console's rows run from the top of one to the bottom
  // of the other.
  const int32_t top = Chat.inputRect.y, bottom = Chat.log.y + Chat.log.height;
  for (int32_t y = 0; y < 480; ++y)
    for (int32_t x = 0; x < 640; ++x)
      if (PixelAt(desc, x, y) != 0) ++(y >= top && y < bottom ? inside : outside);
  DxUnlock(BackBuffer);
  EXPECT_GT(inside, 0);
  EXPECT_EQ(outside, 0);
  EXPECT_EQ(Chat.dirtyLog, 0);
  EXPECT_EQ(Chat.dirtyInput, 0);

  // With a triple chain the panel and the console are copied from the front to the back while the count lasts.
  ASSERT_EQ(DDBufferMode, kDDBufferTriple);
  Hud.repaintCount = 2;
  Chat.repaintCount = 2;
  // Only the front buffer gets this value, so finding it in the back buffer proves that the copy
  // was made.
  Paint(FrontBuffer, 0x1234);
  HudCopyRects();
  ChatCopyRects();
  EXPECT_EQ(ReadPixel(BackBuffer, 5, Hud.top.y + 2), 0x1234u);
  EXPECT_EQ(ReadPixel(BackBuffer, 5, Chat.log.y + 2), 0x1234u);
  EXPECT_EQ(Hud.repaintCount, 1u);
  HudCopyRects();
  EXPECT_EQ(Hud.repaintCount, 1u);  // at 1 the copies stop
}

TEST_F(ChatTest, NoLineIsEverEmptyWhenNotEvenOneCharacterFits) {
  StartPanel(640, 480, 16);
  ChatInit();
  ChatOpen();
  Chat.logText.width = 2;  // narrower than any glyph
  ChatAddMessage("A", "abc");
  // Nothing is lost even here, both spaces after the name included.
  EXPECT_EQ(Joined(), "<A>  abc");
  // Each line takes at least one character even if it is too wide; a line that took none would
  // bring the wrapping no nearer to its end.
  for (const ChatLine& l : Chat.lines) EXPECT_EQ(l.text.size(), 1u);
}

// A 9-Ball match in progress after a foul, with two chat lines: the frame as the screenshot key writes it.
TEST_F(ChatTest, AFrameOfANineBallMatchWithAFoulAndTwoChatLines) {
  StartPanel(640, 480, 16);
  NineBallFoul();
  PlayControl.prompt = kPromptAimBallInHand;
  PlayControl.hint = kHintMoveBall;
  PlayControl.replayRate = 0;
  // StartPanel built the names before NineBallFoul chose the two-player mode, so they are built
  // again.
  HudSetSideNames();
  ChatInit();
  ChatOpen();
  ChatAddMessage("Ann", "Nice leave, that 3 is tough.");
  ChatAddMessage("Bob", "Ball in hand helps. Good game so far!");
  // Leaves the console open for the log, but no longer taking input.
  Chat.inputActive = false;
  GfxSetViewport(1, 1);
  TempDir dir;
  Bmp.screenshotFolder = dir.path;

  // The 3D view stands in as cloth, then the panel and the console are painted over the frame's edges.
  ASSERT_EQ(GfxGetSurface(1, 1), 1);
  GfxRect view = Gfx.viewRect;
  // Turns the view rectangle into an offset from the draw rectangle before it is painted.
  view.x = static_cast<int16_t>(view.x - Gfx.drawRect.x);
  view.y = static_cast<int16_t>(view.y - Gfx.drawRect.y);
  GfxPlotRectangle(&view, GdiRgb(0, 100, 45));
  GfxReleaseSurface();
  // Marks both bands, so one HudUpdate paints the whole panel; the console follows, over the edges
  // of the cloth.
  HudDirtyAll();
  HudUpdate();
  ChatDraw();

  DDAccess.screenshotRequest = 1;
  ASSERT_EQ(GfxGetSurface(1, 1), 1);
  // A release without a swap is enough to write the requested file.
  GfxReleaseSurface();
  const std::vector<uint8_t> shot = ReadFileBytes(dir.path / "fr000000.bmp");
  ASSERT_EQ(shot.size(), 58u + 640u * 480u * 2u);
  // The sum covers the whole file, so a change to a glyph, a colour or the layout shows up as a
  // different number.
  EXPECT_EQ(ImageChecksum("hud_nine_ball_foul.bmp", shot), 5980243477668212686ull)
      << "the frame changed; write it out with ZANDREL_WRITE_IMAGES=<folder> and look";
}
}  // namespace
