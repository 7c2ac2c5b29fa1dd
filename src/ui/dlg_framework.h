// What every dialog shares: the generic procedures, the closing redraw, the tabbed-dialog scheme, the menu-bar
// update, and the link that lets the shell run dialogs.
#pragma once

#include "platform/dialog.h"
#include "platform/gdi_font.h"

#include <cstdint>
#include <vector>

inline constexpr int32_t kDlgFirstChoice = 1037;
inline constexpr int32_t kDlgSecondChoice = 1038;
inline constexpr int32_t kDlgTextField = 1180;

// Dialogs that only show text: init parameter, when not 0, a const char* for field 1180; ends with 1 (OK),
// 0 (Cancel, Esc), 1037 or 1038.
intptr_t DlgAcknowledgeProc(DlgWindow* dialog, uint32_t message, uintptr_t w, intptr_t l);
// The referee's decisions: the same without the text.
intptr_t DlgDecisionProc(DlgWindow* dialog, uint32_t message, uintptr_t w, intptr_t l);
// A single OK button, ending with 1.
intptr_t DlgOkProc(DlgWindow* dialog, uint32_t message, uintptr_t w, intptr_t l);

// Repaints the game view behind the dialog at once, then ends it.
void DlgEndRedraw(DlgWindow* dialog, intptr_t result);

struct DlgTabPage {
  uint32_t captionId;  // string table
  uint16_t templateId;
  DlgProcedure proc;
};

// One per open tabbed dialog, in its userData from the build until WM_DESTROY.
struct DlgTabBlock {
  int32_t tabId = 0;
  DlgRect display;     // where pages go, in the client area
  intptr_t record = 0;  // the pages' init parameter
  std::vector<DlgTabPage> pages;
};

enum class DlgTabButtons : uint8_t {
  OkCentred,          // Game Preferences
  OkLeftNextPrevious  // User Information: OK at the left, 1037 and 1038 at the right
};

// Inserts the tabs, sizes the tab area to the largest page, lays out the button row below it, sizes and centres
// the dialog and shows the first page.
DlgTabBlock* DlgTabBuild(DlgWindow* dialog, int32_t tabId, std::vector<DlgTabPage> pages, intptr_t record,
                         DlgTabButtons buttons);
DlgTabBlock* DlgTabGet(DlgWindow* dialog);
// Shows the page of the tab control's selection in place of the current one.
void DlgTabSelectPage(DlgWindow* dialog);
// Destroys the page (which writes its values back) and frees the block.
void DlgTabFree(DlgWindow* dialog);

// File, Options and Preferences enabled; Videos grey; the frame redrawn.
void DlgUpdateMenuBar();

// The font chooser over a font record: a negative height is a character height in pixels on a 96-dpi screen;
// minPoints and maxPoints 0 offer every size.
bool DlgPickFont(GdiLogFont& font, int32_t minPoints, int32_t maxPoints);

// The shell's dialog requests and the interface font choosers run through the dialog runtime from now on.
void DlgConnectShell();
