/*
 * Shows the current match and table settings, and on OK writes the player, game and goal choices
 * to GameSetup and the table values to Prefs. Init selects the buttons from RefMatch and Prefs;
 * the dialog procedure then keeps the edits, sliders and custom note in step with the user's
 * clicks. These choices are not stored before Confirm, so Cancel only asks the game thread to
 * apply the stored table again. Customized carries the hand-moved state from one message to the
 * next.
 */
#include "ui/dlg_game_setup.h"

#include "app/messages.h"
#include "app/prefs.h"
#include "app/shell.h"
#include "physics/params.h"
#include "referee/match_commands.h"
#include "referee/match_state.h"
#include "ui/dlg_framework.h"

#include <array>
#include <cstdio>
#include <limits>

GameSetupRecord GameSetup;

namespace {

constexpr int32_t kRaceEdit = 1020, kPointsEdit = 1021, kCustomNote = 1201;
constexpr int32_t kAnotherPlayer = 1012, kComputerPlayer = 1014, kPracticeAlone = 1064, kStraightPool = 1016;
constexpr int32_t kPlayChoices[] = {1012, 1013, 1014, 1015, 1064, 1022};

// The play modes offered and what each starts; the others stay greyed.
struct PlayChoice {
  int32_t id;
  RefPlayMode mode;
};
constexpr PlayChoice kOfferedPlay[] = {
    {kAnotherPlayer, kRefTwoPlayers}, {kComputerPlayer, kRefVsComputer}, {kPracticeAlone, kRefPracticeAlone}};

bool IsOfferedPlay(int32_t id) {
  for (const PlayChoice& choice : kOfferedPlay)
    if (choice.id == id) return true;
  return false;
}

// Every game the referee knows is offered; the radio names the game type and, for 8-Ball, its rule set.
struct GameChoice {
  int32_t id;
  RefGameType type;
  RefEightBallRules rules;
};
constexpr GameChoice kGameChoices[] = {
    {1018, kRefNineBall, kRefRulesBca},   {1016, kRefStraightPool, kRefRulesBca}, {1019, kRefRotation, kRefRulesBca},
    {1027, kRefThreeBall, kRefRulesBca},  {1025, kRefSixBall, kRefRulesBca},      {1026, kRefTenBall, kRefRulesBca},
    {1029, kRefEightBall, kRefRulesApa},  {1017, kRefEightBall, kRefRulesBca},    {1023, kRefEightBall, kRefRulesBar},
    {1024, kRefEightBall, kRefRulesPub},  {1032, kRefBankPool, kRefRulesBca},     {1028, kRefOnePocket, kRefRulesBca},
};

bool IsGameChoice(int32_t id) {
  for (const GameChoice& choice : kGameChoices)
    if (choice.id == id) return true;
  return false;
}

// The points target is straight pool's goal; every other game is played to a number of games.
void ShowPointsEdit(DlgWindow* dialog, bool straightPool) {
  DlgEnable(dialog, kPointsEdit, straightPool);
  DlgSetReadOnly(dialog, kPointsEdit, !straightPool);
}
constexpr int32_t kPresets[] = {1103, 1104, 1105};  // by table choice 0..2
// Speed, rail speed, pocket size, cushion cut.
constexpr int32_t kSliders[] = {1108, 1111, 1109, 1110};
constexpr int32_t kSliderMax[] = {32767, 32767, 20479, 32767};

// The sliders were moved by hand. The dialog changes the stored table values only at OK, so Cancel has
// nothing to restore.
bool Customized = false;

// Pads with blanks on the left, so a race of 5 shows as " 5"; DlgParseNumber skips such blanks
// when the text is read back.
std::string Formatted(int value, int width) {
  char text[16];
  std::snprintf(text, sizeof text, "%*d", width, value);
  return text;
}

void SetSliders(DlgWindow* dialog, const std::array<int32_t, 4>& values) {
  for (size_t i = 0; i < 4; ++i) DlgTrackSetPos(dialog, kSliders[i], values[i]);
}

// Keeps the visible note and the flag that Confirm reads in step, so change the flag only through
// here.
void MarkCustomized(DlgWindow* dialog, bool customized) {
  DlgEnable(dialog, kCustomNote, customized);
  Customized = customized;
}

// The table values the game thread applies with GM_TABLE_OPTIONS; never the live table from this thread.
std::array<int32_t, 4> StoredSliders() {
  return {static_cast<int32_t>(Prefs.tableSpeed), static_cast<int32_t>(Prefs.tableRailSpeed),
          static_cast<int32_t>(Prefs.tablePocketSize), static_cast<int32_t>(Prefs.tableCushionCut)};
}

void Init(DlgWindow* dialog) {
  RefSaveMatchSettings();
  for (int32_t id : kPlayChoices) DlgEnable(dialog, id, IsOfferedPlay(id));
  for (const GameChoice& choice : kGameChoices) DlgEnable(dialog, choice.id, true);
  DlgEnable(dialog, kRaceEdit, true);
  DlgSetReadOnly(dialog, kRaceEdit, false);
  ShowPointsEdit(dialog, false);
  for (const PlayChoice& choice : kOfferedPlay)
    if (RefMatch.playMode == choice.mode) DlgClickButton(dialog, choice.id);
  // The type alone picks a game's button, except for 8-Ball, where four buttons share the type and
  // the rule set must match as well.
  for (const GameChoice& choice : kGameChoices)
    if (choice.type == RefMatch.gameType && (choice.type != kRefEightBall || choice.rules == RefMatch.eightBallRules))
      DlgClickButton(dialog, choice.id);
  DlgSetText(dialog, kRaceEdit, Formatted(RefMatch.game.race, 2));
  DlgSetText(dialog, kPointsEdit, Formatted(RefMatch.game.pointsTarget, 3));
  for (size_t i = 0; i < 4; ++i) DlgTrackSetRange(dialog, kSliders[i], 0, kSliderMax[i]);
  MarkCustomized(dialog, false);
  // Choices 0 to 2 are presets, and 3, which Confirm writes, is a custom table. For a custom one
  // the button of the rail class is clicked first, because the procedure answers a preset click by
  // overwriting the sliders and clearing the mark; the stored values and the mark must come after
  // it.
  if (Prefs.tableChoice <= 2) {
    DlgClickButton(dialog, kPresets[Prefs.tableChoice]);
  } else {
    DlgClickButton(dialog, kPresets[TableRailClass()]);
    SetSliders(dialog, StoredSliders());
    MarkCustomized(dialog, true);
  }
  AppCenterDialog(dialog, 0, 0);
}

void Confirm(DlgWindow* dialog) {
  // Asks first when a refereed match is past its start. Any answer but 1 returns before a setting
  // is written, and the set-up dialog stays open.
  if (!RefAtMatchStart() && RefMatch.playMode != kRefNoReferee && DlgRunModal(148, DlgAcknowledgeProc, 0) != 1)
    return;
  for (const PlayChoice& choice : kOfferedPlay)
    if (DlgIsChecked(dialog, choice.id)) GameSetup.playMode = choice.mode;
  for (const GameChoice& choice : kGameChoices)
    if (DlgIsChecked(dialog, choice.id)) {
      GameSetup.gameType = choice.type;
      GameSetup.eightBallRules = choice.rules;
    }
  // This mode comes with its own game, so it overrides the game button.
  if (GameSetup.playMode == kRefSharkSkinsPlay) GameSetup.gameType = kRefSharkSkins;
  // Empty, zero or unreadable text becomes 1, so a match has at least one game.
  GameSetup.race = static_cast<uint32_t>(std::max<int16_t>(1, DlgParseNumber(DlgGetText(dialog, kRaceEdit, 7))));
  // Other games leave the earlier points target in place.
  if (GameSetup.gameType == kRefStraightPool)
    GameSetup.pointsTarget =
        static_cast<uint32_t>(std::max<int16_t>(1, DlgParseNumber(DlgGetText(dialog, kPointsEdit, 7))));
  for (uint32_t choice = 0; choice < 3; ++choice)
    if (DlgIsChecked(dialog, kPresets[choice])) Prefs.tableChoice = choice;
  Prefs.tableSpeed = static_cast<uint32_t>(DlgTrackGetPos(dialog, kSliders[0]));
  Prefs.tableRailSpeed = static_cast<uint32_t>(DlgTrackGetPos(dialog, kSliders[1]));
  Prefs.tablePocketSize = static_cast<uint32_t>(DlgTrackGetPos(dialog, kSliders[2]));
  Prefs.tableCushionCut = static_cast<uint32_t>(DlgTrackGetPos(dialog, kSliders[3]));
  // Must follow the preset loop: a preset button can still be checked after a slider was moved,
  // and the custom value has to win.
  if (Customized) Prefs.tableChoice = 3;
  DlgEndRedraw(dialog, 1);
}

void Cancel(DlgWindow* dialog) {
  AppPostGameMessage(GM_TABLE_OPTIONS, 0, 0);
  DlgEndRedraw(dialog, 0);
}

}  // namespace

