#include "film.h"

#include "app/shell.h"
#include "display/dd_setup.h"
#include "display/gfx.h"
#include "display/hud.h"
#include "display/palette.h"
#include "display/sound_events.h"
#include "physics/balls.h"
#include "physics/impact_sounds.h"
#include "physics/motion.h"
#include "physics/params.h"
#include "physics/scheduler.h"
#include "physics/shot_control.h"
#include "physics/table_geometry.h"
#include "platform/ddraw.h"
#include "play/play_control.h"
#include "referee/match_state.h"
#include "referee/racks.h"
#include "render/draw_list.h"
#include "render/frame.h"
#include "render/renderer_binding.h"
#include "render/renderer_calls.h"
#include "render/scene_file.h"
#include "render/scene_options.h"
#include "render/scene_post_load.h"
#include "render/view.h"
#include "rendsoft.h"

#include <cstring>

FilmState Film;

namespace {

// Rows and columns of the display the pictures leave out: the status panel's bottom band keeps a few rows below the
// game view even without text, and the renderer leaves the view's outermost columns unwritten.
constexpr uint32_t kBottomBandRows = 4, kSideColumns = 8;

void BindSoftRenderer() {
  RndEntryPoints& e = RndDriver.entry;
#define BIND_SOFT(name) e.name = reinterpret_cast<name##Fn>(RndSoftSymbol(#name));
  RND_ENTRY_POINTS(BIND_SOFT)
#undef BIND_SOFT
}

void PointCamera(const Vec3& position, const Vec3& target, double focal) {
  ViewLookAt(position, target);
  ViewState.focal = Film.width * focal;
  ViewState.projCentreX = static_cast<int32_t>(Film.width / 2 + kSideColumns);
  ViewState.projCentreY = static_cast<int32_t>(Film.height / 2);
}

// The impact sounds the last event steps asked for, at their shot times.
void TakeSounds() {
  for (uint32_t i = 0; i < SoundEvents.requestCount; ++i) {
    const SndRequestRec& r = SoundEvents.requests[i];
    Film.sounds.push_back({r.delay, r.slot, r.volume});
  }
  SoundEvents.requestCount = 0;
}

// Event steps until the simulation has passed t or the balls have stopped.
void SimulateTo(double t) {
  while (!Film.done && PhysSim.simTime <= t) {
    PhysFindNextEvent();
    if (PhysEvents.count == 0) {
      PhysShotFinalFrame();
      Film.done = true;
    } else {
      PhysAdvanceAll(PhysEvents.dt);
      PhysRespondToEvents();
    }
    TakeSounds();
  }
}

}  // namespace

bool FilmSetUp(const std::filesystem::path& sceneFolder, uint32_t width, uint32_t height) {
  Film = FilmState{};
  Film.width = width;
  Film.height = height;
  // A movie has no status panel: no rows of text above or below the view.
  Hud.m.rowHeight = 0;
  const uint32_t displayWidth = width + 2 * kSideColumns, displayHeight = height + kBottomBandRows;
  DxDisplayReset();
  DxDisplay.desktop = {displayWidth, displayHeight, 8, 0};
  DxWindowSetClientRect(kDxMainWindow,
                        {0, 0, static_cast<int32_t>(displayWidth), static_cast<int32_t>(displayHeight)});
  BindSoftRenderer();
  RndDriver.entry.DrvInit(nullptr, 0, nullptr, nullptr, 8);
  DDSetup.fullScreen = 0;
  if (DDInit() || DDSetMode(displayWidth, displayHeight, 8, 0)) return false;
  Gfx.mode = {displayWidth, displayHeight, 8, 0};
  Gfx.clientRect = DxWindowClientRect(kDxMainWindow);
  const GfxRect draw{0, 0, static_cast<int16_t>(displayHeight), static_cast<int16_t>(displayWidth)};
  Gfx.drawRect = draw;
  DDSetDrawRect(&draw);
  DrawListInit();
  TableSceneReset();
  if (SceneReadFile(sceneFolder / "backroom_8.scn", 8) != kSceneOk) return false;
  ScenePostLoadPasses();
  SceneOptions.drawWholeRoom = true;
  SceneSetTableColour();  // the table's colours and the balls' shade ramps
  RndCallSetPrimaryPalette(ColorLookup);
  for (size_t i = 0; i < 256; ++i) {
    Film.palette[i * 3] = GamePalette[i].red >> 2;
    Film.palette[i * 3 + 1] = GamePalette[i].green >> 2;
    Film.palette[i * 3 + 2] = GamePalette[i].blue >> 2;
  }
  // The balls' colours as a rack gives them to each number.
  RefRackForGameType(kRefStraightPool);
  for (int b = 0; b < kBallCount; ++b)
    Film.colours[static_cast<size_t>(b)] = {TableBalls[b].colourIndex, TableBalls[b].alternateColour};
  AppActive = 1;
  PhysParamsStandard();
  PhysMotion.skipOrientation = false;
  SoundEvents.gate = true;
  return true;
}

void FilmTearDown() {
  DDTerm();
  DrawListFree();
}

void FilmStart(const FilmShot& shot) {
  TableBalls = {};
  for (const FilmBall& b : shot.balls) {
    TableBall& ball = TableBalls[b.ball];
    ball.state = kBallStopped;
    ball.pos = Vec3{b.x, 0.0, b.z};
    ball.colourIndex = Film.colours[static_cast<size_t>(b.ball)][0];
    ball.alternateColour = Film.colours[static_cast<size_t>(b.ball)][1];
  }
  PhysShot.lastShownTime = 0.0;
  PhysSim = PhysSimState{};
  PhysEvents = PhysEventList{};
  PhysScheduler = PhysSchedulerState{};
  TablePocketTermsReset();
  SoundEvents.requestCount = 0;
  Film.sounds.clear();
  Film.done = false;
  // The aim's axes as a level camera looking along the stroke would give them.
  PlayAimBlock& aim = RefMatch.game.aim;
  aim.cue = shot.stroke;
  const Vec3& d = shot.stroke.aimDir;
  aim.aimAxes = {Vec3{d.z, 0.0, -d.x}, Vec3{0.0, 1.0, 0.0}, d};
  PhysShotStart();
  TakeSounds();
  PointCamera(shot.camera, shot.target, shot.focal);
}

FilmPicture FilmFrameAt(double t) {
  SimulateTo(t);
  PhysSeek(t);
  // The cue at the ball until the stroke has sent it off.
  PlayControl.cueVisible = t <= 0.0 ? 1 : 0;
  SceneFrame.fullRedraw = true;
  SceneRenderFrame();
  FilmPicture picture(static_cast<size_t>(Film.width) * Film.height, 0);
  DDSurfaceDesc desc;
  if (DxLock(BackBuffer, &desc, DDLOCK_WAIT) != DD_OK) return picture;
  for (uint32_t y = 0; y < Film.height; ++y)
    std::memcpy(&picture[static_cast<size_t>(y) * Film.width],
                static_cast<const uint8_t*>(desc.surface) + static_cast<ptrdiff_t>(y) * desc.pitch + kSideColumns,
                Film.width);
  DxUnlock(BackBuffer);
  return picture;
}
