// The Gfx layer: what is held, the bitmap table, the mode switches, the text operations and a screenshot of
// a frame with text on it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "app/game_loop.h"
#include "app/messages.h"
#include "app/prefs.h"
#include "app/shell.h"
#include "display/bmp.h"
#include "display/fonts.h"
#include "display/hud.h"
#include "display_fixture.h"
#include "support/temp_dir.h"
#include "support/trace_capture.h"

namespace {
// Drives the Gfx layer on the emulated desktop and checks its state, the surface pixels and the
// trace text it leaves. A test starts a display mode, or just the fonts with FontInit, then calls
// Gfx, DD or Font functions. Failures are produced by scripting the driver's answer to a chosen
// call beforehand. Message boxes asked of the shell host are collected in boxes, so a refused
// switch can be recognised by its text id. The fixture resets the shell and the two font
// preferences itself, because DisplayTest::ResetAll covers neither.
class GfxTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    AppShellReset();  // this thread is the UI thread: boxes and dialogs run at once through the host
    // The handler captures this fixture, so it must not outlive the test; TearDown calls
    // AppShellReset before anything else.
    AppShell.host.messageBox = [this](uint32_t text, uint32_t, AppBoxStyle) { boxes.push_back(text); };
  }
  void TearDown() override {
    AppShellReset();
    // Without this the fonts one test stored would carry over into the next.
    Prefs.statusFont = Prefs.chatFont = PrefFont{};
    DisplayTest::TearDown();
  }

  // StartMode fills Gfx.mode, clientRect and drawRect by hand; GfxUpdateClientRect then derives
  // the rest from the window, such as viewWidth and the pointer centre. A failed ASSERT inside
  // StartMode leaves that helper alone, so the calling test still goes on.
  void StartGfx(bool fullScreen, uint32_t width, uint32_t height, uint32_t bits) {
    StartMode(fullScreen, width, height, bits);
    GfxUpdateClientRect();
  }

  std::vector<uint32_t> boxes;
};

// A surface hold and a DC hold exclude each other: while the surface is held, a second surface
// request and a DC request both return 0 and leave the first hold as it was.
TEST_F(GfxTest, OneHoldAtATime) {
  StartGfx(false, 640, 480, 16);
  TraceCapture trace;
  ASSERT_EQ(GfxGetSurface(1, 1), 1);
  EXPECT_EQ(Gfx.access, kGfxHeldPixels | 1);
  EXPECT_EQ(GfxGetSurface(0, 1), 0);
  EXPECT_EQ(GfxGetGDI(1), 0);
  EXPECT_TRUE(trace.Contains("GfxGetSurface - surface already allocated"));
  EXPECT_TRUE(trace.Contains("GfxGetGDI - surface allocated"));
  // Text output needs a held DC. A held surface is not enough, so the call returns 0 and traces.
  EXPECT_EQ(GfxForeStringGDI("x", 0, 0, 0, kFontStatus, 0), 0);
  EXPECT_TRUE(trace.Contains("!!!!!!!! ERROR - GfxForeStringGDI, GDI not allocated"));
  EXPECT_EQ(GfxReleaseSurfaceSwap(), 1);
  // With nothing held this release returns 0, whereas GfxReleaseGDI returns 1 in the same
  // situation, so the two results cannot be read alike.
  EXPECT_EQ(GfxReleaseSurfaceSwap(), 0);
  EXPECT_EQ(Gfx.access, 0u);
  ASSERT_EQ(GfxGetGDI(0), 1);
  // Asked with 0, the hold is the flag alone; the surface hold taken with 1 also had the low bit
  // set.
  EXPECT_EQ(Gfx.access, kGfxHeldDC);
  EXPECT_EQ(DDAccess.dcCount, 1u);
  EXPECT_EQ(GfxReleaseGDI(), 1);
  EXPECT_EQ(GfxReleaseGDI(), 1);  // nothing held: at once
  EXPECT_EQ(DDAccess.dcCount, 0u);
  // The scripted Lock failure must leave access at 0, or the layer would count as holding a
  // surface it never got.
  DxScriptAnswer(DxOp::Lock, DDERR_GENERIC);
  EXPECT_EQ(GfxGetSurface(1, 0), 0);
  EXPECT_TRUE(trace.Contains("GfxGetSurface - DDGetSurface failed"));
  EXPECT_EQ(Gfx.access, 0u);
}

