// The call-shot dialogs over the table the game's renderer draws: the generated room racked for straight pool,
// clicks placed where the overhead view puts the balls and pockets, and the game's own view put back after.
#include "dialog_fixture.h"
#include "display/display_fixture.h"
#include "game_thread_stub.h"
#include "overhead_view.h"
#include "renderer/recording_renderer.h"
#include "support/image_out.h"

#include "app/game_loop.h"
#include "physics/balls.h"
#include "physics/table_geometry.h"
#include "play/camera_moves.h"
#include "play/play_control.h"
#include "referee/match_state.h"
#include "referee/racks.h"
#include "render/cue_mesh.h"
#include "render/draw_list.h"
#include "render/frame.h"
#include "render/scene_file.h"
#include "render/scene_options.h"
#include "render/scene_post_load.h"
#include "render/scene_walk.h"
#include "ui/dlg_call_shot.h"

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

namespace {

class CallShotViewTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    RndDriver = RndDriverState{};
    BindSoftRenderer();
    DrawListInit();
    harness.Start();
    RefInitDefaults();
    RefMatch.playMode = kRefTwoPlayers;
    RefMatch.gameType = kRefStraightPool;
    DlgCallShot.ball = -1;
    DlgCallShot.pocket = -1;
    DlgCallShot.render = [this](int32_t w, int32_t h, int32_t ball, int32_t pocket, Frame& picture) {
      DlgCallShotViewRender(w, h, ball, pocket, picture);
      pictures.push_back(picture);
    };
    game = std::make_unique<GameThreadStub>();
  }
  // A windowed game at the given depth in the generated room, racked for straight pool, with its own view: the
  // viewport on the back buffer and a camera behind the head string.
  static void Start(uint32_t depth) {
    DxDisplay.desktop.bitsPerPixel = depth;
    RndDriver.entry.DrvInit(nullptr, 0, nullptr, nullptr, depth);
    StartMode(false, 640, 480, depth);
    SceneOptions = SceneOptionsState{};  // the green cloth
    const std::string scene = "backroom_" + std::to_string(depth) + ".scn";
    ASSERT_EQ(SceneReadFile(std::filesystem::path(ZANDREL_DATA_DIR) / scene, depth), kSceneOk);
    ScenePostLoadPasses();
    RndCallSetPrimaryPalette(ColorLookup);
    TableSceneReset();
    SceneSetTexCoords();
    SceneWalk.sceneChanged = 1;
    SceneFrame.parts = {};
    PlayControl.cueVisible = 0;
    RefRackForGameType(kRefStraightPool);
    ASSERT_TRUE(GfxGetSurface(1, 1));
    GfxReleaseSurface();
    ViewState.projCentreX = Gfx.viewRect.width / 2;
    ViewState.projCentreY = Gfx.viewRect.height * 3 / 4;
    ViewState.focal = Gfx.viewRect.width / 320.0 * 768.0;
    ViewState.position = {0, -14, -62};
    ViewState.view = {0, 0.2, 0.98};
    ViewState.right = {1, 0, 0};
    ViewState.up = {0, 0.98, -0.2};
    CamMoves.swapCount = 0;
  }
  void TearDown() override {
    game.reset();
    DlgCallShot.render = DlgCallShotViewRender;
    harness.Stop();
    DrawListFree();
    RndDriver = RndDriverState{};
    DisplayTest::TearDown();
  }

  static ViewPixel Overhead(const Vec3& p, const DlgRect& view) { return OverheadPixel(p.x, p.z, view); }
  static void ClickAt(DlgWindow* d, const Vec3& p) {
    const ViewPixel at = Overhead(p, DlgItem(d, kDlgCallShotView)->rect);
    DlgInputViewClick(d, kDlgCallShotView, at.x, at.y);
  }
  static uint32_t At(const Frame& f, const ViewPixel& p) {
    const uint8_t* q = &f.pixels[(static_cast<size_t>(p.y) * f.width + static_cast<size_t>(p.x)) * 2];
    return uint32_t{q[0]} | uint32_t{q[1]} << 8;
  }
  // The pixels two pictures differ in lie within radius of the point, and there are some.
  static void ExpectChangedOnlyAround(const Frame& before, const Frame& after, const ViewPixel& c, double radius) {
    ASSERT_EQ(before.pixels.size(), after.pixels.size());
    int changed = 0, outside = 0;
    for (uint32_t y = 0; y < after.height; ++y)
      for (uint32_t x = 0; x < after.width; ++x) {
        const ViewPixel p{static_cast<int32_t>(x), static_cast<int32_t>(y)};
        if (At(before, p) == At(after, p)) continue;
        ++changed;
        if (std::hypot(p.x - c.x, p.y - c.y) > radius) ++outside;
      }
    EXPECT_GT(changed, 20);
    EXPECT_EQ(outside, 0);
  }
  static void Write(const std::string& name, const Frame& f) {
    ImageWrite16(name, f.pixels.data(), static_cast<int32_t>(f.width * 2), static_cast<int32_t>(f.width),
                 static_cast<int32_t>(f.height), false);
  }
  std::vector<std::pair<uint32_t, intptr_t>> Calls() {
    std::vector<std::pair<uint32_t, intptr_t>> out;
    for (const QueueMessage& m : game->Taken())
      if (m.message == GM_SET_CALLED_SHOT) out.emplace_back(static_cast<uint32_t>(m.w), m.l);
    return out;
  }

  DialogHarness harness;
  std::unique_ptr<GameThreadStub> game;
  std::vector<Frame> pictures;
};

