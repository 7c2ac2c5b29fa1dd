/*
 * Shows the current computer player's profile as numbers and writes changed ones back for a
 * replay. FieldOf ties each control id to one profile member, so filling and writing back run over
 * the same ids with the same mapping. Fill remembers the text it gave each field in
 * DlgProfileEditor.shown, and WriteBack parses only the fields whose text differs from it. A
 * replay is requested only if no field was refused; Continue drops the edits.
 */
#include "ui/dlg_profile_editor.h"

#include "app/shell.h"
#include "opponent/execution_error.h"
#include "opponent/roster.h"
#include "referee/match_state.h"
#include "ui/dlg_framework.h"
#include "ui/player_db.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

DlgProfileEditorState DlgProfileEditor;

namespace {
constexpr int32_t kName = 1186, kIdeas = 1217, kRating = 1081, kMental = 1227, kMake = 1233, kMakeNoMental = 1247;
constexpr int32_t kFirstEdit = 1218, kLastEdit = 1246;
constexpr size_t kReadChars = 12;

std::string Number(double v) {
  char text[64];
  // Six decimals are printed, so 0.5 reads 0.500000. Further digits are lost in the text, which is
  // why an unchanged field must not be parsed back into the profile.
  std::snprintf(text, sizeof text, "%7lf", v);
  return text;
}

const char* ClassText(uint32_t code) {
  // Tested from the highest class down and the first match wins, so a code that matches several
  // shows the highest.
  if (COHasClass(code, kCOSkillChampion)) return "Champion Player";
  if (COHasClass(code, kCOSkillA)) return "A Player";
  if (COHasClass(code, kCOSkillB)) return "B Player";
  if (COHasClass(code, kCOSkillC)) return "C Player";
  if (COHasClass(code, kCOSkillD)) return "D Player";
  return "Suck Player";
}

// What an edit field shows and how its value is written back.
struct Field {
  CORange* range = nullptr;  // shown as its width
  double* value = nullptr;
  bool raiseOnly = false;  // the Butt range: its low end is always 0 when the error model uses it
};

// The pointers lead into p itself, so a Field is good only as long as that profile. Ids 1227 and
// 1233 lie within the edit range but have no member here: they show computed or fixed values. For
// them both pointers are null, and callers must skip such a Field before Shown reads through
// value.
Field FieldOf(COProfile& p, int32_t id) {
  switch (id) {
    case 1218: return {&p.aim};
    case 1219: return {&p.english};
    case 1220: return {&p.draw};
    case 1221: return {&p.follow};
    case 1222: return {&p.butt, nullptr, true};
    case 1223: return {nullptr, &p.velocity};
    case 1224: return {nullptr, &p.shortWeight};
    case 1225: return {nullptr, &p.mediumWeight};
    case 1226: return {nullptr, &p.longWeight};
    case 1228: return {nullptr, &p.englishWeight};
    case 1229: return {nullptr, &p.drawWeight};
    case 1230: return {nullptr, &p.followWeight};
    case 1231: return {nullptr, &p.reverseEnglish};
    case 1232: return {nullptr, &p.highVelocity};
    case 1234: return {nullptr, &p.combo};
    case 1235: return {nullptr, &p.bank};
    case 1236: return {nullptr, &p.kick};
    case 1237: return {nullptr, &p.breakClusters};
    case 1238: return {nullptr, &p.downLine};
    case 1239: return {nullptr, &p.pathLength};
    case 1240: return {nullptr, &p.railHits};
    case 1241: return {nullptr, &p.cutAngle};
    case 1242: return {nullptr, &p.state};
    case 1243: return {nullptr, &p.choke};
    case 1244: return {nullptr, &p.distraction};
    case 1245: return {nullptr, &p.safety};
    case 1246: return {nullptr, &p.crunchCash};
    default: return {};
  }
}

std::string Shown(const Field& f) { return Number(f.range ? f.range->hi - f.range->lo : *f.value); }

std::optional<double> Parse(const std::string& text) {
  const char* start = text.c_str();
  char* end = nullptr;
  const double v = std::strtod(start, &end);
  while (end && *end == ' ') ++end;
  // strtod stops at the first character it cannot use, and only spaces may follow. "1.5 " is
  // accepted, while "1.5x", an empty text and "inf" are refused.
  if (end == start || (end && *end != '\0') || !std::isfinite(v)) return std::nullopt;
  return v;
}

int32_t Rating() {
  const auto record = PlayerDbFindById(PlayerSlotId(1));
  // The rating belongs to whoever is in slot 1 and to the match's game type; with no record or no
  // statistics it is 0.
  if (!record) return 0;
  PlayerRecord copy = *record;
  const PlayerGameStats* stats = PlayerRecordGameStats(copy, RefMatch.gameType);
  return stats ? stats->rating : 0;
}

void Fill(DlgWindow* dialog, COProfile& p) {
  DlgSetText(dialog, kName, p.name);
  DlgSetText(dialog, kIdeas, ClassText(p.skillCode));
  DlgSetText(dialog, kRating, std::to_string(Rating()));
  DlgSetText(dialog, kMental, Number(1.0 - COExecution.nerves));
  // Nothing in the game measures the make values.
  DlgSetText(dialog, kMake, Number(0.0));
  DlgSetText(dialog, kMakeNoMental, Number(0.0));
  for (int32_t id = kFirstEdit; id <= kLastEdit; ++id) {
    const Field f = FieldOf(p, id);
    if (!f.range && !f.value) continue;
    std::string& shown = DlgProfileEditor.shown[static_cast<size_t>(id - kFirstEdit)];
    shown = Shown(f);
    DlgSetText(dialog, id, shown);
  }
}

// Every changed field written back; false, with nothing written and the focus on it, when one is not a number.
bool WriteBack(DlgWindow* dialog, COProfile& p) {
  struct Edit {
    Field field;
    double v;
  };
  // Edits are held back until every field has been parsed, so a bad field late in the range cannot
  // leave earlier ones already changed.
  std::vector<Edit> edits;
  for (int32_t id = kFirstEdit; id <= kLastEdit; ++id) {
    const Field f = FieldOf(p, id);
    if (!f.range && !f.value) continue;
    const std::string text = DlgGetText(dialog, id, kReadChars);
    const std::string& shown = DlgProfileEditor.shown[static_cast<size_t>(id - kFirstEdit)];
    // The remembered text is cut to the length the field is read with. 123456.5 is shown as
    // 123456.500000, 13 characters, and would otherwise look changed every time.
    if (text == shown.substr(0, kReadChars)) continue;
    const std::optional<double> v = Parse(text);
    // A negative width is refused because it would put the low end above the high end: -2 would
    // give 1 to -1. Single values may be negative.
    if (!v || (f.range && *v < 0.0)) {
      DlgSetFocus(dialog, id);
      return false;
    }
    edits.push_back({f, *v});
  }
  for (const Edit& e : edits) {
    // A width of 3 becomes 0 to 3 for the Butt range and -1.5 to 1.5 for the others, so editing
    // the width also recentres a range that lay off centre.
    if (e.field.raiseOnly) {
      *e.field.range = {0.0, e.v};
    } else if (e.field.range) {
      *e.field.range = {-e.v / 2.0, e.v / 2.0};
    } else {
      *e.field.value = e.v;
    }
  }
  return true;
}
}  // namespace