TEST_F(GfxTest, TheViewportFollowsTheWindowAndTheMode) {
  DxWindowSetClientRect(kDxMainWindow, {100, 50, 900, 650});
  StartGfx(false, 800, 600, 16);
  EXPECT_EQ(Gfx.clientOrigin.x, 100);
  // GfxUpdateClientRect has replaced the screen rectangle StartMode stored: right is now the
  // width, 900 - 100 = 800, and the position lives in clientOrigin.
  EXPECT_EQ(Gfx.clientRect.right, 800);
  EXPECT_EQ(Gfx.viewWidth, 800u);
  // The centre is in screen coordinates: 100 + 800 / 2 = 500 across and 50 + 600 / 2 = 350 down.
  EXPECT_DOUBLE_EQ(Gfx.pointerCentreX, 500.0);
  EXPECT_DOUBLE_EQ(Gfx.pointerCentreY, 350.0);
  GfxSetViewport(0, 0);  // a front-buffer hold works in screen coordinates
  EXPECT_EQ(Gfx.drawRect.x, 100);
  EXPECT_EQ(Gfx.drawRect.y, 50);
  EXPECT_EQ(DDSetup.drawRect.x, 100);
}

TEST_F(GfxTest, TheProjectionCentreFollowsTheViewSize) {
  StartMode(false, 640, 480, 16);
  GfxUpdateClientRect();  // no earlier view: the centre at half the width and three quarters of the height
  const auto w = static_cast<int32_t>(Gfx.viewWidth), h = static_cast<int32_t>(Gfx.viewHeight);
  EXPECT_EQ(ViewState.projCentreX, w / 2);
  EXPECT_EQ(ViewState.projCentreY, h * 3 / 4);
  // The focal length grows with the view width: 640 pixels give 2 * 768 = 1536, and the 800 pixels
  // below give 2.5 * 768 = 1920.
  EXPECT_DOUBLE_EQ(ViewState.focal, 640 / 320.0 * 768.0);
  DxWindowSetClientRect(kDxMainWindow, {0, 0, 800, 600});
  GfxUpdateClientRect();  // moved by half the change
  // w and h still hold the size before the resize, so the shift is (800 - 640) / 2 = 80 across and
  // (600 - 480) / 2 = 60 down.
  EXPECT_EQ(ViewState.projCentreX, w / 2 + 80);
  EXPECT_EQ(ViewState.projCentreY, h * 3 / 4 + 60);
  EXPECT_DOUBLE_EQ(ViewState.focal, 800 / 320.0 * 768.0);
  // If the view took the whole height, the shifted centre would be 360 + 60 - 250 = 170 in a view
  // of 100 lines, so the result has to be bounded.
  DxWindowSetClientRect(kDxMainWindow, {0, 0, 100, 100});
  GfxUpdateClientRect();  // kept inside the view
  EXPECT_LE(ViewState.projCentreY, static_cast<int32_t>(Gfx.viewHeight) - 1);
  EXPECT_GE(ViewState.projCentreY, 1);
}

TEST_F(GfxTest, TheBitmapTableTakesTheFirstFreeSlotAndRefusesWhenFull) {
  StartGfx(true, 640, 480, 16);
  std::array<uint32_t, 256> table{};
  // Each palette index gets its own raw value, so a pixel read back tells which index was drawn
  // there.
  for (uint32_t i = 0; i < 256; ++i) table[i] = 0x1000 + i;
  const uint8_t pixels[6] = {0, 1, 2, 3, 4, 5};
  for (int i = 0; i < kGfxBitmapSlots; ++i) ASSERT_EQ(GfxLoadBitmap(pixels, 3, 2, 0, table[0], table.data()), i);
  // An unchanged call count shows that a full table is refused before a surface is made, not
  // after.
  const uint32_t made = DxCallCount(DxOp::CreateSurface);
  EXPECT_EQ(GfxLoadBitmap(pixels, 3, 2, 0, table[0], table.data()), -1);
  EXPECT_EQ(DxCallCount(DxOp::CreateSurface), made);
  // Slot 3 becomes the one gap in the full table, so the next load has to land there.
  GfxFreeBitmap(3);
  // Video memory refused: made again without a placement.
  DxScriptAnswer(DxOp::CreateSurface, DDERR_OUTOFVIDEOMEMORY);
  EXPECT_EQ(GfxLoadBitmap(pixels, 3, 2, kGfxBitmapVideoMemory, table[0], table.data()), 3);
  // Pixel (2, 1) of a picture three wide is entry 1 * 3 + 2 = 5, which the table turns into
  // 0x1005.
  EXPECT_EQ(ReadPixel(Gfx.bitMaps[3].image, 2, 1), 0x1005u);
  EXPECT_EQ(Gfx.bitMaps[3].source.right, 3);
}

