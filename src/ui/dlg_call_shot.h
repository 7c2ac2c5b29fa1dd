// Calling a shot on a top view of the table: the player clicks a ball and a pocket (or only a pocket in One
// Pocket); the computer's call is shown for a few seconds. The view is drawn by the game's renderer while the game
// thread is parked.
#pragma once

#include "app/messages.h"
#include "platform/dialog.h"
#include "ui/dlg_call_shot_view.h"

#include <atomic>
#include <cstdint>
#include <functional>

inline constexpr int32_t kDlgCallShotView = 1300;
inline constexpr uint32_t kDlgComputerCallMs = 4000;

struct DlgCallShotSavedView {
  uint32_t width = 0, height = 0;
  double focal = 768.0;
  int32_t projCentreX = 0, projCentreY = 0;
};

struct DlgCallShotState {
  std::atomic<int32_t> ball{-1}, pocket{-1};  // the choice: a ball 1..15, a pocket 0..5; -1 none
  bool interactive = false;                   // clicks choose: every dialog but the computer's call
  bool pocketOnly = false;
  bool ballFixed = false;  // the 8 is called and stays
  bool drawing = false;
  DlgWindow* window = nullptr;
  // Each computer's call has a number, so that a close meant for one call never closes another and a close
  // that comes before its dialog is not lost. Its deadline is the game loop's.
  std::atomic<uint32_t> callNumber{0}, closeNumber{0};
  uint32_t shownCall = 0;  // the call the open dialog shows
  // The table view, while the game is parked: draws it (w by h pixels) with the choice marked into the
  // picture, and finds what lies under a point of it (a ball 1..15, 16 + a pocket, -1 nothing).
  std::function<void(int32_t w, int32_t h, int32_t ball, int32_t pocket, Frame& picture)> render =
      DlgCallShotViewRender;
  std::function<int32_t(int32_t x, int32_t y, int32_t w, int32_t h)> hitTest = DlgCallShotViewHitTest;
  DlgCallShotSavedView savedView;  // the game's view while the table view is in
};
extern DlgCallShotState DlgCallShot;

// The procedure of dialogs 202, 212, 215, 292 and 365; init parameter = pocket-only mode.
intptr_t DlgCallShotProc(DlgWindow* dialog, uint32_t message, uintptr_t w, intptr_t l);
// UI thread, for WM_USER_CLOSE_CALL_SHOT.
void DlgCallShotCloseRequested();

// Game thread: the computer's call, shown for kDlgComputerCallMs.
void DlgShowComputerCallShot(int32_t ball, int32_t pocket);
// Game thread, when the game loop finds the computer's call at its deadline or a key pressed.
void DlgCloseCallShot();

// UI thread: parks the game thread for a draw, answering its modal requests meanwhile so that neither waits on
// the other. false when there is no game thread to park (the draw then goes ahead).
bool DlgCallShotSync(bool on);