TEST_F(CallShotViewTest, ClicksOnTheDrawnTableCallABallAndAPocketAndTheGamesViewComesBack) {
  Start(16);
  const ViewStateRecord before = ViewState;
  Paint(BackBuffer, 0x1234);  // the game's last frame and status panel, which the paused game may show
  const Vec3 five = TableBalls[5].pos, corner{23.09375, 0, 45.3125}, cloth{-12, 0, -30};
  for (const TableBall& b : TableBalls) ASSERT_GT(VecLength(VecSub(b.pos, cloth)), 4.0) << "the cloth is bare there";
  DlgHostExpect(202, [&](DlgWindow* d) {
    const DlgRect& v = DlgItem(d, kDlgCallShotView)->rect;
    const DlgControl& view = *DlgItem(d, kDlgCallShotView);
    ASSERT_EQ(pictures.size(), 1u) << "drawn once on opening";
    EXPECT_EQ(view.picture.width, static_cast<uint32_t>(v.w));
    EXPECT_EQ(view.picture.height, static_cast<uint32_t>(v.h));
    const uint32_t opened = view.picture.serial;
    const Frame table = pictures.back();
    // The table lies across the view from above: the 5 on the cloth, the cloth green around it.
    EXPECT_NE(At(table, Overhead(five, v)), At(table, Overhead(cloth, v)));
    Write("call_shot_table", table);

    ClickAt(d, cloth);
    EXPECT_EQ(DlgCallShot.ball, -1);
    EXPECT_EQ(DlgCallShot.pocket, -1);
    EXPECT_EQ(pictures.size(), 1u) << "nothing chosen, nothing redrawn";
    ClickAt(d, five);
    EXPECT_EQ(DlgCallShot.ball, 5);
    ASSERT_EQ(pictures.size(), 2u);
    const double ball = v.w / 320.0 * 768.0 / 240.0;  // a ball's radius in pixels
    ExpectChangedOnlyAround(table, pictures.back(), Overhead(five, v), ball + 4);
    EXPECT_FALSE(DlgIsEnabled(d, IDOK));
    ClickAt(d, corner);
    EXPECT_EQ(DlgCallShot.pocket, 3);
    ASSERT_EQ(pictures.size(), 3u);
    ExpectChangedOnlyAround(pictures[1], pictures.back(), Overhead(corner, v), 2.25 * ball + 4);
    Write("call_shot_called", pictures.back());
    EXPECT_NE(view.picture.serial, opened) << "the view shows the new picture";
    EXPECT_TRUE(DlgIsEnabled(d, IDOK));
    DlgInputClick(d, IDOK);
  });
  EXPECT_EQ(DlgRunModal(202, DlgCallShotProc, 0), 1);
  EXPECT_EQ(Calls(), (std::vector<std::pair<uint32_t, intptr_t>>{{5, 3}}));
  EXPECT_EQ(game->syncs(), 4) << "the opening draw and every click with the game parked";

  // The game's view as it was, and its next frame walks the scene afresh.
  EXPECT_EQ(CamMoves.swapCount, 0u);
  EXPECT_EQ(ViewState.width, before.width);
  EXPECT_EQ(ViewState.height, before.height);
  EXPECT_EQ(ViewState.focal, before.focal);
  EXPECT_EQ(ViewState.projCentreX, before.projCentreX);
  EXPECT_EQ(ViewState.projCentreY, before.projCentreY);
  EXPECT_EQ(ViewState.position.z, before.position.z);
  EXPECT_EQ(ViewState.view.z, before.view.z);
  EXPECT_EQ(ViewState.frameBase, before.frameBase);
  EXPECT_TRUE(SceneFrame.fullRedraw);
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{300, 150}, std::pair{639, 479}})
    EXPECT_EQ(ReadPixel(BackBuffer, x, y), 0x1234u) << "the back buffer is left as it was";
}

