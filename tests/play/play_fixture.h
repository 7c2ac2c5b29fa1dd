// Play control on the real physics and referee, driven by scripted keys and mouse motion one game-loop pass at
// a time, as the game thread does: input read, clock, play step, shot, end of shot, overhead move.
#pragma once

#include "input_fixture.h"
#include "physics/shot_runner.h"
#include "support/posted_commands.h"

#include "display/sound_events.h"
#include "physics/clock.h"
#include "physics/impact_sounds.h"
#include "physics/motion.h"
#include "physics/rand.h"
#include "physics/shot_control.h"
#include "play/camera_moves.h"
#include "play/cue_pose.h"
#include "play/input_dispatch.h"
#include "play/play_control.h"
#include "play/play_handlers.h"
#include "play/tracking_lines.h"
#include "referee/ball_masks.h"
#include "referee/match_state.h"
#include "referee/racks.h"
#include "referee/shot_recorder.h"
#include "render/frame.h"
#include "render/scene_post_load.h"
#include "render/view.h"

#include <cmath>

namespace play_keys {
inline constexpr uint8_t kA = 0x1E, kS = 0x1F, kU = 0x16, kR = 0x13, kE = 0x12, kB = 0x30, kX = 0x2D, kY = 0x15,
                         kM = 0x32, kZ = 0x2C, kV = 0x2F, kF = 0x21, kComma = 0x33, kCtrl = 0x1D, kQ = 0x10;
}  // namespace play_keys

class PlayTest : public PlayInputTest {
 protected:
  void SetUp() override {
    PlayInputTest::SetUp();
    ShotResetPhysics();
    PhysShot = PhysShotState{};
    PhysSound = PhysSoundState{};
    PhysShotBusy = false;
    FrameClock = FrameClockState{};
    ClockReset();
    SndEventsInit();
    RefMatch = RefereeMatch{};
    RefInitDefaults();
    RefShot = RefShotState{};
    RefMasks = RefShotMasksState{};
    RefRacks = RefRackState{};
    Random = RandomState{};  // the same rack in every test
    TableBalls = {};
    ScenePostLoad.collisionFaces.clear();  // no room: the cue clears balls only
    PostedCommandsReset();
    PlayControlReset();
    PlayStateStack = PlayStackState{};
    PlayHandlers = PlayHandlerState{};
    CamMoves = CamMoveState{};
    CueModule = CueModuleState{};
    ViewState = ViewStateRecord{};
    ViewState.focal = 1536.0;
    ViewState.projCentreX = 320;
    ViewState.projCentreY = 360;
    ViewSetupViewportFull({0, 0, 640, 480});
    PlayInputInit();
    PlayInputSetActive(1);
    CamResetAfterSceneLoad();
    PlayResetAfterSceneLoad();
    state = PlayStateStep(PS_NEW_TURN, 0);
    prevButtons = 0;
  }
  void TearDown() override {
    PlayInputSetActive(0);
    PlayInputTerm();
    ClockSetCallback(nullptr);
    PostedCommandsReset();
    PlayInputTest::TearDown();
  }