TEST_F(GfxTest, BitmapsAreCopiedPlainKeyedAndStretched) {
  StartGfx(false, 640, 480, 16);
  // Set by hand after StartGfx, so the front-buffer copy at the end shows an offset although the
  // window itself sits at (0, 0).
  Gfx.clientOrigin = {10, 20};
  std::array<uint32_t, 256> table{};
  table[0] = 0xF81F;  // the key
  table[1] = 0x07E0;
  // A 2x2 checker: the key at (0, 0) and (1, 1), the drawn colour at (1, 0) and (0, 1).
  const uint8_t pixels[4] = {0, 1, 1, 0};
  const int id = GfxLoadBitmap(pixels, 2, 2, 0, table[0], table.data());
  Paint(BackBuffer, 0x1234);
  Paint(FrontBuffer, 0);
  EXPECT_EQ(GfxBlitBitmapTransparency(id, 5, 5, 1), 1);
  EXPECT_EQ(ReadPixel(BackBuffer, 5, 5), 0x1234u);  // the key leaves the buffer as it was
  EXPECT_EQ(ReadPixel(BackBuffer, 6, 5), 0x07E0u);
  // The plain copy takes no notice of the key, so the key colour itself lands at (5, 5), where the
  // keyed copy left 0x1234.
  EXPECT_EQ(DDBlitBitMap(id, 5, 5, 2, 2, 1), 1);
  EXPECT_EQ(ReadPixel(BackBuffer, 5, 5), 0xF81Fu);
  // From 2x2 to 8x8 each source pixel becomes a 4x4 block: (107, 100) comes from source (1, 0),
  // which is drawn, and (107, 107) from (1, 1), which is the key.
  EXPECT_EQ(DDBlitBitmapStretch_Transparency(id, 100, 100, 8, 8, 1), 1);
  EXPECT_EQ(ReadPixel(BackBuffer, 100, 100), 0x1234u);
  EXPECT_EQ(ReadPixel(BackBuffer, 107, 100), 0x07E0u);
  EXPECT_EQ(ReadPixel(BackBuffer, 107, 107), 0x1234u);
  // To the front buffer of a window: at the client origin.
  EXPECT_EQ(DDBlitBitMapStretch(id, 0, 0, 4, 4, 0), 1);
  // Across, 10 for the origin plus 2, where the stretched source pixel (1, 0) begins; down, 20
  // plus 0.
  EXPECT_EQ(ReadPixel(FrontBuffer, 12, 20), 0x07E0u);
  TraceCapture trace;
  // One bitmap was loaded, into the first slot, so id 31 names an empty one.
  EXPECT_EQ(DDBlitBitMap(31, 0, 0, 2, 2, 1), 0);
  EXPECT_TRUE(trace.Contains("DDBlitBitMap failed, id = 31"));
}

TEST_F(GfxTest, ALostBitmapIsRestoredAndDrawnAgain) {
  StartGfx(true, 640, 480, 16);
  std::array<uint32_t, 256> table{};
  table[7] = 0x4321;
  const uint8_t pixels[1] = {7};
  const int id = GfxLoadBitmap(pixels, 1, 1, 0, 0, table.data());
  // The image is spoiled first, so the later check passes only if GfxRestore writes the stored
  // pixels again; restoring the surface alone would not bring 0x4321 back.
  Paint(Gfx.bitMaps[static_cast<size_t>(id)].image, 0xDEAD);
  DxSetLost(Gfx.bitMaps[static_cast<size_t>(id)].image);
  TraceCapture trace;
  EXPECT_EQ(GfxRestore(), 1);
  EXPECT_TRUE(trace.Contains("Surface Lost, ID = 0"));
  EXPECT_EQ(ReadPixel(Gfx.bitMaps[static_cast<size_t>(id)].image, 0, 0), 0x4321u);

  DxSetLost(Gfx.bitMaps[static_cast<size_t>(id)].image);
  // When the driver refuses to restore the surface, GfxRestore returns 0 and the trace names the
  // bitmap.
  DxScriptAnswer(DxOp::Restore, DDERR_GENERIC);
  EXPECT_EQ(GfxRestore(), 0);
  EXPECT_TRUE(trace.Contains("error restoring bitmap surface for bitmap with id 0"));
}

