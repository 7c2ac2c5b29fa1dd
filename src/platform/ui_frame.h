// The main thread's user interface around the game's picture: the window's events become window messages
// for the main window's procedure, and every presented frame carries the menu bar and whatever the other
// UI modules draw (dialogs, message boxes) on top. Main thread only. The headless build has no window: its
// frame records what was asked of it, and tests send the procedure their messages directly.
#pragma once

#include <cstdint>
#include <string>

#include "platform/menu_model.h"

using UiMessageSink = void (*)(uint32_t message, uintptr_t w, intptr_t l);
using UiPopupHandler = void (*)(MenuHandle popup);  // a popup is about to open: set its items

struct UiFrameState {
  UiMessageSink sink = nullptr;
  UiPopupHandler onPopup = nullptr;
  bool userHasInput = false;   // the UI holds control: keys and mouse go to the menus and dialogs
  bool modal = false;          // a dialog or box is up: the menu bar waits, greyed, until it ends
  bool fullScreenMenu = false; // full screen: the bar is an overlay shown while the UI holds control
  bool cursorHidden = false;
  std::string droppedPath;     // the first file of the last drop, until taken
  uint32_t raised = 0;         // counts UiRaiseWindow calls (tests)
};
extern UiFrameState UiFrame;

// After WindowHostOpen: hooks the window host's events and overlay.
bool UiFrameOpen(UiMessageSink sink, UiPopupHandler onPopup);
void UiFrameClose();
// After each turn's frame: what the user did in it reaches the dialogs (which may open nested loops).
void UiFrameFinish();
void UiSetUserHasInput(bool on, bool modal);
void UiSetCursorHidden(bool hidden);
void UiSetFullScreenMenu(bool fullScreen);
std::string UiTakeDroppedPath();
bool UiWindowMinimised();
bool UiWindowMaximised();
void UiRaiseWindow();

// Where the window is: the rectangle it has when neither minimised nor maximised, and whether it is
// maximised. Refreshed by the main thread on every window event, read by the game thread.
struct UiPlacement {
  bool maximised = false;
  int32_t left = 0, top = 0, right = 640, bottom = 480;
};
UiPlacement UiWindowPlacement();
void UiSetWindowPlacement(const UiPlacement& placement);  // the headless build's window; tests