// Reading stops at the first other character, so "12a" gives 12 and "-5" gives 0. Capping after
// each digit keeps the next step inside 32 bits: "99999" goes from 9999 to 32767, and a further
// digit makes at most 327679 before the cap. For blank text i is npos, so the loop does not run.
int16_t DlgParseNumber(const std::string& text) {
  size_t i = text.find_first_not_of(' ');
  int32_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = std::min<int32_t>(value * 10 + (text[i] - '0'), std::numeric_limits<int16_t>::max());
  return static_cast<int16_t>(value);
}

intptr_t DlgGameSetupProc(DlgWindow* dialog, uint32_t message, uintptr_t w, intptr_t l) {
  if (message == WM_INITDIALOG) {
    Init(dialog);
    return 1;
  }
  // Acts once the user has finished a move, not on each step of it. Here l carries the slider's
  // id.
  if (message == WM_HSCROLL && w == TB_ENDTRACK) {
    for (int32_t id : kSliders)
      if (l == id) MarkCustomized(dialog, true);
    return 0;
  }
  if (message != WM_COMMAND) return 0;
  const int32_t id = DlgCommandId(w);
  const uint16_t code = DlgCommandCode(w);
  if (IsOfferedPlay(id)) {
    DlgEnable(dialog, IDOK, true);
    DlgEnable(dialog, kRaceEdit, true);
    DlgSetReadOnly(dialog, kRaceEdit, false);
  } else if (IsGameChoice(id)) {
    ShowPointsEdit(dialog, id == kStraightPool);
  } else if ((id == kRaceEdit || id == kPointsEdit) && code == EN_KILLFOCUS) {
    // Checked on leaving the field, not at each keystroke, so the user can clear it and type a new
    // number.
    if (DlgParseNumber(DlgGetText(dialog, id, 7)) <= 0) DlgSetText(dialog, id, "1");
  } else if (id == kPresets[0] || id == kPresets[1] || id == kPresets[2]) {
    // The preset ids run in sequence, so 1104 - 1103 = 1 selects the second preset. The sliders
    // match a preset again, which is why the mark is cleared.
    SetSliders(dialog, TablePresetSliders(id - kPresets[0]));
    MarkCustomized(dialog, false);
  } else if (id == IDOK) {
    Confirm(dialog);
  } else if (id == IDCANCEL) {
    Cancel(dialog);
  }
  return 0;
}
