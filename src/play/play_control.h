// Play control: the play-state machine stepped once per game-loop pass, its state stack for momentary modes,
// the turn start, the end-of-shot flow, and the flags that other subsystems read and write.
#pragma once

#include "physics/vec.h"

#include <array>
#include <atomic>
#include <cstdint>

enum PlayState : uint32_t {
  PS_NEW_TURN = 0,
  PS_VIEW_ENTER = 1,
  PS_VIEW = 2,
  PS_AIM_ENTER = 3,
  PS_AIM = 4,
  PS_MOVE_ENTER = 5,
  PS_MOVE = 6,
  PS_BALL_DRAG = 7,
  PS_STROKE_ENTER = 8,
  PS_STROKE = 9,
  PS_SHOOT = 10,
  PS_BALLS_MOVING = 11,
  PS_UNDO_ENTER = 12,
  PS_UNDO = 13,
  PS_REPLAY_ENTER = 14,
  PS_REPLAY = 15,
  PS_OVERHEAD = 16,
  PS_ENGLISH = 17,
  PS_ELEVATION = 18,
  PS_VIEW_CENTER = 19,
  PS_BALL_IN_HAND_ENTER = 20,
  PS_BALL_IN_HAND = 21,
  PS_VIEW_POINT = 22,
  PS_HAND = 23,
  PS_FORCE = 24,
  PS_MOMENTARY_OVERHEAD = 25,
  PS_MOMENTARY_USER = 26,
  PS_WATCH = 27,
  PS_PICK_BALL = 28,
  PS_KIBITZ_ENTER = 32,
  PS_KIBITZ = 33,
  PS_PARKED = 34,
};
inline constexpr uint32_t kPlayStateCount = 35;

// PlayPrompt values the play states set.
enum PlayPromptId : uint8_t {
  kPromptQuit = 0,
  kPromptAim = 2,
  kPromptShoot = 3,
  kPromptView = 4,
  kPromptMoveBall = 5,
  kPromptAimBallInHand = 6,
  kPromptReplay = 8,
  kPromptPlay = 10,
  kPromptAutoLineUp = 11,
  kPromptComputer = 13,
  kPromptAimPushOut = 14,
};

// PlayHint values.
enum PlayHintId : uint8_t {
  kHintNone = 0,
  kHintSelectBall = 1,
  kHintMoveBall = 2,
  kHintRaiseButt = 3,
  kHintMoveCuetip = 4,
  kHintRotateView = 5,
  kHintZoomView = 6,
  kHintCenterView = 7,
  kHintVaryForce = 8,
  kHintStrokeCue = 9,
  kHintLineUpShot = 10,
  kHintMoveViewPoint = 11,
};

// Mouse scale modes.
inline constexpr uint8_t kMouseScaleNormal = 0;
inline constexpr uint8_t kMouseScaleFineTune = 1;
inline constexpr uint8_t kMouseScaleAmplify = 2;

// Play control's fields of the match record, restored with a take-back.
struct PlayTurnFields {
  int16_t returnState = PS_AIM_ENTER;  // where a take-back returns to
  uint8_t mouseScale = kMouseScaleNormal;
};

inline constexpr uint32_t kPlayStackCapacity = 1024;

struct PlayControlState {
  uint32_t previousState = PS_NEW_TURN;  // the entry state of the last step
  int32_t parkedCommand = -1;            // menu command waiting for the shot to end, posted with the UI switch
  int32_t parkedViewCommand = -1;        // likewise, posted without it
  uint8_t redraw = 0;  // the picture changed: the game loop renders and clears it
  // Finish the shot in motion at once, without sounds; also written by the window's exit confirmation.
  std::atomic<uint32_t> skipShot{0};
  std::atomic<uint32_t> remoteTurnWait{0};  // waiting for the remote player's turn
  uint8_t dropMouse = 0;   // the next input read discards mouse motion and buttons
  uint8_t dropKey = 0;     // the next input read does not read the keyboard
  uint8_t reshowing = 0;   // the shot on show is a rewind or a replay: it is not judged again
  int8_t replayCount = 0;  // 2 when a replay starts; each turn start counts it down
  uint8_t lineUpPending = 0;
  uint8_t followCamera = 0;
  int16_t selectedBall = 0;
  uint8_t cueVisible = 0;
  uint8_t markerShown = 0;
  uint8_t xMarkerShown = 0;
  uint8_t undoBlocked = 1;
  uint8_t replayBlocked = 1;
  uint32_t replayReturnState = PS_AIM_ENTER;
  uint8_t computerShotPending = 0;  // a computer turn is under way: thinking, or its stroke waits to start
  uint8_t snapshotPending = 0;      // a new match began: take the take-back snapshot at the next step
  uint8_t firstRack = 0;            // the next rack is the first after a scene load
  uint8_t rewindWait = 0;           // a refused take-back or replay waits for the running shot to be finished

