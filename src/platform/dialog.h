// Dialogs: a template from the resources, the control state it starts, and the messages our dialog procedures
// expect (init, command, scroll, notify, destroy). The view (ImGui in the game, a script in tests) reports what
// the user did through the DlgInput* functions below and reads the state to draw it. UI thread only.
#pragma once

#include "platform/window_messages.h"
#include "resources/dialog_templates.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct DlgWindow;
using DlgProcedure = intptr_t (*)(DlgWindow* dialog, uint32_t message, uintptr_t w, intptr_t l);

inline constexpr int32_t IDOK = 1;
inline constexpr int32_t IDCANCEL = 2;

// Command notifications (high word of w); the low word is the control id.
inline constexpr uint16_t BN_CLICKED = 0;
inline constexpr uint16_t LBN_SELCHANGE = 1;
inline constexpr uint16_t LBN_DBLCLK = 2;
inline constexpr uint16_t LBN_SELCANCEL = 3;
inline constexpr uint16_t EN_SETFOCUS = 0x0100;
inline constexpr uint16_t EN_KILLFOCUS = 0x0200;
inline constexpr uint16_t EN_CHANGE = 0x0300;
inline constexpr uintptr_t TB_ENDTRACK = 8;         // WM_HSCROLL's w; l is the trackbar's id
inline constexpr intptr_t TCN_SELCHANGE = -551;     // WM_NOTIFY's l; w is the tab control's id

inline constexpr uintptr_t DlgCommand(int32_t id, uint16_t code) {
  return (static_cast<uintptr_t>(code) << 16) | (static_cast<uint32_t>(id) & 0xFFFF);
}
inline constexpr int32_t DlgCommandId(uintptr_t w) { return static_cast<int32_t>(w & 0xFFFF); }
inline constexpr uint16_t DlgCommandCode(uintptr_t w) { return static_cast<uint16_t>((w >> 16) & 0xFFFF); }

struct DlgRect {
  int32_t x = 0, y = 0, w = 0, h = 0;  // pixels in the main window
};

// A picture as a View control shows it: 0x00RRGGBB pixels, rows of width.
struct DlgPicture {
  uint32_t width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t serial = 0;  // new with each picture, so that the view knows to show it afresh; 0: none yet
};

struct DlgControl {
  const DlgControlTemplate* t = nullptr;
  DlgRect rect;  // pixels inside the client area
  std::string text;
  bool enabled = true, visible = true, checked = false, readOnly = false;
  std::vector<std::string> items;  // list box rows, tab captions
  int32_t selection = -1;
  int32_t rangeMin = 0, rangeMax = 100, position = 0;
  DlgPicture picture;  // a View control's, shown from its corner pixel for pixel
};

struct DlgWindow {
  const DlgTemplate* t = nullptr;
  DlgProcedure proc = nullptr;
  std::string caption;
  std::vector<DlgControl> controls;
  DlgRect rect;               // where the dialog is; a page's rect is inside its parent
  DlgWindow* parent = nullptr;  // a tab page's dialog
  std::unique_ptr<DlgWindow> page;  // the tab page shown
  intptr_t userData = 0;
  int32_t focusId = 0;
  int32_t shownFocus = 0;  // the focus the view has last handed to what it draws
  bool ended = false;
  intptr_t result = 0;
  bool alive = true;
};

// Pixels per dialog unit: base units of 8 by 16 pixels over 4 by 8 units.
inline constexpr int32_t kDlgBaseWidth = 8, kDlgBaseHeight = 16;
inline constexpr int32_t DlgUnitsToX(int32_t du) { return du * kDlgBaseWidth / 4; }
inline constexpr int32_t DlgUnitsToY(int32_t du) { return du * kDlgBaseHeight / 8; }
// The caption bar the view draws above a dialog's client area.
inline constexpr int32_t kDlgCaptionHeight = 20;

struct DlgRuntimeState {
  std::vector<DlgWindow*> open;  // modal dialogs, the top one last
  std::vector<std::unique_ptr<DlgWindow>> modeless;  // shown beside the game; a destroyed one waits here, dead
  // One pass of the loop that lets the user work a modal dialog: the main loop's in the game, a script in tests.
  // Without one a modal dialog cannot be shown.
  std::function<void()> pump;
  std::function<void()> mainWindowRedraw = [] {};
  int32_t mainWidth = 640, mainHeight = 480;  // the area dialogs are placed in
};
extern DlgRuntimeState DlgRuntime;

// Runs the dialog until it ends; its result, -1 when the template is missing or nothing can run it.
intptr_t DlgRunModal(uint16_t templateId, DlgProcedure proc, intptr_t param);
void DlgEnd(DlgWindow* dialog, intptr_t result);
// A dialog that stays open while the game goes on; nullptr when the template is missing.
DlgWindow* DlgCreateModeless(uint16_t templateId, DlgProcedure proc, intptr_t param);
// Sends WM_DESTROY; the window is freed later, so its own procedure may call this.
void DlgDestroyModeless(DlgWindow* dialog);
// The top modal dialog, or nullptr.
DlgWindow* DlgTop();

