/*
 * Supplies the procedures, closing step and tab handling that dialogs share, and connects the
 * dialog runtime to the shell and the font choosers. A tabbed dialog is set up by DlgTabBuild,
 * switched by DlgTabSelectPage and released by DlgTabFree, with the block in userData linking the
 * three. DlgConnectShell installs the host's dialog functions and the font picker, so it must run
 * before they are used.
 */
#include "ui/dlg_framework.h"

#include "app/menu_predicates.h"
#include "app/prefs.h"
#include "app/shell.h"
#include "display/fonts.h"
#include "resources/string_table.h"
#include "ui/dlg_font_chooser.h"

#include <algorithm>

namespace {

// A tab is about 7 pixels a character plus its padding; a strip too long for the pages wraps onto more rows.
constexpr int32_t kTabRowHeight = 22, kTabCharWidth = 7, kTabPadding = 14;
constexpr int32_t kTabMargin = DlgUnitsToX(4);
constexpr int32_t kButtonGap = DlgUnitsToY(6);

// The init parameter is read as a text pointer only when withText is set, so a decision dialog
// ignores whatever it is given there. Commands other than the four handled here return 0 and leave
// the dialog open.
intptr_t GenericProc(DlgWindow* dialog, uint32_t message, uintptr_t w, intptr_t l, bool withText) {
  if (message == WM_INITDIALOG) {
    if (withText && l != 0) DlgSetText(dialog, kDlgTextField, reinterpret_cast<const char*>(l));
    AppCenterDialog(dialog, 0, 0);
    return 1;
  }
  if (message != WM_COMMAND) return 0;
  switch (DlgCommandId(w)) {
    case IDOK: DlgEndRedraw(dialog, 1); return 1;
    case IDCANCEL: DlgEndRedraw(dialog, 0); return 1;
    case kDlgFirstChoice: DlgEndRedraw(dialog, kDlgFirstChoice); return 1;
    case kDlgSecondChoice: DlgEndRedraw(dialog, kDlgSecondChoice); return 1;
    default: return 0;
  }
}

}  // namespace

intptr_t DlgAcknowledgeProc(DlgWindow* dialog, uint32_t message, uintptr_t w, intptr_t l) {
  return GenericProc(dialog, message, w, l, true);
}

intptr_t DlgDecisionProc(DlgWindow* dialog, uint32_t message, uintptr_t w, intptr_t l) {
  return GenericProc(dialog, message, w, l, false);
}

intptr_t DlgOkProc(DlgWindow* dialog, uint32_t message, uintptr_t w, intptr_t) {
  if (message == WM_INITDIALOG) {
    AppCenterDialog(dialog, 0, 0);
    return 1;
  }
  if (message == WM_COMMAND && DlgCommandId(w) == IDOK) DlgEndRedraw(dialog, 1);
  return 0;
}

void DlgEndRedraw(DlgWindow* dialog, intptr_t result) {
  AppShell.host.redrawWindow();
  DlgEnd(dialog, result);
}

DlgTabBlock* DlgTabBuild(DlgWindow* dialog, int32_t tabId, std::vector<DlgTabPage> pages, intptr_t record,
                         DlgTabButtons buttons) {
  // The dialog owns the block through userData until DlgTabFree deletes it, so a caller must not
  // delete the returned pointer.
  auto* block = new DlgTabBlock{tabId, {}, record, std::move(pages)};
  dialog->userData = reinterpret_cast<intptr_t>(block);
  int32_t pageW = 0, pageH = 0, stripW = 0;
  for (const DlgTabPage& page : block->pages) {
    const std::string caption(ResLoadString(page.captionId));
    DlgTabInsert(dialog, tabId, caption);
    stripW += static_cast<int32_t>(caption.size()) * kTabCharWidth + kTabPadding;
    if (const DlgTemplate* t = ResFindDialog(page.templateId)) {
      pageW = std::max(pageW, DlgUnitsToX(t->w));
      pageH = std::max(pageH, DlgUnitsToY(t->h));
    }
  }
  // The strip's width is divided by the page width and rounded up to get its rows. Five captions
  // of 10 characters take 5 * (70 + 14) = 420 pixels, so pages 300 wide need 2 rows and a strip of
  // 2 * 22 + 2 = 46. The inner max avoids dividing by zero when no template was found.
  const int32_t stripH = kTabRowHeight * std::max(1, (stripW + pageW - 1) / std::max(1, pageW)) + 2;
  DlgMoveItem(dialog, tabId, {kTabMargin, kTabMargin, pageW, stripH + pageH});
  block->display = {kTabMargin, kTabMargin + stripH, pageW, pageH};
  const int32_t rowY = kTabMargin + stripH + pageH + kButtonGap;
  const int32_t bw = DlgUnitsToX(50), wide = DlgUnitsToX(70), bh = DlgUnitsToY(14);
  const int32_t clientW = pageW + 2 * kTabMargin;
  if (buttons == DlgTabButtons::OkCentred) {
    DlgMoveItem(dialog, IDOK, {(clientW - bw) / 2, rowY, bw, bh});
  } else {
    DlgMoveItem(dialog, IDOK, {kTabMargin, rowY, bw, bh});
    DlgMoveItem(dialog, kDlgFirstChoice, {clientW - kTabMargin - 2 * wide - 6, rowY, wide, bh});
    DlgMoveItem(dialog, kDlgSecondChoice, {clientW - kTabMargin - wide, rowY, wide, bh});
  }
  // The dialog's height includes its caption, while the positions above count from the client
  // area.
  DlgMove(dialog, {dialog->rect.x, dialog->rect.y, clientW, kDlgCaptionHeight + rowY + bh + kButtonGap});
  AppCenterDialog(dialog, 0, 0);
  // Comes last because the page is found through userData and placed at block->display.
  DlgTabSelectPage(dialog);
  return block;
}