  uint8_t prompt = kPromptAim;  // PlayPrompt, shown by the status panel
  uint8_t hint = kHintNone;     // PlayHint

  // Handler state.
  uint8_t aimMode = 0;       // aiming: the camera never looks upward or comes nearer than 16 to the look-at point
  double storedForce = 96.0;  // shot speed of Tracking Shoot
  uint8_t strokeFired = 0;
  uint8_t holdOff = 0;  // the mouse leaves the camera alone for a while after a stroke
  uint32_t strokeTimeMs = 0;
  std::array<double, 2> shooterPitch{0.392699081, 0.392699081};
  Vec3 ballSpot;  // last place of the selected ball that overlapped no other
  double tableMoveX = 0.0, tableMoveZ = 0.0;
  uint8_t zoomHeld = 0;
  uint8_t savedPrompt = kPromptAim, savedHint = kHintNone;
  uint8_t dragStep = 0;

  // Key actions' settings.
  int32_t replayRate = -1;  // -3..0: a replay runs the shot clock at 2^replayRate
  uint8_t trackingLines = 0;
  uint8_t tableLines = 0;   // the table lines are shown
  uint8_t screenshotRequest = 0;

  double previewSpeed = 96.0;  // stroke speed of the tracking lines' preview shot
  uint8_t autoLineup = 1;    // line the cue up with the object ball
  uint8_t adversaryView = 1; // 0, 1 or 2
  uint8_t autoZoom = 1;      // follow the balls at a shot
  uint8_t endOfShotStep = 4;  // 4 idle
};
extern PlayControlState PlayControl;
// Every field back to its start value (tests and a new session).
void PlayControlReset();

struct PlayStackState {
  std::array<uint32_t, kPlayStackCapacity> entries{};
  uint32_t count = 0;
};
extern PlayStackState PlayStateStack;

// One step from the frame's key (0 none); returns the state for the next pass.
uint32_t PlayStateStep(uint32_t state, uint32_t key);
void PlayBeginTurn();
// start 1 begins the flow (the game loop, once the shot has stopped), 0 continues it; 1 when it completed.
int PlayEndOfShotStep(int start);
uint32_t PlayStatePush(uint32_t state);
uint32_t PlayStatePop(uint32_t fallback);
// The top entry; the fallback for an empty stack.
uint32_t PlayStateTop(uint32_t fallback);
uint32_t PlayStateEnterOf(uint32_t state);
// The computer's turn, one thinking step a pass; true once its stroke is on the cue. A turn that ends with nothing
// to strike lowers computerShotPending.
bool PlayComputerTurnStep();
// A computer turn under way is abandoned, keeping the live table as it is.
void PlayStopComputerTurn();
// The stroke on the cue struck; back to aiming once the balls stop.
uint32_t PlayStartComputerShot(uint32_t state);
int PlayWaitReady(int start);
void PlayResetAfterSceneLoad();
void PlaySetPrompt(uint8_t prompt);
void PlaySetHint(uint8_t hint);

// States the game thread's messages set, each from the state in force.
// GM_SET_STATE: a state outside the machine's leaves the current one.
uint32_t PlayStateOnSetState(uint32_t current, intptr_t requested);
// The messages that start a turn afresh (a new match, a passed turn, a re-rack...): aiming, nothing stale kept.
uint32_t PlayStateOnNewTurn(uint32_t current);
// GM_DIALOG_OPEN 1 and 0: parked under the overhead view, then back.
uint32_t PlayStateOnDialogOpen(uint32_t current, int open);
