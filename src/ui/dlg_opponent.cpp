/*
 * Orders the computer players by rating, shows them, and puts the chosen one into the match and
 * into player slot 1. DlgSelectOpponent runs the dialog and changes the match only on result 1.
 * List box rows stand in the same order as DlgOpponent.list, which is how a row becomes a roster
 * number. That number is kept in DlgOpponent.chosen, as the list is cleared before the dialog
 * ends.
 */
#include "ui/dlg_opponent.h"

#include <utility>

#include "app/shell.h"
#include "opponent/roster.h"
#include "referee/match_state.h"
#include "ui/dlg_framework.h"
#include "ui/player_db.h"

DlgOpponentState DlgOpponent;

namespace {

constexpr int32_t kList = 1178;
constexpr uint16_t kTemplate = 145;

// The number must lie in 1 to CORoster.count: 1 reads profiles[0], while 0 would wrap round to a
// huge index.
const std::string& ComputerName(uint32_t number) { return CORoster.profiles[number - 1].name; }

void Choose(DlgWindow* dialog) {
  const int32_t row = DlgListGetSel(dialog, kList);
  // With no row there is nothing to choose; the dialog stays up.
  if (row < 0 || static_cast<size_t>(row) >= DlgOpponent.list.size()) return;
  DlgOpponent.chosen = DlgOpponent.list[static_cast<size_t>(row)].number;
  DlgOpponent.list.clear();
  DlgEndRedraw(dialog, 1);
}

}  // namespace

std::vector<DlgOpponentEntry> DlgOpponentBuildList(int gameType) {
  std::vector<DlgOpponentEntry> list;
  for (uint32_t number = 1; number <= CORoster.count; ++number) {
    int32_t rating = 0;
    // A computer player without a record gets one here, with kind 1, so building the list can add
    // to the database.
    const auto record = PlayerDbFindById(PlayerDbFindOrAdd(ComputerName(number), 1));
    if (record) {
      // The statistics are looked up in a copy, which keeps the database record out of reach.
      // Without any for this game type the rating stays 0.
      PlayerRecord copy = *record;
      if (const PlayerGameStats* stats = PlayerRecordGameStats(copy, gameType)) rating = stats->rating;
    }
    list.push_back({number, rating});
  }
  // Bubble sort: only a strictly greater rating moves, so equal ratings keep the roster's order.
  for (size_t unsorted = list.size(); unsorted > 1; --unsorted) {
    // Ratings 30, 10, 20 become 10, 20, 30 in the first pass; the second swaps nothing and ends
    // the sort.
    bool swapped = false;
    for (size_t i = 0; i + 1 < unsorted; ++i)
      if (list[i].rating > list[i + 1].rating) {
        std::swap(list[i], list[i + 1]);
        swapped = true;
      }
    if (!swapped) break;
  }
  return list;
}

void DlgOpponentAssignSlot(uint32_t number) { PlayerSlotAssign(ComputerName(number), 1, 1); }

int32_t DlgSelectOpponent(int gameType) {
  if (DlgRunModal(kTemplate, DlgSelectOpponentProc, gameType) != 1) return 0;
  RefMatch.computerPlayers[0] = static_cast<uint16_t>(DlgOpponent.chosen);
  DlgOpponentAssignSlot(DlgOpponent.chosen);
  return 1;
}

intptr_t DlgSelectOpponentProc(DlgWindow* dialog, uint32_t message, uintptr_t w, intptr_t l) {
  if (message == WM_INITDIALOG) {
    DlgOpponent.list = DlgOpponentBuildList(static_cast<int>(l));
    DlgListReset(dialog, kList);
    // Row 0, the lowest rating, is selected unless the match's present opponent is found in the
    // list.
    int32_t select = 0;
    for (size_t i = 0; i < DlgOpponent.list.size(); ++i) {
      const DlgOpponentEntry& e = DlgOpponent.list[i];
      DlgListAdd(dialog, kList, ComputerName(e.number) + " (" + std::to_string(e.rating) + ")");
      if (e.number == RefMatch.computerPlayers[0]) select = static_cast<int32_t>(i);
    }
    if (!DlgOpponent.list.empty()) DlgListSetSel(dialog, kList, select);
    AppCenterDialog(dialog, 0, 0);
    return 1;
  }
  if (message != WM_COMMAND) return 0;
  const int32_t id = DlgCommandId(w);
  if (id == IDOK || (id == kList && DlgCommandCode(w) == LBN_DBLCLK)) {
    Choose(dialog);
    return 1;
  }
  if (id == IDCANCEL) {
    DlgOpponent.list.clear();
    DlgEndRedraw(dialog, 0);
    return 1;
  }
  return 0;
}
