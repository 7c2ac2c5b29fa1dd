/*
 * Shows the stored statistics through two stacked dialogs. Select Player fills its list from
 * copies of the database records, and choosing a name runs User Information with that player's id.
 * User Information builds one tab for each entry of kPages, and a page looks the record up again
 * by id and writes its numbers when it is initialised. DlgStats is shared by both: Step moves the
 * selection in the Select Player list from inside User Information, so that dialog must still be
 * open underneath.
 */
#include "ui/dlg_stats.h"

#include "app/prefs.h"
#include "app/shell.h"
#include "referee/match_state.h"
#include "ui/dlg_framework.h"
#include "ui/player_db.h"

#include <cstdio>

DlgStatsState DlgStats;

namespace {

// Control ids are unique only within one dialog: 1084 is the human players' button here and a text
// field on the 8-Ball page.
constexpr int32_t kList = 1086, kHuman = 1084, kComputer = 1085, kRemote = 1094, kTab = 1200;
constexpr int32_t kRating = 1081, kPlayed = 1077, kWon = 1078, kAverage = 1079, kPerTurn = 1080;

// Each page: its template, caption and the game type whose block it shows.
struct StatsPage {
  uint16_t templateId;
  uint32_t captionId;
  RefGameType gameType;
};
constexpr StatsPage kPages[] = {
    {186, 58114, kRefNineBall}, {107, 58113, kRefEightBall}, {188, 58116, kRefStraightPool},
    {187, 58115, kRefRotation}, {217, 58128, kRefTenBall},   {218, 58129, kRefSixBall},
    {221, 58130, kRefThreeBall}, {219, 58131, kRefBankPool},  {220, 58132, kRefOnePocket}};

void Fill(DlgWindow* dialog) {
  DlgListReset(dialog, kList);
  if (DlgStats.listKind == 2) return;  // no remote player in this game
  for (const PlayerRecord& r : PlayerDbGet())
    if (r.kind == DlgStats.listKind) DlgListAdd(dialog, kList, r.name);
}

// Also refreshes rememberedId, which becomes -1 when no record bears the preferred name.
void SelectPlayerName(DlgWindow* dialog) {
  DlgListSetSel(dialog, kList, DlgListFindExact(dialog, kList, Prefs.playerName));
  DlgStats.rememberedId = PlayerDbFindByName(Prefs.playerName);
}

void ChooseKind(DlgWindow* dialog, int32_t kind) {
  DlgStats.listKind = kind;
  Fill(dialog);
  if (kind == 0) SelectPlayerName(dialog);
  // OK starts enabled only for the human list, where a name is preselected if it can be found. The
  // other lists wait for LBN_SELCHANGE.
  DlgEnable(dialog, IDOK, kind == 0);
}

void ShowPlayer(DlgWindow* dialog) {
  // The rows hold names only, so the id comes from a second lookup. A name no longer in the
  // database gives -1 and no dialog opens.
  const int32_t id = PlayerDbFindByName(DlgListGetText(dialog, kList, DlgListGetSel(dialog, kList)));
  if (id >= 0) DlgRunModal(185, DlgUserInfoProc, id);
}

void InitSelectPlayer(DlgWindow* dialog) {
  DlgStats.selectPlayer = dialog;
  // A remote player's record would be a private copy in slot 1; this game has none.
  DlgEnable(dialog, kRemote, false);
  DlgEnable(dialog, IDOK, true);
  // Only the first opening forces the human list; later ones return to the kind left in DlgStats.
  if (!DlgStats.openedBefore) {
    DlgStats.openedBefore = true;
    DlgStats.listKind = 0;
  }
  if (DlgStats.listKind == 0) {
    Fill(dialog);
    // The id is turned back into a name to find its row. If that player has been deleted, the
    // preferred player is selected instead.
    const auto remembered = PlayerDbFindById(DlgStats.rememberedId);
    if (remembered) DlgListSetSel(dialog, kList, DlgListFindExact(dialog, kList, remembered->name));
    else SelectPlayerName(dialog);
    DlgCheck(dialog, kHuman, true);
  } else {
    // Kind 2 also arrives here and becomes 1, because the remote choice is disabled.
    DlgStats.listKind = 1;
    Fill(dialog);
    DlgCheck(dialog, kComputer, true);
    DlgEnable(dialog, IDOK, false);
  }
  AppCenterDialog(dialog, 0, 0);
}

// Next or Previous Player: the Select Player list's neighbour, wrapping, becomes the player shown.
void Step(DlgWindow* dialog, int32_t by) {
  DlgWindow* select = DlgStats.selectPlayer;
  const int32_t count = DlgListCount(select, kList);
  if (count == 0) return;
  const int32_t at = DlgListGetSel(select, kList);
  // With three rows, stepping forward goes 0, 1, 2, 0, and stepping back from 0 gives 2. With no
  // selection (-1), forward gives the first row and back gives the last.
  const int32_t next = by > 0 ? (at + 1 >= count ? 0 : at + 1) : (at < 1 ? count - 1 : at - 1);
  DlgListSetSel(select, kList, next);
  const std::string name = DlgListGetText(select, kList, next);
  const int32_t id = PlayerDbFindByName(name);
  if (id < 0) return;
  // The new id must be in place before the page is selected again, since a page takes its player
  // only from WM_INITDIALOG.
  DlgTabGet(dialog)->record = id;
  DlgSetCaption(dialog, name);
  DlgTabSelectPage(dialog);
}

std::string Number(int32_t value) { return std::to_string(value); }

}  // namespace

