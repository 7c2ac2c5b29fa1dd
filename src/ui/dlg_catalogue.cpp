/*
 * Picks the procedure that runs a dialog from its template number, with one stateless switch.
 * Several templates can share a procedure, which then runs them alike, while others have one to
 * themselves. A new template needs a case here only when acknowledging a message is not enough for
 * it.
 */
#include "ui/dlg_catalogue.h"

#include "ui/dlg_call_shot.h"
#include "ui/dlg_framework.h"
#include "ui/dlg_game_setup.h"
#include "ui/dlg_keymap.h"
#include "ui/dlg_logon.h"
#include "ui/dlg_opponent.h"
#include "ui/dlg_prefs.h"
#include "ui/dlg_profile_editor.h"
#include "ui/dlg_small.h"
#include "ui/dlg_stats.h"

DlgProcedure DlgProcedureFor(uint16_t templateId) {
  switch (templateId) {
    case 153: case 213: case 216: case 327: case 364: case 366: return DlgDecisionProc;
    case 183: case 214: case 326: case 368: return DlgOkProc;
    case 181: return DlgLogonProc;
    case 182: return DlgNewUserProc;
    case 184: return DlgDeleteUserProc;
    case 154: return DlgGameSetupProc;
    case 294: return DlgGamePrefsProc;
    case 189: return DlgSelectPlayerProc;
    case 185: return DlgUserInfoProc;
    case 178: return DlgRemapperProc;
    case 179: return DlgModifyKeyMapProc;
    case 180: return DlgKeyMapErrorProc;
    case 202: case 212: case 215: case 292: case 365: return DlgCallShotProc;
    case 103: return DlgAboutProc;
    case 145: return DlgSelectOpponentProc;
    case 131: return DlgSpotPocketBallsProc;
    case 160: return DlgVideoStatsProc;
    case 163: return DlgCDAudioProc;
    case kDlgProfileEditor: return CODlgEditToolProc;
    // An unlisted number gets a procedure too, so callers need no null check.
    default: return DlgAcknowledgeProc;
  }
}
