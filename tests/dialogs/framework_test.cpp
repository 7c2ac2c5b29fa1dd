/*
 * Tests what the dialogs have in common: how a modal run ends and what it returns, text fields,
 * tab pages, radio groups, the menu bar, and the lookup of templates and procedures. Handlers are
 * queued with DlgHostExpect before DlgRunModal or AppAskDialog starts, and then act as the user
 * while the real or a small local procedure answers. Shell callbacks are replaced where a test
 * needs to see or steer a request.
 */
#include "dialog_fixture.h"

#include "support/temp_dir.h"
#include "ui/dlg_catalogue.h"
#include "ui/dlg_logon.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using FrameworkTest = DialogTest;

TEST_F(FrameworkTest, AcknowledgeEndsWithTheButtonPressedAndIgnoresOthers) {
  struct Case {
    uint16_t templateId;
    int32_t button;
    intptr_t result;
  };
  // Dialog 149 turns its buttons into 1 and 0, while 157 returns the id of the button itself, so
  // its caller can tell the two choices apart.
  for (const Case& c : {Case{149, IDOK, 1}, Case{149, IDCANCEL, 0}, Case{157, kDlgFirstChoice, kDlgFirstChoice},
                        Case{157, kDlgSecondChoice, kDlgSecondChoice}}) {
    DlgHostInstall();
    // No button has id 4242. The command must leave the dialog open, which is why a second handler
    // for the same template still finds it running.
    DlgHostExpect(c.templateId, [](DlgWindow* d) { DlgSend(d, WM_COMMAND, DlgCommand(4242, BN_CLICKED), 0); });
    DlgHostExpect(c.templateId, [&](DlgWindow* d) {
      EXPECT_FALSE(d->ended);  // the unknown command was ignored
      DlgInputClick(d, c.button);
    });
    // The count keeps growing over the cases, so each one compares with its own starting value.
    const int before = harness.redraws;
    EXPECT_EQ(DlgRunModal(c.templateId, DlgAcknowledgeProc, 0), c.result) << c.templateId << " " << c.button;
    EXPECT_EQ(harness.redraws, before + 1) << "the game view is repainted as the dialog closes";
  }
}

TEST_F(FrameworkTest, EscapeOnATwoChoiceDialogIsNeitherChoice) {
  // Escape gives 0 and not a button id, so a caller of a two-choice dialog has to handle a third
  // outcome.
  DlgHostExpect(157, [](DlgWindow* d) { DlgInputEscape(d); });
  EXPECT_EQ(DlgRunModal(157, DlgAcknowledgeProc, 0), 0);
}

TEST_F(FrameworkTest, AcknowledgeFillsTheTextFieldOnlyWhenGivenText) {
  // The percent and hash signs would come out changed if the path were ever used as a format
  // string.
  const std::string path = "/data/scenes/100% ##odd.scn";
  DlgHostExpect(313, [&](DlgWindow* d) {
    EXPECT_EQ(DlgGetText(d, kDlgTextField), path);
    DlgInputEnter(d);
  });
  // The text travels as a bare pointer in the dialog parameter, so the string has to live until
  // the modal run returns; path does, as the call blocks.
  EXPECT_EQ(AppAskDialogParam(313, reinterpret_cast<intptr_t>(path.c_str())), 1);
  DlgHostExpect(313, [](DlgWindow* d) {
    EXPECT_EQ(DlgGetText(d, kDlgTextField), "");
    DlgInputEnter(d);
  });
  EXPECT_EQ(AppAskDialog(313), 1);
}

TEST_F(FrameworkTest, DialogsAreCentredOnTheMainWindow) {
  AppShell.host.mainWindowRect = [] { return AppRect{100, 50, 900, 650}; };
  AppShell.host.screenRect = [] { return AppRect{0, 0, 1920, 1080}; };
  DlgHostExpect(183, [](DlgWindow* d) {
    EXPECT_EQ(d->rect.x + d->rect.w / 2, 400);
    EXPECT_EQ(d->rect.y + d->rect.h / 2, 300);
    DlgInputEnter(d);
  });
  EXPECT_EQ(DlgRunModal(183, DlgOkProc, 0), 1);
}

TEST_F(FrameworkTest, AMissingTemplateOrNoLoopCannotBeShown) {
  // Failure is -1, which cannot be taken for the 0 of a cancel. Template 9999 does not exist; 183
  // does, but without a pump there is nothing to run its messages.
  EXPECT_EQ(DlgRunModal(9999, DlgOkProc, 0), -1);
  DlgRuntime.pump = nullptr;
  EXPECT_EQ(DlgRunModal(183, DlgOkProc, 0), -1);
}

// A tabbed dialog over pages that log what they receive.
std::vector<std::string> PageLog;

intptr_t LoggingPage(DlgWindow* page, uint32_t message, uintptr_t, intptr_t) {
  if (message == WM_INITDIALOG) PageLog.push_back("init " + page->t->caption);
  if (message == WM_DESTROY) PageLog.push_back("destroy " + page->t->caption);
  return 0;
}

