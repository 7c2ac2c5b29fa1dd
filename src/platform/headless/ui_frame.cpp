/*
 * Stores what the UI frame is asked for in UiFrame, with no window behind it, so the requests can
 * be read back. Opening and closing both start from a blank state.
 */
#include "platform/ui_frame.h"

#include <utility>

UiFrameState UiFrame;

bool UiFrameOpen(UiMessageSink sink, UiPopupHandler onPopup) {
  UiFrame = UiFrameState{};
  UiFrame.sink = sink;
  UiFrame.onPopup = onPopup;
  return true;
}
void UiFrameClose() { UiFrame = UiFrameState{}; }
void UiFrameFinish() {}
void UiSetUserHasInput(bool on, bool modal) {
  UiFrame.userHasInput = on;
  UiFrame.modal = modal;
}
void UiSetCursorHidden(bool hidden) { UiFrame.cursorHidden = hidden; }
void UiSetFullScreenMenu(bool fullScreen) { UiFrame.fullScreenMenu = fullScreen; }
// Hands the path out once; a second call gets an empty string.
std::string UiTakeDroppedPath() { return std::exchange(UiFrame.droppedPath, std::string()); }
bool UiWindowMinimised() { return false; }
bool UiWindowMaximised() { return false; }
void UiRaiseWindow() { ++UiFrame.raised; }
