// Whole frames of the generated room from the play camera, racked for 8-ball with the cue behind the cue ball,
// through the software renderer into a windowed back buffer and presented: FullFrame walks and records the
// scene, PartialFrame replays it while the balls roll. At 640x480x8, 1024x768x16 and 1600x1200x16.
#include "app/shell.h"
#include "display/dd_setup.h"
#include "display/gfx.h"
#include "display/palette.h"
#include "physics/balls.h"
#include "physics/table_geometry.h"
#include "platform/ddraw.h"
#include "play/play_control.h"
#include "referee/match_state.h"
#include "referee/racks.h"
#include "render/balls.h"
#include "render/cue_mesh.h"
#include "render/draw_list.h"
#include "render/frame.h"
#include "render/renderer_binding.h"
#include "render/renderer_calls.h"
#include "render/scene_file.h"
#include "render/scene_post_load.h"
#include "render/scene_walk.h"
#include "render/view.h"
#include "rendsoft.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>

namespace {

bool Start(uint32_t width, uint32_t height, uint32_t bitsPerPixel) {
  DDTerm();
  DxDisplayReset();
  DxDisplay.desktop = {width, height, bitsPerPixel, 0};
  DxWindowSetClientRect(kDxMainWindow, {0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)});
  RndEntryPoints& e = RndDriver.entry;
#define BIND_SOFT(name) e.name = reinterpret_cast<name##Fn>(RndSoftSymbol(#name));
  RND_ENTRY_POINTS(BIND_SOFT)
#undef BIND_SOFT
  e.DrvInit(nullptr, 0, nullptr, nullptr, bitsPerPixel);
  DDSetup.fullScreen = 0;
  if (DDInit() || DDSetMode(width, height, bitsPerPixel, 0)) return false;
  Gfx.mode = {width, height, bitsPerPixel, 0};
  Gfx.clientRect = DxWindowClientRect(kDxMainWindow);
  const GfxRect draw{0, 0, static_cast<int16_t>(height), static_cast<int16_t>(width)};
  Gfx.drawRect = draw;
  DDSetDrawRect(&draw);
  DrawListInit();
  const char* file = bitsPerPixel == 8 ? "backroom_8.scn" : "backroom_16.scn";
  if (SceneReadFile(std::filesystem::path(ZANDREL_DATA_DIR) / file, bitsPerPixel) != kSceneOk) return false;
  ScenePostLoadPasses();
  RndCallSetPrimaryPalette(ColorLookup);
  TableSceneReset();  // the ball meshes, the shadows' circle, the cue model
  SceneSetTexCoords();
  SceneSetDrawBallMode(0);
  RefRackForGameType(kRefEightBall);
  TableBalls[0].pos = {0, 0, -22};
  TableBalls[0].state = kBallStopped;
  CueState& cue = RefMatch.game.aim.cue;
  cue = CueState{};
  cue.aimDir = {0, 0, -1};
  cue.elevation = 0.12;
  PlayControl.cueVisible = 1;
  AppActive = 1;
  // The play camera: behind the head string, looking down the table.
  ViewState.focal = width * 768.0 / 320.0 * 0.5;
  ViewLookAt({0, -14, -62}, {0, 0, 10});
  return true;
}

void Frame(benchmark::State& state, bool full) {
  const auto width = static_cast<uint32_t>(state.range(0)), height = static_cast<uint32_t>(state.range(1));
  if (!Start(width, height, static_cast<uint32_t>(state.range(2)))) {
    state.SkipWithError("the display or the scene could not be set up");
    return;
  }
  // The first frame lays the game view out between the status panel's bands; the projection is centred on it.
  SceneFrame.fullRedraw = true;
  SceneRenderFrame();
  ViewState.projCentreX = Gfx.viewRect.width / 2;
  ViewState.projCentreY = Gfx.viewRect.height / 2;
  SceneFrame.fullRedraw = true;
  SceneRenderFrame();
  RendererCalls.polygons = 0;
  int step = 0;
  for (auto _ : state) {
    if (!full) {  // every ball rolls a little along the table and back, turning as it goes
      const double d = 0.05 * ((step++ % 40) < 20 ? 1 : -1);
      for (TableBall& ball : TableBalls) {
        ball.pos.z += d;
        ball.orient = {std::cos(ball.pos.z), std::sin(ball.pos.z), 0, 0};
      }
    }
    SceneFrame.fullRedraw = full;
    SceneRenderFrame();
  }
  state.counters["polygons/frame"] =
      benchmark::Counter(static_cast<double>(RendererCalls.polygons), benchmark::Counter::kAvgIterations);
  DDTerm();
  DrawListFree();
}

void FullFrame(benchmark::State& state) { Frame(state, true); }
void PartialFrame(benchmark::State& state) { Frame(state, false); }

void Sizes(benchmark::internal::Benchmark* b) {
  b->Args({640, 480, 8})->Args({1024, 768, 16})->Args({1600, 1200, 16})->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(FullFrame)->Apply(Sizes);
BENCHMARK(PartialFrame)->Apply(Sizes);