TEST_F(GfxTest, ModeSwitchesBetweenTheWindowAndFullScreen) {
  DxWindowSetClientRect(kDxMainWindow, {30, 40, 830, 640});
  StartGfx(false, 800, 600, 16);
  // Set by hand, so the flag can be followed into savedMaximised and back again.
  Gfx.windowMaximised = true;
  ASSERT_EQ(GfxFullScreenMode(1024, 768, 8, 0), 1);
  EXPECT_EQ(DDSetup.fullScreen, 1u);
  EXPECT_EQ(GameInitialised, 1u);
  EXPECT_EQ(PixelFormat.bitsPerPixel, 8u);
  EXPECT_EQ(Gfx.drawRect.width, 1024);
  EXPECT_EQ(Gfx.savedNormalRect.left, 30);
  EXPECT_TRUE(Gfx.savedMaximised);
  // Between full-screen modes the saved window stays.
  ASSERT_EQ(GfxFullScreenMode(800, 600, 16, 0), 1);
  EXPECT_EQ(Gfx.savedNormalRect.left, 30);
  // Leaving full screen puts the window back on its saved rectangle, and the maximised flag with
  // it.
  ASSERT_EQ(GfxWindowMode(), 1);
  EXPECT_EQ(DDSetup.fullScreen, 0u);
  EXPECT_EQ(DxWindowClientRect(kDxMainWindow).left, 30);
  EXPECT_EQ(Gfx.clientRect.right, 800);
  EXPECT_TRUE(Gfx.windowMaximised);
  EXPECT_EQ(GfxWindowMode(), 0);  // already in the window
}

TEST_F(GfxTest, AFailedModeSetIsReported) {
  StartGfx(false, 640, 480, 16);
  // Scripted after StartGfx, so it is the switch to full screen that meets the refusal, not the
  // windowed start.
  DxScriptAnswer(DxOp::SetDisplayMode, DDERR_INVALIDMODE);
  EXPECT_EQ(GfxFullScreenMode(800, 600, 16, 0), 0);
  EXPECT_EQ(GameInitialised, 0u);  // nothing draws on surfaces that were not made
}

TEST_F(GfxTest, TheWindowNeedsAnEightOrSixteenBitDesktopAndASavedRectangleOnTheScreen) {
  DxWindowSetClientRect(kDxMainWindow, {0, 0, 1200, 700});  // wider than the 1024x768 desktop
  StartGfx(false, 640, 480, 16);
  ASSERT_EQ(GfxFullScreenMode(640, 480, 16, 0), 1);
  // The saved client area is 1200 wide and cannot fit the desktop, so the window comes back as
  // 640x480 at the corner.
  ASSERT_EQ(GfxWindowMode(), 1);
  EXPECT_EQ(DxWindowClientRect(kDxMainWindow).right, 640);
  EXPECT_EQ(DxWindowClientRect(kDxMainWindow).bottom, 480);

  ASSERT_EQ(GfxFullScreenMode(800, 600, 8, 0), 1);
  // The desktop depth changes while the game is full screen. The switch is then refused with box
  // 100, and the 800x600 mode is set up again so that drawing can continue.
  DxDisplay.desktop.bitsPerPixel = 24;
  EXPECT_EQ(GfxWindowMode(), 0);
  EXPECT_EQ(boxes, (std::vector<uint32_t>{100}));
  EXPECT_EQ(DDSetup.fullScreen, 1u);  // back in the full-screen mode it left
  EXPECT_EQ(Gfx.mode.width, 800u);
  EXPECT_EQ(GameInitialised, 1u);
}

TEST_F(GfxTest, LinesStopAtSixtyFourPoints) {
  StartGfx(true, 640, 480, 16);
  std::vector<double> points;
  for (int i = 0; i < 70; ++i) {
    points.push_back(10.0 + i);
    points.push_back(100.0);
  }
  Paint(BackBuffer, 0);
  ASSERT_EQ(GfxGetGDI(1), 1);
  TraceCapture trace;
  GfxPlotLineGDI(points.data(), 70, 1);
  // DirectDraw does not lock a surface while its DC is out, so the DC goes back before ReadPixel.
  GfxReleaseGDI();
  EXPECT_TRUE(trace.Contains("GfxPlotLineGDI - max points exceeded"));
  // The 64th point is at 10 + 63 = 73. A GDI line leaves out its end point, so 72 is the last
  // pixel lit.
  EXPECT_EQ(ReadPixel(BackBuffer, 72, 100), 0xFFFFu);
  EXPECT_EQ(ReadPixel(BackBuffer, 73, 100), 0u);  // the 64th point ends the line
}