// Shows the calls a tabbed dialog owes the framework: build the pages on WM_INITDIALOG, switch on
// TCN_SELCHANGE from its own tab control, and free them on WM_DESTROY.
intptr_t TabbedProc(DlgWindow* dialog, uint32_t message, uintptr_t w, intptr_t l) {
  if (message == WM_INITDIALOG)
    DlgTabBuild(dialog, 1200, {{58141, 293, LoggingPage}, {58142, 295, LoggingPage}}, 0, DlgTabButtons::OkCentred);
  if (message == WM_NOTIFY && l == TCN_SELCHANGE && w == 1200) DlgTabSelectPage(dialog);
  if (message == WM_COMMAND && DlgCommandId(w) == IDOK) DlgEndRedraw(dialog, 1);
  if (message == WM_DESTROY) DlgTabFree(dialog);
  return 0;
}

TEST_F(FrameworkTest, SwitchingTabsDestroysTheOldPageBeforeTheNewOneStarts) {
  // The log is a global, so entries from an earlier run in the same process would spoil the exact
  // comparison at the end.
  PageLog.clear();
  DlgHostExpect(294, [](DlgWindow* d) {
    EXPECT_EQ(DlgItem(d, 1200)->items, (std::vector<std::string>{"Graphics", "Sound"}));
    DlgInputTab(d, 1200, 1);
    ASSERT_TRUE(d->page);
    EXPECT_EQ(d->page->t->id, 295);
    // The page sits inside the tab area, above the button row.
    const DlgRect tab = DlgItem(d, 1200)->rect, ok = DlgItem(d, IDOK)->rect;
    EXPECT_GE(d->page->rect.y, tab.y);
    EXPECT_LE(d->page->rect.y + d->page->rect.h, ok.y);
    DlgInputEnter(d);
  });
  EXPECT_EQ(DlgRunModal(294, TabbedProc, 0), 1);
  // Graphics is gone before Sound starts, so two pages never live at once, and the last entry
  // comes from the dialog itself closing.
  EXPECT_EQ(PageLog, (std::vector<std::string>{"init Graphics", "destroy Graphics", "init Sound", "destroy Sound"}));
}

TEST_F(FrameworkTest, MenuBarUpdateEnablesThreeMenusAndVideosWhereTheMoviesAre) {
  std::vector<std::pair<int32_t, bool>> changes;
  AppShell.host.enableMenuBarItem = [&](int32_t position, bool enable) { changes.emplace_back(position, enable); };
  TempDir dir;
  // The missing case has to go first, since both passes share the folder and the file stays once
  // written. An empty file will do: only its presence counts.
  for (bool found : {false, true}) {
    if (found) {
      std::filesystem::create_directories(dir.path / "zd2d");
      std::ofstream(dir.path / "zd2d" / "plbreaks.rvf") << "";
    }
    AppFindVideoCDIn({dir.path});
    // Cleared after the search, so that only the calls made by DlgUpdateMenuBar are compared. The
    // search must come first, as its result decides item 3.
    changes.clear();
    DlgUpdateMenuBar();
    EXPECT_EQ(changes, (std::vector<std::pair<int32_t, bool>>{{0, true}, {1, true}, {2, true}, {3, found}}));
  }
}

TEST_F(FrameworkTest, RadioGroupsAndInputToDisabledControls) {
  DlgHostExpect(154, [](DlgWindow* d) {
    DlgEnable(d, 1104, true);
    DlgInputClick(d, 1103);
    DlgInputClick(d, 1104);
    EXPECT_FALSE(DlgIsChecked(d, 1103));
    EXPECT_TRUE(DlgIsChecked(d, 1104));
    DlgEnable(d, 1105, false);
    DlgInputClick(d, 1105);
    EXPECT_FALSE(DlgIsChecked(d, 1105));
    EXPECT_TRUE(DlgIsChecked(d, 1104)) << "a disabled radio ignores the click";
    DlgEnd(d, 7);
  });
  // The procedure handles nothing, so the radio behaviour seen here is the framework's own and the
  // 7 comes straight from DlgEnd.
  EXPECT_EQ(DlgRunModal(154, [](DlgWindow*, uint32_t, uintptr_t, intptr_t) -> intptr_t { return 0; }, 0), 7);
}

TEST_F(FrameworkTest, EveryDialogTheGameOpensHasATemplateAndItsProcedure) {
  // Each id is only looked up, not opened. The procedure table is then checked for four of them.
  for (uint16_t id : {148, 149, 150, 151, 152, 153, 154, 156, 157, 159, 161, 167, 178, 179, 180, 181, 182, 183, 184,
                      185, 189, 202, 212, 213, 214, 215, 216, 292, 294, 308, 309, 310, 313, 324, 325, 326, 327, 328,
                      363, 364, 365, 366, 367, 368, 369, 370})
    EXPECT_NE(ResFindDialog(id), nullptr) << id;
  EXPECT_EQ(DlgProcedureFor(181), &DlgLogonProc);
  EXPECT_EQ(DlgProcedureFor(213), &DlgDecisionProc);
  EXPECT_EQ(DlgProcedureFor(326), &DlgOkProc);
  EXPECT_EQ(DlgProcedureFor(149), &DlgAcknowledgeProc);
}

}  // namespace