// Tab pages: a child dialog inside parent's client area at (x, y), started with param; the old page is destroyed
// first. nullptr when the template is missing.
DlgWindow* DlgShowPage(DlgWindow* parent, uint16_t templateId, DlgProcedure proc, intptr_t param, int32_t x,
                       int32_t y);
void DlgDestroyPage(DlgWindow* parent);

intptr_t DlgSend(DlgWindow* dialog, uint32_t message, uintptr_t w, intptr_t l);

// Control state. An id the dialog lacks reads as empty or unchecked and ignores writes.
DlgControl* DlgItem(DlgWindow* dialog, int32_t id);
void DlgSetText(DlgWindow* dialog, int32_t id, const std::string& text);
// At most maxChars characters (UTF-8 code points) of the text.
std::string DlgGetText(DlgWindow* dialog, int32_t id, size_t maxChars = SIZE_MAX);
void DlgSetCaption(DlgWindow* dialog, const std::string& caption);
void DlgCheck(DlgWindow* dialog, int32_t id, bool checked);
bool DlgIsChecked(DlgWindow* dialog, int32_t id);
void DlgEnable(DlgWindow* dialog, int32_t id, bool enabled);
bool DlgIsEnabled(DlgWindow* dialog, int32_t id);
void DlgSetReadOnly(DlgWindow* dialog, int32_t id, bool readOnly);
// BM_CLICK: checks a radio (clearing its group) or toggles a check box, then sends the command.
void DlgClickButton(DlgWindow* dialog, int32_t id);
// Moves the focus, sending EN_KILLFOCUS to an edit losing it and EN_SETFOCUS to one gaining it.
void DlgSetFocus(DlgWindow* dialog, int32_t id);

void DlgListReset(DlgWindow* dialog, int32_t id);
void DlgListAdd(DlgWindow* dialog, int32_t id, const std::string& row);
void DlgListInsert(DlgWindow* dialog, int32_t id, int32_t index, const std::string& row);
void DlgListDelete(DlgWindow* dialog, int32_t id, int32_t index);
// Exact and case-sensitive; -1 when absent.
int32_t DlgListFindExact(DlgWindow* dialog, int32_t id, const std::string& row);
int32_t DlgListGetSel(DlgWindow* dialog, int32_t id);
void DlgListSetSel(DlgWindow* dialog, int32_t id, int32_t index);
std::string DlgListGetText(DlgWindow* dialog, int32_t id, int32_t index);
int32_t DlgListCount(DlgWindow* dialog, int32_t id);

void DlgTrackSetRange(DlgWindow* dialog, int32_t id, int32_t min, int32_t max);
void DlgTrackSetPos(DlgWindow* dialog, int32_t id, int32_t pos);
int32_t DlgTrackGetPos(DlgWindow* dialog, int32_t id);

void DlgTabInsert(DlgWindow* dialog, int32_t id, const std::string& caption);
int32_t DlgTabGetSel(DlgWindow* dialog, int32_t id);

void DlgMove(DlgWindow* dialog, const DlgRect& rect);
void DlgMoveItem(DlgWindow* dialog, int32_t id, const DlgRect& rect);
void DlgSetPicture(DlgWindow* dialog, int32_t id, DlgPicture picture);

// What the user did, as the view reports it. Each sends what the procedure expects; input to a disabled or
// hidden control does nothing.
void DlgInputClick(DlgWindow* dialog, int32_t id);                    // push button, check box, radio
void DlgInputListClick(DlgWindow* dialog, int32_t id, int32_t row, bool doubleClick);  // row -1: empty space
void DlgInputType(DlgWindow* dialog, int32_t id, const std::string& text);  // the edit's whole new text
void DlgInputFocus(DlgWindow* dialog, int32_t id);
void DlgInputSlide(DlgWindow* dialog, int32_t id, int32_t pos);  // a drag ended at pos
void DlgInputTab(DlgWindow* dialog, int32_t id, int32_t index);
void DlgInputEnter(DlgWindow* dialog);   // the default button
// Tab and Shift+Tab: the focus to the next (previous) control that takes it, in template order, wrapping.
void DlgInputTabKey(DlgWindow* dialog, bool backwards);
// Space on the focused push button, check box or radio; Up and Down on the focused list box.
void DlgInputSpace(DlgWindow* dialog);
void DlgInputArrow(DlgWindow* dialog, int32_t step);
void DlgInputEscape(DlgWindow* dialog);  // IDCANCEL, as the close box
void DlgInputViewClick(DlgWindow* dialog, int32_t id, int32_t x, int32_t y);  // pixels from the view's corner