TEST_F(GfxTest, TheInterfaceFontsFollowThePreferences) {
  Prefs.statusFont = PrefFont{8, 700, 0, 0, "MS Sans Serif"};  // a positive stored size is in points
  Prefs.chatFont = PrefFont{-14, 400, 0, 0, "DejaVu Sans Mono"};
  FontInit();
  const auto charHeight = [](FontId id) {
    const GdiFontMetrics m = GdiFontGetMetrics(Fonts.font[id]);
    // Height without internal leading is the character height, the measure a negative GDI font
    // height asks for.
    return m.height - m.internalLeading;
  };
  // 8 points at 96 dots per inch are 8 * 96 / 72 = 10.67, rounded to 11. The larger two status
  // fonts add 2 and 6 pixels.
  EXPECT_EQ(charHeight(kFontStatus), 11);
  EXPECT_EQ(charHeight(kFontStatusLarger), 13);
  EXPECT_EQ(charHeight(kFontStatusLargest), 17);
  EXPECT_EQ(charHeight(kFontChat), 14);
  EXPECT_EQ(charHeight(kFontFixed), 11);
  GfxSize zero;
  GfxTextExtent("0", kFontChat, &zero);
  EXPECT_EQ(Fonts.chatLineHeight, zero.cy + 1);

  for (const auto& [width, size] : {std::pair{640, 8}, {800, 8}, {1024, 8}, {1600, 8}, {700, 8}}) {
    // Spoiled in each round, to show that FontCreateStatus puts its own size for the width in
    // place of the stored one. The weight of 700 is kept.
    Prefs.statusFont.size = -30;
    FontCreateStatus(width);
    EXPECT_EQ(Prefs.statusFont.size, size) << width;
    EXPECT_EQ(Fonts.status.height, -11) << width;
    EXPECT_EQ(Fonts.status.weight, 700u);
  }
}

TEST_F(GfxTest, TheStatusFontChooserRefusesAFontTooWideForThePanel) {
  Prefs.statusFont = PrefFont{8, 700, 0, 0, "MS Sans Serif"};
  FontInit();
  const GdiFont before = Fonts.font[kFontStatus];
  std::vector<int32_t> offered;
  std::vector<int32_t> answers = {-30, -12};  // first too wide, then one that fits
  // Plays the font dialog: it hands back the next prepared height, and false, as on a cancel, once
  // they are used up.
  Fonts.picker = [&](GdiLogFont& f, int32_t, int32_t) {
    offered.push_back(f.height);
    if (answers.empty()) return false;
    f.height = answers.front();
    answers.erase(answers.begin());
    return true;
  };
  // The widest panel a -12 status font makes is the limit.
  std::array<GdiFont, 3> twelve;
  // The same steps of 2 and 6 pixels as the real status fonts, giving -12, -14 and -18.
  for (int i = 0; i < 3; ++i)
    twelve[static_cast<size_t>(i)] = GdiCreateFont({-12 - (i == 0 ? 0 : i == 1 ? 2 : 6), 700, 0, 0, "MS Sans Serif"});
  const int32_t limit = HudMeasureWith(twelve).requiredWidth;
  AppShell.gameThreadRunning = true;
  std::vector<uint16_t> dialogs;
  AppShell.host.dialogBox = [&](uint16_t id, DlgProcedure, intptr_t) {
    dialogs.push_back(id);
    return 1;
  };
  EXPECT_EQ(FontChooseStatus(1, limit), 1);
  EXPECT_EQ(dialogs, (std::vector<uint16_t>{156}));
  EXPECT_EQ(offered.size(), 2u);
  EXPECT_EQ(Fonts.font[kFontStatus], before);  // the game thread's fonts change only on its message
  QueueMessage m;
  ASSERT_TRUE(QueuePeek(AppShell.gameQueue, &m, true));
  EXPECT_EQ(m.message, GM_STATUS_FONT);
  EXPECT_EQ(m.w, 1u);
  // The test now plays the game thread. The message carries a pointer to the chosen font, which is
  // used once more below, so that font has to outlive the message.
  FontApplyStatus(0, reinterpret_cast<const GdiLogFont*>(m.l));
  EXPECT_EQ(Prefs.statusFont.size, -12);
  EXPECT_NE(Fonts.font[kFontStatus], before);

  // Adopting a font with widen grows a window narrower than the panel needs.
  DxWindowSetClientRect(kDxMainWindow, {10, 10, 210, 110});
  FontApplyStatus(1, reinterpret_cast<const GdiLogFont*>(m.l));
  const DDRect grown = DxWindowClientRect(kDxMainWindow);
  EXPECT_EQ(grown.right - grown.left, Hud.m.requiredWidth);
  EXPECT_EQ(grown.bottom - grown.top, Hud.m.requiredHeight);
  EXPECT_EQ(grown.left, 10);

  answers = {-30};
  EXPECT_EQ(FontChooseStatus(0, limit), 0);  // no retry: stop
  EXPECT_FALSE(QueuePeek(AppShell.gameQueue, &m, false));
  EXPECT_EQ(FontChooseStatus(1, limit), 0);  // cancelled
  EXPECT_EQ(Prefs.statusFont.size, -12);

  int32_t minPoints = 0, maxPoints = 0;
  Fonts.picker = [&](GdiLogFont& f, int32_t lo, int32_t hi) {
    minPoints = lo;
    maxPoints = hi;
    f.height = -20;
    return true;
  };
  EXPECT_EQ(FontChooseChat(), 1);
  EXPECT_EQ(minPoints, 4);
  EXPECT_EQ(maxPoints, 64);
  ASSERT_TRUE(QueuePeek(AppShell.gameQueue, &m, true));
  EXPECT_EQ(m.message, GM_CHAT_FONT);
  FontApplyChat(reinterpret_cast<const GdiLogFont*>(m.l));
  EXPECT_EQ(Prefs.chatFont.size, -20);
}

