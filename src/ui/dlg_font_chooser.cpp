/*
 * Lets the user pick a face, size and style in a modal dialog and writes them back to the caller's
 * request. DlgChooseFont points the file-wide Request at that request for the length of the run;
 * Init fills the lists from it, and Confirm stores the choice and ends with 1. Cancelling leaves
 * the request untouched.
 */
#include "ui/dlg_font_chooser.h"

#include "app/shell.h"
#include "ui/dlg_framework.h"

#include <algorithm>
#include <string>

namespace {

constexpr int32_t kFaces = 9020, kSizes = 9021, kBold = 9022, kItalic = 9023;
constexpr int32_t kSizeChoices[] = {4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 64};
constexpr uint32_t kBoldWeight = 700, kNormalWeight = 400;

DlgFontRequest* Request = nullptr;

void Init(DlgWindow* dialog) {
  DlgFontRequest& r = *Request;
  for (const std::string& face : r.faces) DlgListAdd(dialog, kFaces, face);
  DlgListSetSel(dialog, kFaces, DlgListFindExact(dialog, kFaces, r.choice.face));
  int32_t nearest = -1, row = 0;
  for (int32_t size : kSizeChoices) {
    if (size < r.minPoints || size > r.maxPoints) continue;
    DlgListAdd(dialog, kSizes, std::to_string(size));
    // The sizes rise, so this ends on the largest one not above the current size, or on the first
    // row if all are larger: 13 points selects 12. With no size inside the limits it stays -1.
    if (size <= r.choice.points || nearest < 0) nearest = row;
    ++row;
  }
  DlgListSetSel(dialog, kSizes, nearest);
  DlgCheck(dialog, kBold, r.choice.weight >= kBoldWeight);
  DlgCheck(dialog, kItalic, r.choice.italic != 0);
  // A current face missing from the list leaves nothing to confirm, so OK waits for a selection.
  DlgEnable(dialog, IDOK, DlgListGetSel(dialog, kFaces) >= 0);
}

void Confirm(DlgWindow* dialog) {
  const int32_t face = DlgListGetSel(dialog, kFaces), size = DlgListGetSel(dialog, kSizes);
  // A double click on a size gets here without OK, so a missing face must be caught.
  if (face < 0 || size < 0) return;
  DlgFontChoice& c = Request->choice;
  c.face = DlgListGetText(dialog, kFaces, face);
  c.points = std::stoi(DlgListGetText(dialog, kSizes, size));
  c.weight = DlgIsChecked(dialog, kBold) ? kBoldWeight : kNormalWeight;
  c.italic = DlgIsChecked(dialog, kItalic) ? 1 : 0;
  DlgEndRedraw(dialog, 1);
}

}  // namespace

bool DlgChooseFont(DlgFontRequest& request) {
  Request = &request;
  const intptr_t result = DlgRunModal(kDlgFontChooser, DlgFontChooserProc, 0);
  Request = nullptr;
  return result == 1;
}

intptr_t DlgFontChooserProc(DlgWindow* dialog, uint32_t message, uintptr_t w, intptr_t) {
  if (message == WM_INITDIALOG) {
    Init(dialog);
    AppCenterDialog(dialog, 0, 0);
    return 1;
  }
  if (message != WM_COMMAND) return 0;
  const int32_t id = DlgCommandId(w);
  const uint16_t code = DlgCommandCode(w);
  if (id == kFaces && code == LBN_SELCHANGE) DlgEnable(dialog, IDOK, true);
  else if ((id == kFaces || id == kSizes) && code == LBN_DBLCLK) Confirm(dialog);
  else if (id == IDOK) Confirm(dialog);
  else if (id == IDCANCEL) DlgEndRedraw(dialog, 0);
  return 0;
}
