/*
 * Plays the logon dialogs against a player database and checks who ends up in the player slot.
 * Dialog 181 picks the user, 182 takes a new name, 183 refuses a duplicate, and 184 confirms a
 * delete. A first logon runs 181 directly and stops the game when it is left without a user; the
 * second goes through DlgLogonSecondPlayer and can be cancelled without that. Stopping the game is
 * replaced by a counter.
 */
#include "dialog_fixture.h"

#include "app/prefs.h"
#include "players/player_fixture.h"
#include "ui/dlg_logon.h"

namespace {

constexpr int32_t kList = 1066, kNewUser = 1065, kDeleteUser = 1069, kQuit = 1091, kNameEdit = 1068;

class LogonTest : public PlayerDbTest {
 protected:
  // The database comes up before the dialogs, and TearDown takes them down in the reverse order.
  // The quit callback holds this fixture's address, so it is valid only during the test; the next
  // SetUp replaces it.
  void SetUp() override {
    PlayerDbTest::SetUp();
    dialogs.Start();
    Prefs.playerName.clear();
    quits = 0;
    DlgLogon.quit = [this] { ++quits; };
  }
  void TearDown() override {
    dialogs.Stop();
    PlayerDbTest::TearDown();
  }
  // Kind 0 marks a person. Computer players are left out, and the database order is kept, so the
  // result compares directly with the dialog's list.
  std::vector<std::string> Persons() {
    std::vector<std::string> names;
    for (const PlayerRecord& r : PlayerDbGet())
      if (r.kind == 0) names.push_back(r.name);
    return names;
  }
  DialogHarness dialogs;
  int quits = 0;
};

TEST_F(LogonTest, WithNoPlayersOnlyNewUserAndQuitWork) {
  DlgHostExpect(181, [](DlgWindow* d) {
    EXPECT_EQ(d->caption, "Set Primary User");
    EXPECT_EQ(DlgGetText(d, kQuit), "Quit");
    EXPECT_EQ(DlgListCount(d, kList), 0);
    EXPECT_FALSE(DlgIsEnabled(d, IDOK));
    EXPECT_FALSE(DlgIsEnabled(d, kDeleteUser));
    // A click on a disabled button must do nothing, so the dialog is still open for the Quit that
    // follows.
    DlgInputClick(d, IDOK);
    EXPECT_FALSE(d->ended);
    DlgInputClick(d, kQuit);
  });
  EXPECT_EQ(DlgRunModal(181, DlgLogonProc, 0), 0);
  EXPECT_EQ(quits, 1) << "quitting the first logon stops the game";
}

TEST_F(LogonTest, AnExistingPlayerIsPreselectedAndSet) {
  PlayerDbFindOrAdd("Ann", 0);
  PlayerDbFindOrAdd("Robot", 1);
  PlayerDbFindOrAdd("Bob", 0);
  // The stored name decides the selected row. Bob is the third record but row 1, because Robot is
  // no person and takes no row.
  Prefs.playerName = "Bob";
  DlgHostExpect(181, [](DlgWindow* d) {
    EXPECT_EQ(DlgItem(d, kList)->items, (std::vector<std::string>{"Ann", "Bob"})) << "persons, in database order";
    EXPECT_EQ(DlgListGetSel(d, kList), 1);
    EXPECT_TRUE(DlgIsEnabled(d, IDOK));
    // A double click selects and accepts in one step, so Ann is logged on although Bob was
    // selected at the start.
    DlgInputListClick(d, kList, 0, true);
  });
  EXPECT_EQ(DlgRunModal(181, DlgLogonProc, 0), 1);
  EXPECT_EQ(PlayerSlotName(0), "Ann");
  EXPECT_EQ(quits, 0);
}

TEST_F(LogonTest, ANewNameIsAddedSavedAndLoggedOnButAnExactDuplicateIsRefused) {
  PlayerDbFindOrAdd("Bob", 0);
  DlgHostExpect(181, [](DlgWindow* d) { DlgInputClick(d, kNewUser); });
  DlgHostExpect(182, [](DlgWindow* d) {
    EXPECT_EQ(d->focusId, kNameEdit);
    DlgInputClick(d, IDOK);  // nothing typed
    EXPECT_FALSE(d->ended);
    // A name of spaces alone is refused like an empty one, and without the message of dialog 183.
    DlgInputType(d, kNameEdit, "   ");
    DlgInputClick(d, IDOK);
    EXPECT_FALSE(d->ended);
    DlgInputType(d, kNameEdit, "Bob");
    DlgInputClick(d, IDOK);
  });
  DlgHostExpect(183, [](DlgWindow* d) { DlgInputEnter(d); });
  DlgHostExpect(182, [](DlgWindow* d) {
    EXPECT_FALSE(d->ended);
    // This differs from "Bob" in case, so it is no duplicate. The percent and number signs must be
    // stored as typed, and the name is cut after 20 characters, in the middle of "very".
    DlgInputType(d, kNameEdit, "bob %s ##x and a very long tail");
    DlgInputEnter(d);
  });
  EXPECT_EQ(DlgRunModal(181, DlgLogonProc, 0), 1);
  const std::string stored = "bob %s ##x and a ver";  // 20 characters
  EXPECT_EQ(Persons(), (std::vector<std::string>{"Bob", stored}));
  EXPECT_EQ(PlayerSlotName(0), stored);
  EXPECT_TRUE(std::filesystem::exists(file)) << "the new player is saved at once";
  // 182 took two turns but is listed once: the host records openings, not the return of input
  // after a message.
  EXPECT_EQ((std::vector<uint16_t>{181, 182, 183}), DlgHost.shown);
}

TEST_F(LogonTest, TheSecondLogonLeavesOutTheFirstPlayerUntilADeleteRefills) {
  PlayerSlotAssign("Ann", 0, 0);
  PlayerDbFindOrAdd("Bob", 0);
  PlayerDbFindOrAdd("Cy", 0);
  DlgHostExpect(181, [](DlgWindow* d) {
    EXPECT_EQ(d->caption, "Set Secondary User");
    EXPECT_EQ(DlgGetText(d, kQuit), "Cancel");
    EXPECT_EQ(DlgItem(d, kList)->items, (std::vector<std::string>{"Bob", "Cy"}));
    // A single click only selects, which is enough to enable Delete User.
    DlgInputListClick(d, kList, 0, false);
    DlgInputClick(d, kDeleteUser);
  });
  DlgHostExpect(184, [](DlgWindow* d) {
    EXPECT_EQ(DlgGetText(d, 1070), "Bob");
    DlgInputClick(d, IDOK);
  });
  DlgHostExpect(181, [](DlgWindow* d) {
    // Filling the list again after the delete brings in Ann, who holds slot 0, and leaves no row
    // selected, which is why OK is disabled.
    EXPECT_EQ(DlgItem(d, kList)->items, (std::vector<std::string>{"Ann", "Cy"}));
    EXPECT_FALSE(DlgIsEnabled(d, IDOK));
    DlgInputClick(d, kQuit);
  });
  EXPECT_EQ(DlgLogonSecondPlayer(), 0);
  EXPECT_EQ(quits, 0) << "cancelling the second logon does not stop the game";
  EXPECT_EQ(Persons(), (std::vector<std::string>{"Ann", "Cy"}));
}

TEST_F(LogonTest, DeletingTheLoggedOnPlayerLeavesItsSlotWithoutARecord) {
  PlayerSlotAssign("Ann", 0, 0);
  // The stored name selects Ann's row when the dialog opens, so Delete User works without a click
  // in the list.
  Prefs.playerName = "Ann";
  DlgHostExpect(181, [](DlgWindow* d) { DlgInputClick(d, kDeleteUser); });
  DlgHostExpect(184, [](DlgWindow* d) { DlgInputEscape(d); });
  DlgHostExpect(181, [](DlgWindow* d) {
    EXPECT_EQ(DlgListCount(d, kList), 1) << "a cancelled delete keeps the player";
    DlgInputClick(d, kDeleteUser);
  });
  DlgHostExpect(184, [](DlgWindow* d) { DlgInputClick(d, IDOK); });
  DlgHostExpect(181, [](DlgWindow* d) {
    EXPECT_EQ(DlgListCount(d, kList), 0);
    DlgInputEscape(d);
  });
  EXPECT_EQ(DlgRunModal(181, DlgLogonProc, 0), 0);
  // The slot keeps its id after the delete, and looking that id up finds nothing. Code that reads
  // a slot's record must expect this.
  EXPECT_FALSE(PlayerDbFindById(PlayerSlotId(0)).has_value());
  EXPECT_EQ(quits, 1);
}

TEST_F(LogonTest, TheKeyboardAloneWorksTheLogon) {
  DlgHostExpect(181, [](DlgWindow* d) {
    EXPECT_EQ(d->focusId, 1066) << "the dialog opens on its first control";
    // Set User and Delete User are disabled at first: Tab passes them.
    DlgInputTabKey(d, false);
    EXPECT_EQ(d->focusId, 1065);
    DlgInputTabKey(d, false);
    EXPECT_EQ(d->focusId, 1091);
    DlgInputTabKey(d, false);
    EXPECT_EQ(d->focusId, 1066) << "round again";
    DlgInputTabKey(d, true);
    EXPECT_EQ(d->focusId, 1091);
    DlgInputTabKey(d, false);
    // Nothing is selected yet, so the first step down lands on row 0 and the second on row 1. Five
    // more steps are held at row 1, the last of two.
    DlgInputArrow(d, 1);  // the first row
    DlgInputArrow(d, 1);
    EXPECT_EQ(DlgListGetSel(d, 1066), 1);
    DlgInputArrow(d, 5);
    EXPECT_EQ(DlgListGetSel(d, 1066), 1) << "the last row stays";
    EXPECT_TRUE(DlgIsEnabled(d, IDOK));
    // The selection has enabled Set User, so Tab now stops there instead of passing on to New
    // User.
    DlgInputTabKey(d, false);
    EXPECT_EQ(d->focusId, IDOK);
    DlgInputSpace(d);
  });
  // The players can be added after the script is queued, because its steps run only inside
  // DlgRunModal.
  PlayerDbFindOrAdd("Ann", 0);
  PlayerDbFindOrAdd("Bob", 0);
  EXPECT_EQ(DlgRunModal(181, DlgLogonProc, 0), 1);
  EXPECT_EQ(PlayerSlotName(0), "Bob");
}

}  // namespace