void CODlgCenterAtOrigin(DlgWindow* dialog) {
  const AppRect r = AppShell.host.dialogRect(dialog);
  // With the corner at 0,0 the right and bottom edges equal the width and height. For a 400 by 300
  // dialog the cursor goes to 200,150.
  AppShell.host.moveDialog(dialog, {0, 0, r.Width(), r.Height()});
  AppShell.host.setCursorPos(r.Width() / 2, r.Height() / 2);
}

intptr_t CODlgEditTool() {
  if (!CORoster.current) return -1;
  return DlgRunModal(kDlgProfileEditor, CODlgEditToolProc, 0);
}

intptr_t CODlgEditToolProc(DlgWindow* dialog, uint32_t message, uintptr_t w, intptr_t) {
  // Read again at each message, so the current profile must stay the same while the dialog is
  // open; the remembered texts belong to the one it was filled from.
  COProfile* profile = CORoster.current;
  if (message == WM_INITDIALOG) {
    // Cleared at the start, so that a request from an earlier run does not survive a Continue.
    DlgProfileEditor.replayRequested = false;
    if (profile) Fill(dialog, *profile);
    CODlgCenterAtOrigin(dialog);
    return 1;
  }
  if (message != WM_COMMAND) return 0;
  const int32_t id = DlgCommandId(w);
  if (id == kDlgProfileContinue) {
    DlgEndRedraw(dialog, 0);
    return 1;
  }
  if (id == kDlgProfileReplay) {
    // A refused field keeps the dialog open with the typed text still in it, and no replay is
    // requested.
    if (profile && !WriteBack(dialog, *profile)) return 1;
    DlgProfileEditor.replayRequested = true;
    DlgEndRedraw(dialog, 1);
    return 1;
  }
  return 0;
}