std::string DlgStatsRatio(int32_t made, int32_t divisor, bool perTurn) {
  if (divisor == 0) return "----";
  char text[32];
  // For example 7 balls in 12 shots gives "0.583", and 7 balls in 3 innings gives " 2.3", padded
  // to four characters. The longest result, a full int32_t with three decimals, is 15 characters
  // and fits the buffer.
  std::snprintf(text, sizeof text, perTurn ? "%4.1f" : "%5.3f", static_cast<double>(made) / divisor);
  return text;
}

intptr_t DlgSelectPlayerProc(DlgWindow* dialog, uint32_t message, uintptr_t w, intptr_t) {
  if (message == WM_INITDIALOG) {
    InitSelectPlayer(dialog);
    return 1;
  }
  if (message == WM_DESTROY) {
    // Step takes its list from this pointer, so it must not outlive the dialog.
    DlgStats.selectPlayer = nullptr;
    return 0;
  }
  if (message != WM_COMMAND) return 0;
  const int32_t id = DlgCommandId(w);
  const uint16_t code = DlgCommandCode(w);
  if (id == kHuman) ChooseKind(dialog, 0);
  else if (id == kComputer) ChooseKind(dialog, 1);
  else if (id == kRemote) ChooseKind(dialog, 2);
  else if (id == kList && code == LBN_SELCHANGE) DlgEnable(dialog, IDOK, true);
  else if (id == kList && code == LBN_SELCANCEL) DlgEnable(dialog, IDOK, false);
  else if ((id == kList && code == LBN_DBLCLK) || id == IDOK) ShowPlayer(dialog);
  else if (id == IDCANCEL) DlgEndRedraw(dialog, 0);
  return 0;
}

intptr_t DlgUserInfoProc(DlgWindow* dialog, uint32_t message, uintptr_t w, intptr_t l) {
  if (message == WM_INITDIALOG) {
    std::vector<DlgTabPage> pages;
    for (const StatsPage& page : kPages) pages.push_back({page.captionId, page.templateId, DlgStatsPageProc});
    // A player who is gone gives an empty caption, and the pages then leave their fields unset.
    const auto record = PlayerDbFindById(static_cast<int32_t>(l));
    DlgSetCaption(dialog, record ? record->name : std::string());
    DlgTabBuild(dialog, kTab, std::move(pages), l, DlgTabButtons::OkLeftNextPrevious);
    return 0;
  }
  if (message == WM_NOTIFY && w == kTab && l == TCN_SELCHANGE) {
    DlgTabSelectPage(dialog);
  } else if (message == WM_COMMAND) {
    const int32_t id = DlgCommandId(w);
    if (id == IDOK) {
      DlgTabFree(dialog);
      DlgEndRedraw(dialog, 1);
    } else if (id == kDlgFirstChoice) {
      Step(dialog, 1);
    } else if (id == kDlgSecondChoice) {
      Step(dialog, -1);
    }
  } else if (message == WM_DESTROY) {
    // Covers a dialog that is destroyed without OK.
    DlgTabFree(dialog);
  }
  return 0;
}

intptr_t DlgStatsPageProc(DlgWindow* page, uint32_t message, uintptr_t, intptr_t l) {
  if (message != WM_INITDIALOG) return 0;
  auto record = PlayerDbFindById(static_cast<int32_t>(l));
  if (!record) return 1;
  // All pages share this procedure, so the template id tells which game is shown.
  RefGameType type = kRefNineBall;
  for (const StatsPage& p : kPages)
    if (p.templateId == page->t->id) type = p.gameType;
  // Each game in kPages must have a statistics block, because the result is dereferenced directly.
  const PlayerGameStats& b = *PlayerRecordGameStats(*record, type);
  DlgSetText(page, kRating, Number(b.rating));
  DlgSetText(page, kPlayed, Number(b.played));
  DlgSetText(page, kWon, Number(b.won));
  DlgSetText(page, kAverage, DlgStatsRatio(b.ballsMade, b.shots, false));
  DlgSetText(page, kPerTurn, DlgStatsRatio(b.ballsMade, b.innings, true));
  if (type == kRefEightBall) {
    DlgSetText(page, 1082, Number(b.gameBallShots));
    DlgSetText(page, 1084, Number(b.gameBallsMade));
  } else if (type == kRefNineBall || type == kRefTenBall || type == kRefSixBall) {
    DlgSetText(page, 1097, Number(b.gameBallShots));
    DlgSetText(page, 1098, Number(b.gameBallsMade));
  } else if (type == kRefStraightPool) {
    // Straight Pool and Rotation totals belong to the whole record, not to a game block.
    DlgSetText(page, 1100, Number(record->straightPoints));
    DlgSetText(page, 1101, Number(record->straightPointsPossible));
    DlgSetText(page, 1102, Number(record->straightLongestRun));
  } else if (type == kRefRotation) {
    DlgSetText(page, 1099, Number(record->rotationPoints));
  }
  return 1;
}
