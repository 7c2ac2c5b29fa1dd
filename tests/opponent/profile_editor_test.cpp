// "CO Edit Tool" run through the headless dialog host on the current computer player's profile.
#include "ui/dlg_profile_editor.h"

#include "dialogs/dialog_fixture.h"
#include "opponent/execution_error.h"
#include "opponent/roster.h"
#include "players/player_fixture.h"
#include "referee/match_state.h"
#include "resources/dialog_templates.h"
#include "ui/dlg_catalogue.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {
class ProfileEditorTest : public PlayerDbTest {
 protected:
  void SetUp() override {
    PlayerDbTest::SetUp();
    dialogs.Start();
    RefMatch = RefereeMatch{};
    RefMatch.gameType = kRefNineBall;
    profile.name = "Vera";
    profile.skillCode = kCOSkillB;
    profile.aim = {-0.005, 0.005};
    profile.english = {-0.01, 0.03};  // lopsided: only an edit may make it even
    profile.butt = {0.0, 0.04};
    profile.velocity = 0.1234567891;
    profile.choke = 123456.5;  // wider than the twelve characters read back
    CORoster.current = &profile;
    COExecution.nerves = 0.25;
    PlayerSlotAssign("Vera", 1, 1);
    PlayerDbEdit(PlayerSlotId(1), [](PlayerRecord& r) { PlayerRecordGameStats(r, kRefNineBall)->rating = 1777; });
  }
  void TearDown() override {
    CORoster = CORosterState{};
    COExecution = COExecutionState{};
    DlgProfileEditor = DlgProfileEditorState{};
    RefMatch = RefereeMatch{};
    dialogs.Stop();
    PlayerSlotsReset();
    PlayerDbTest::TearDown();
  }
  DialogHarness dialogs;
  COProfile profile;
};

TEST_F(ProfileEditorTest, ItShowsTheProfileItsRatingAndTheLastComposure) {
  DlgHostExpect(kDlgProfileEditor, [](DlgWindow* d) {
    EXPECT_EQ(d->caption, "CO Edit Tool");
    EXPECT_EQ(DlgGetText(d, 1186), "Vera");
    EXPECT_EQ(DlgGetText(d, 1217), "B Player");
    EXPECT_EQ(DlgGetText(d, 1081), "1777");
    EXPECT_EQ(DlgGetText(d, 1218), "0.010000");
    EXPECT_EQ(DlgGetText(d, 1219), "0.040000");
    EXPECT_EQ(DlgGetText(d, 1222), "0.040000");  // the Butt range's low end was cleared: its width is hi
    EXPECT_EQ(DlgGetText(d, 1223), "0.123457");
    EXPECT_EQ(DlgGetText(d, 1227), "0.750000");
    EXPECT_EQ(DlgGetText(d, 1243), "123456.500000");
    EXPECT_EQ(DlgGetText(d, 1233), "0.000000");
    DlgInputClick(d, kDlgProfileContinue);
  });
  EXPECT_EQ(CODlgEditTool(), 0);
  EXPECT_FALSE(DlgProfileEditor.replayRequested);
  EXPECT_EQ(DlgHost.shown, std::vector<uint16_t>{kDlgProfileEditor});
}

TEST_F(ProfileEditorTest, ContinueWritesNothingBack) {
  const COProfile before = profile;
  DlgHostExpect(kDlgProfileEditor, [](DlgWindow* d) {
    DlgInputType(d, 1218, "5");
    DlgInputType(d, 1223, "9");
    DlgInputClick(d, kDlgProfileContinue);
  });
  EXPECT_EQ(CODlgEditTool(), 0);
  EXPECT_EQ(profile.aim.hi, before.aim.hi);
  EXPECT_EQ(profile.velocity, before.velocity);
}