DlgTabBlock* DlgTabGet(DlgWindow* dialog) { return reinterpret_cast<DlgTabBlock*>(dialog->userData); }

void DlgTabSelectPage(DlgWindow* dialog) {
  DlgTabBlock* block = DlgTabGet(dialog);
  if (block == nullptr) return;
  const int32_t selection = DlgTabGetSel(dialog, block->tabId);
  // The old page goes before the selection is checked, so an invalid selection leaves the page
  // area empty.
  DlgDestroyPage(dialog);
  if (selection < 0 || selection >= static_cast<int32_t>(block->pages.size())) return;
  const DlgTabPage& page = block->pages[static_cast<size_t>(selection)];
  DlgShowPage(dialog, page.templateId, page.proc, block->record, block->display.x, block->display.y);
}

void DlgTabFree(DlgWindow* dialog) {
  // The page must go while the block still exists. Zeroing userData afterwards makes DlgTabGet
  // return null, which DlgTabSelectPage accepts.
  DlgDestroyPage(dialog);
  delete DlgTabGet(dialog);
  dialog->userData = 0;
}

void DlgUpdateMenuBar() {
  for (int32_t position : {0, 1, 2}) AppShell.host.enableMenuBarItem(position, true);
  AppShell.host.enableMenuBarItem(3, AppCanPlayVideos() != 0);
  AppShell.host.drawMenuBar();
  AppShell.host.invalidateWindow();
}

bool DlgPickFont(GdiLogFont& font, int32_t minPoints, int32_t maxPoints) {
  DlgFontRequest request;
  // A face name the preferences cannot hold is not offered.
  for (std::string& face : GdiFontFamilies())
    if (face.size() <= kPrefFontNameMax) request.faces.push_back(std::move(face));
  if (minPoints > 0 || maxPoints > 0) {
    request.minPoints = minPoints;
    request.maxPoints = maxPoints;
  }
  // Either sign of height counts as the same size. At 96 dpi a height of -11 gives (11 * 72 + 48)
  // / 96 = 8 points, and 8 points give (8 * 96 + 36) / 72 = 11 pixels back, stored as -11. Adding
  // half the divisor rounds to the nearest.
  const int32_t height = font.height < 0 ? -font.height : font.height;
  request.choice = {font.faceName, (height * 72 + kFontScreenDpi / 2) / kFontScreenDpi, font.weight, font.italic};
  // The font record is written only after this, so cancelling leaves it as it was.
  if (!DlgChooseFont(request)) return false;
  font.faceName = request.choice.face;
  font.height = -((request.choice.points * kFontScreenDpi + 36) / 72);
  font.weight = request.choice.weight;
  font.italic = request.choice.italic;
  return true;
}

void DlgConnectShell() {
  Fonts.picker = DlgPickFont;
  AppUIHost& host = AppShell.host;
  host.dialogBox = [](uint16_t templateId, DlgProcedure proc, intptr_t param) {
    return static_cast<int32_t>(DlgRunModal(templateId, proc, param));
  };
  host.enableDialogItem = [](DlgWindow* dialog, int32_t id, bool enable) { DlgEnable(dialog, id, enable); };
  // The shell places dialogs in screen terms; the runtime keeps them in the main window's.
  host.dialogRect = [](DlgWindow* dialog) {
    // With the main window at 100, 50 and the dialog at 20, 30, the result starts at 120, 80. The
    // move function below subtracts the same origin to go back.
    const AppRect main = AppShell.host.mainWindowRect();
    const DlgRect& r = dialog->rect;
    return AppRect{main.left + r.x, main.top + r.y, main.left + r.x + r.w, main.top + r.y + r.h};
  };
  host.moveDialog = [](DlgWindow* dialog, const AppRect& rect) {
    const AppRect main = AppShell.host.mainWindowRect();
    DlgMove(dialog, {rect.left - main.left, rect.top - main.top, rect.Width(), rect.Height()});
  };
}