// A frame with text on it, through the screenshot key's path: the next frame unlock writes it.
TEST_F(GfxTest, AScreenshotOfAFrameWithText) {
  StartGfx(true, 640, 480, 16);
  Prefs.statusFont = PrefFont{-16, 700, 0, 0, "DejaVu Sans"};
  Prefs.chatFont = PrefFont{-13, 400, 0, 0, "DejaVu Sans Mono"};
  FontInit();
  TempDir dir;
  Bmp.screenshotFolder = dir.path;

  ASSERT_EQ(GfxGetSurface(1, 1), 1);
  GfxRect sky{0, 0, 300, 640};
  GfxPlotRectangle(&sky, GdiRgb(20, 60, 120));
  GfxRect cloth{0, 300, 180, 640};
  GfxPlotRectangle(&cloth, GdiRgb(0, 110, 40));
  // The surface goes back before the DC is asked for, as the two holds exclude each other.
  GfxReleaseSurface();
  ASSERT_EQ(GfxGetGDI(1), 1);
  GfxForeStringGDI("Zandrel 2: 9-Ball", 320, 40, GdiRgb(255, 220, 0), kFontStatusLargest, kGdiAlignCenter);
  GfxStringGDI("Player 1  (3)", 20, 320, GdiRgb(0, 0, 0), GdiRgb(255, 255, 255), kFontStatus, kGdiAlignLeft);
  GfxRect box{400, 320, 24, 200};
  GfxStringRectGDI("Clipped to its box, this line is long", &box, 404, 324, GdiRgb(90, 0, 0), GdiRgb(255, 255, 255),
                   kFontChat, kGdiAlignLeft, 1);
  GfxSetBrushColor(GdiRgb(40, 40, 40));
  GfxSetPenColor(GdiRgb(255, 255, 255));
  GfxRect frame{20, 400, 60, 600};
  GfxPlotRectangleGDI(&frame, 0);
  const double tick[] = {30, 430, 330, 410, 610, 450};
  GfxPlotLineGDI(tick, 3, 1);
  GfxReleaseGDI();

  DDAccess.screenshotRequest = 1;
  // This hold draws nothing; it gives the pending request a frame to be released, and the file is
  // written on the way.
  ASSERT_EQ(GfxGetSurface(1, 1), 1);
  GfxReleaseSurfaceSwap();
  EXPECT_EQ(DDAccess.screenshotRequest, 0);
  const std::vector<uint8_t> shot = ReadFileBytes(dir.path / "fr000000.bmp");
  // 58 bytes come before the pixels, then 614400 bytes at two per pixel, 614458 in total.
  ASSERT_EQ(shot.size(), 58u + 640u * 480u * 2u);
  EXPECT_EQ(ImageChecksum("gfx_text_frame.bmp", shot), 10677413488090269481ull)
      << "the frame changed; write it out with ZANDREL_WRITE_IMAGES=<folder> and look";
}
}  // namespace