// Replay writes back what was edited (a width as an even range, the Butt's from 0), and nothing else: a field
// left alone keeps its value to the last digit, a lopsided range its shape.
TEST_F(ProfileEditorTest, ReplayWritesBackOnlyTheEdits) {
  const COProfile before = profile;
  DlgHostExpect(kDlgProfileEditor, [](DlgWindow* d) {
    DlgInputType(d, 1218, "0.02");
    DlgInputType(d, 1222, "0.06");
    DlgInputType(d, 1236, "1.5");
    DlgInputClick(d, kDlgProfileReplay);
  });
  EXPECT_EQ(CODlgEditTool(), 1);
  EXPECT_TRUE(DlgProfileEditor.replayRequested);
  EXPECT_DOUBLE_EQ(profile.aim.lo, -0.01);
  EXPECT_DOUBLE_EQ(profile.aim.hi, 0.01);
  EXPECT_EQ(profile.butt.lo, 0.0);
  EXPECT_DOUBLE_EQ(profile.butt.hi, 0.06);
  EXPECT_EQ(profile.kick, 1.5);
  EXPECT_EQ(profile.english.lo, before.english.lo);
  EXPECT_EQ(profile.english.hi, before.english.hi);
  EXPECT_EQ(profile.velocity, before.velocity);
  EXPECT_EQ(profile.choke, before.choke);

  // Reopened, the widths read as they were written; a Replay without edits changes nothing at all.
  const COProfile edited = profile;
  DlgHostExpect(kDlgProfileEditor, [](DlgWindow* d) {
    EXPECT_EQ(DlgGetText(d, 1218), "0.020000");
    EXPECT_EQ(DlgGetText(d, 1222), "0.060000");
    DlgInputClick(d, kDlgProfileReplay);
  });
  EXPECT_EQ(CODlgEditTool(), 1);
  EXPECT_EQ(profile.aim.lo, edited.aim.lo);
  EXPECT_EQ(profile.butt.hi, edited.butt.hi);
  EXPECT_EQ(profile.velocity, before.velocity);
  EXPECT_EQ(profile.choke, before.choke);
}

// A value that is no number (or a negative width) keeps the dialog open with the focus on it; nothing is written.
TEST_F(ProfileEditorTest, ABadValueIsRefusedAndNothingWritten) {
  const COProfile before = profile;
  DlgHostExpect(kDlgProfileEditor, [](DlgWindow* d) {
    DlgInputType(d, 1236, "2.5");
    DlgInputType(d, 1223, "fast");
    DlgInputClick(d, kDlgProfileReplay);
    EXPECT_FALSE(d->ended);
    EXPECT_EQ(d->focusId, 1223);
    DlgInputType(d, 1223, "0.2");
    DlgInputType(d, 1218, "-1");
    DlgInputClick(d, kDlgProfileReplay);
    EXPECT_FALSE(d->ended);
    EXPECT_EQ(d->focusId, 1218);
  });
  DlgHostExpect(kDlgProfileEditor, [](DlgWindow* d) { DlgInputClick(d, kDlgProfileContinue); });
  EXPECT_EQ(CODlgEditTool(), 0);
  EXPECT_EQ(profile.kick, before.kick);
  EXPECT_EQ(profile.velocity, before.velocity);
  EXPECT_EQ(profile.aim.hi, before.aim.hi);
}

TEST_F(ProfileEditorTest, ItOpensAtTheTopLeftWithTheCursorInTheMiddle) {
  AppRect moved{-1, -1, -1, -1};
  int cursorX = -1, cursorY = -1;
  AppShell.host.dialogRect = [](DlgWindow*) { return AppRect{100, 50, 500, 350}; };
  AppShell.host.moveDialog = [&](DlgWindow*, const AppRect& r) { moved = r; };
  AppShell.host.setCursorPos = [&](int32_t x, int32_t y) {
    cursorX = x;
    cursorY = y;
  };
  DlgHostExpect(kDlgProfileEditor, [](DlgWindow* d) { DlgInputClick(d, kDlgProfileContinue); });
  CODlgEditTool();
  EXPECT_EQ(moved, (AppRect{0, 0, 400, 300}));
  EXPECT_EQ(cursorX, 200);
  EXPECT_EQ(cursorY, 150);
}

TEST_F(ProfileEditorTest, TheTemplateHoldsEveryControl) {
  const DlgTemplate* t = ResFindDialog(kDlgProfileEditor);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(DlgProcedureFor(kDlgProfileEditor), &CODlgEditToolProc);
  std::vector<int32_t> ids = {1186, 1217, 1081};
  for (int32_t id = 1218; id <= 1249; ++id) ids.push_back(id);
  for (int32_t id : ids) {
    const auto c = std::find_if(t->controls.begin(), t->controls.end(),
                                [&](const DlgControlTemplate& c) { return c.id == id; });
    ASSERT_NE(c, t->controls.end()) << id;
    const bool shownOnly = id == 1186 || id == 1217 || id == 1081 || id == 1227 || id == 1233 || id == 1247;
    if (id < 1248) {
      EXPECT_EQ(c->kind, shownOnly ? DlgKind::Static : DlgKind::Edit) << id;
    }
  }
  // Nothing to edit without a current computer player.
  CORoster.current = nullptr;
  EXPECT_EQ(CODlgEditTool(), -1);
}
}  // namespace