  // One pass of the game loop, ms after the last.
  void Pass(uint32_t ms = 16) {
    FakeTimeAdvanceMs(ms);
    uint32_t key = ReadInput();
    ClockUpdate();
    state = PlayStateStep(state, key);
    if (PhysShot.mode != kShotIdle) {
      if (PhysShot.mode == kShotPlay) PhysShotSimulate();
      PhysShotPlayback();
      if (PhysShot.mode == kShotIdle) endOfShotPending = true;
    } else if (endOfShotPending) {
      endOfShotPending = false;
      PlayEndOfShotStep(1);
    }
    if (CamMoves.overheadStep != 0) {
      CamOverheadStep();
      PlayControl.redraw = 1;
    }
    // The frame: the tracking lines are drawn after the scene.
    if (PlayControl.redraw || PhysShot.mode != kShotIdle) PlayTrackingLinesDraw();
    PlayControl.redraw = 0;
  }
  void Passes(int n, uint32_t ms = 16) {
    for (int i = 0; i < n; ++i) Pass(ms);
  }
  // Passes until aiming (the camera's flight to the cue ball done).
  void UntilAim(int limit = 400) {
    for (int i = 0; i < limit && state != PS_AIM; ++i) Pass();
  }
  // Passes until the balls have stopped and the next turn has begun (through a take-back or replay).
  void UntilTurn(int limit = 5000) {
    auto busy = [this] {
      return PhysShot.mode != kShotIdle || endOfShotPending || PlayControl.endOfShotStep != 4 ||
             (state >= PS_UNDO_ENTER && state <= PS_REPLAY);
    };
    for (int i = 0; i < limit && busy(); ++i) Pass();
  }

  static void Key(uint8_t scan, bool down) { InputFeedKey(scan, down, PlatformTimeMs()); }
  void Tap(uint8_t scan) {
    Key(scan, true);
    Pass();
    Key(scan, false);
    Pass();
  }
  static void Move(int32_t dx, int32_t dy) { InputFeedMouseMotion(dx, dy, PlatformTimeMs()); }

  // Heading of the shot (the cue ball's direction) in the table plane, radians from +z toward +x.
  static double ShotHeading() {
    const Vec3& a = RefMatch.game.aim.cue.aimDir;
    return std::atan2(-a.x, -a.z);
  }
  // Turns the aim with the mouse until the shot heads along the wanted heading; aiming state.
  void AimAt(double heading) {
    for (int i = 0; i < 400; ++i) {
      double error = std::remainder(heading - ShotHeading(), 2.0 * M_PI);
      const double perCount = 16.0 * Mouse.speed * kPlayRotationPerCount;
      int32_t dx = static_cast<int32_t>(std::lround(error / perCount));
      if (dx == 0) break;
      dx = std::clamp(dx, -7, 7);  // below the acceleration's reach
      Move(dx, 0);
      Pass();
    }
  }
  // Holds S, draws the cue back and pushes it through the ball at about countsPerMs; returns with the shot running.
  void Stroke(double countsPerMs) {
    Key(play_keys::kS, true);
    Pass();
    Pass();
    for (int i = 0; i < 4; ++i) {
      Move(0, 6);
      Pass();
    }
    // Forward in records 4 ms apart, as a mouse reports.
    const int32_t step = std::max<int32_t>(1, static_cast<int32_t>(std::lround(countsPerMs * 4.0)));
    for (int pass = 0; pass < 200 && state == PS_STROKE; ++pass) {
      for (int r = 0; r < 4; ++r) {
        Move(0, -step);
        FakeTimeAdvanceMs(4);
      }
      Pass(0);
    }
    Key(play_keys::kS, false);
  }

  static std::array<Vec3, kBallCount> Positions() {
    std::array<Vec3, kBallCount> p;
    for (int n = 0; n < kBallCount; ++n) p[n] = TableBalls[n].pos;
    return p;
  }

  uint32_t ReadInput() {
    uint32_t buttons = state == PS_STROKE ? MouseReadStroke(MouseDelta) : MouseRead(MouseDelta);
    if (PlayControl.dropMouse) {
      MouseDelta = {};
      buttons = 0;
      PlayControl.dropMouse = 0;
      prevButtons = 0;
    } else if (buttons != 0 && buttons != prevButtons) {
      prevButtons = buttons;
      return (buttons & 1) ? kKeyMouse1 : (buttons & 2) ? kKeyMouse2 : kKeyMouse3;
    }
    prevButtons = buttons;
    if (PlayControl.dropKey) {
      PlayControl.dropKey = 0;
      return 0;
    }
    return KeyRead();
  }

  uint32_t state = PS_NEW_TURN;
  uint32_t prevButtons = 0;
  bool endOfShotPending = false;
};