// The computer's call is shown on the table with its ball and pocket ringed, takes no clicks, and goes when the
// game loop closes it.
TEST_F(CallShotViewTest, TheComputersCallIsShownOnTheTableUntilItsTimeIsUp) {
  Start(16);
  RefMatch.playMode = kRefVsComputer;
  RefMatch.game.player = 1;
  DlgShowComputerCallShot(9, 1);
  DlgHostExpect(212, [&](DlgWindow* d) {
    const DlgRect& v = DlgItem(d, kDlgCallShotView)->rect;
    ASSERT_EQ(pictures.size(), 1u);
    const Frame shown = pictures.back();
    Write("call_shot_computer", shown);
    ClickAt(d, TableBalls[3].pos);
    EXPECT_EQ(DlgCallShot.ball, 9) << "the computer's call takes no clicks";
    // The same table without the call: the two differ at the 9 and at the pocket only.
    Frame bare;
    DlgCallShotViewRender(v.w, v.h, -1, -1, bare);
    const double ball = v.w / 320.0 * 768.0 / 240.0;
    int atNine = 0, atPocket = 0, elsewhere = 0;
    const ViewPixel nine = Overhead(TableBalls[9].pos, v), pocket = Overhead({23.09375, 0, -45.3125}, v);
    for (uint32_t y = 0; y < shown.height; ++y)
      for (uint32_t x = 0; x < shown.width; ++x) {
        const ViewPixel p{static_cast<int32_t>(x), static_cast<int32_t>(y)};
        if (At(shown, p) == At(bare, p)) continue;
        if (std::hypot(p.x - nine.x, p.y - nine.y) <= ball + 4) ++atNine;
        else if (std::hypot(p.x - pocket.x, p.y - pocket.y) <= 2.25 * ball + 4) ++atPocket;
        else ++elsewhere;
      }
    EXPECT_GT(atNine, 20);
    EXPECT_GT(atPocket, 20);
    EXPECT_EQ(elsewhere, 0);
    DlgCloseCallShot();  // the game loop, at the deadline
    QueueMessage m;
    ASSERT_TRUE(QueuePeek(AppShell.windowQueue, &m, true));
    EXPECT_EQ(m.message, WM_USER_CLOSE_CALL_SHOT);
    DlgCallShotCloseRequested();
    EXPECT_TRUE(d->ended);
  });
  QueueMessage m;
  ASSERT_TRUE(QueuePeek(AppShell.windowQueue, &m, true));
  ASSERT_EQ(m.message, WM_USER_CALL_SHOT);
  EXPECT_EQ(DlgRunModal(212, DlgCallShotProc, 0), 1);
  EXPECT_EQ(Calls(), (std::vector<std::pair<uint32_t, intptr_t>>{{9, 1}}));
  EXPECT_EQ(GameLoop.timedCallShotOpen, 0u);
}

// At 8 bits the picture goes through the game's palette: the cloth is green and the 5 is not.
TEST_F(CallShotViewTest, AnEightBitTableIsShownInTheGamesColours) {
  Start(8);
  DlgHostExpect(202, [&](DlgWindow* d) {
    const DlgControl& view = *DlgItem(d, kDlgCallShotView);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures.back().bitsPerPixel, 8u);
    const auto rgb = [&](const Vec3& p) {
      const ViewPixel at = Overhead(p, view.rect);
      return view.picture.pixels[static_cast<size_t>(at.y) * view.picture.width + static_cast<size_t>(at.x)];
    };
    const uint32_t cloth = rgb({-12, 0, -30});
    const uint32_t red = cloth >> 16 & 0xFF, green = cloth >> 8 & 0xFF, blue = cloth & 0xFF;
    EXPECT_GT(green, red);
    EXPECT_GT(green, blue);
    EXPECT_NE(rgb(TableBalls[5].pos), cloth);
    DlgInputEscape(d);
  });
  EXPECT_EQ(DlgRunModal(202, DlgCallShotProc, 0), 0);
}

}  // namespace
