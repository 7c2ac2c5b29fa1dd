/*
 * Checks the statistics dialogs with player records whose numbers show where they came from.
 * Dialog 189 chooses a player from one kind at a time and opens 185, which shows that player's
 * figures on nine tabs, one for each game type. Closing 185 returns to 189, so a script for 185 is
 * followed by another for 189. The chosen kind stays in the global DlgStats between openings,
 * which is why SetUp clears it.
 */
#include "dialog_fixture.h"

#include "app/prefs.h"
#include "players/player_fixture.h"
#include "referee/match_state.h"
#include "ui/dlg_stats.h"

namespace {

constexpr int32_t kList = 1086, kHuman = 1084, kComputer = 1085, kTab = 1200;

class StatsTest : public PlayerDbTest {
 protected:
  void SetUp() override {
    PlayerDbTest::SetUp();
    dialogs.Start();
    DlgStats = DlgStatsState{};
    Prefs.playerName = "Bob";
  }
  void TearDown() override {
    dialogs.Stop();
    PlayerDbTest::TearDown();
  }
  // Every block a value of its own, so that a page showing the wrong one shows.
  static void Distinct(PlayerRecord& r, int32_t base) {
    // Game types count from 1. For types 1 to 9 the steps of ten keep the groups apart: with base
    // 100, type 3 gets 103, 113, 123, 133 and 143.
    for (int type = 1; type <= kPlayerGameTypes; ++type) {
      PlayerGameStats& b = *PlayerRecordGameStats(r, type);
      // The 20, 7 and 5 are the same in every block and feed the ratios: 7 / 20 shows as 0.350 and
      // 7 / 5 as 1.4. They test the arithmetic, not the choice of block.
      b = {base + type, base + 10 + type, base + 20 + type, 20, 7, 0, 5, 0, 0, 0, base + 30 + type, base + 40 + type, 0};
    }
    r.rotationPoints = base + 51;
    r.straightPoints = base + 52;
    r.straightPointsPossible = base + 53;
    r.straightLongestRun = base + 54;
  }
  DialogHarness dialogs;
};

TEST_F(StatsTest, Ratios) {
  // The flag selects one decimal, padded on the left to four characters, instead of three
  // decimals. A zero divisor gives dashes, even for 0 / 0.
  EXPECT_EQ(DlgStatsRatio(7, 20, false), "0.350");
  EXPECT_EQ(DlgStatsRatio(9, 5, true), " 1.8");
  EXPECT_EQ(DlgStatsRatio(3, 0, false), "----");
  EXPECT_EQ(DlgStatsRatio(0, 0, true), "----");
}

TEST_F(StatsTest, EachPageShowsTheBlockOfItsGameType) {
  const int32_t bob = PlayerDbFindOrAdd("Bob", 0);
  PlayerDbEdit(bob, [](PlayerRecord& r) { Distinct(r, 100); });
  // The tabs are not in the order of the type numbers: tab 0 is nine-ball, type 3, and tab 1 is
  // eight-ball, type 2. Using the tab number as the type would show the wrong block.
  const RefGameType byTab[] = {kRefNineBall, kRefEightBall, kRefStraightPool, kRefRotation, kRefTenBall,
                               kRefSixBall, kRefThreeBall, kRefBankPool, kRefOnePocket};
  DlgHostExpect(189, [](DlgWindow* d) {
    EXPECT_TRUE(DlgIsChecked(d, kHuman));
    EXPECT_EQ(DlgListGetText(d, kList, DlgListGetSel(d, kList)), "Bob");
    DlgInputClick(d, IDOK);
  });
  DlgHostExpect(185, [&](DlgWindow* d) {
    EXPECT_EQ(d->caption, "Bob");
    for (int tab = 0; tab < 9; ++tab) {
      DlgInputTab(d, kTab, tab);
      DlgWindow* page = d->page.get();
      ASSERT_NE(page, nullptr);
      const int type = byTab[tab];
      EXPECT_EQ(DlgGetText(page, 1081), std::to_string(100 + type)) << "tab " << tab;
      EXPECT_EQ(DlgGetText(page, 1077), std::to_string(110 + type));
      EXPECT_EQ(DlgGetText(page, 1078), std::to_string(120 + type));
      EXPECT_EQ(DlgGetText(page, 1079), "0.350");
      EXPECT_EQ(DlgGetText(page, 1080), " 1.4");
    }
    // These figures appear on single pages. 133 and 143 are block values of type 3, and 132 is the
    // same field as 133 in the block of type 2. The straight pool and rotation figures, 151 to
    // 154, lie in the record itself, outside the blocks.
    DlgInputTab(d, kTab, 0);
    EXPECT_EQ(DlgGetText(d->page.get(), 1097), "133");
    EXPECT_EQ(DlgGetText(d->page.get(), 1098), "143");
    DlgInputTab(d, kTab, 1);
    EXPECT_EQ(DlgGetText(d->page.get(), 1082), "132");
    DlgInputTab(d, kTab, 2);
    EXPECT_EQ(DlgGetText(d->page.get(), 1100), "152");
    EXPECT_EQ(DlgGetText(d->page.get(), 1101), "153");
    EXPECT_EQ(DlgGetText(d->page.get(), 1102), "154");
    DlgInputTab(d, kTab, 3);
    EXPECT_EQ(DlgGetText(d->page.get(), 1099), "151");
    DlgInputEnter(d);
  });
  DlgHostExpect(189, [](DlgWindow* d) { DlgInputEscape(d); });
  EXPECT_EQ(DlgRunModal(189, DlgSelectPlayerProc, 0), 0);
}

TEST_F(StatsTest, NextAndPreviousPlayerWrapAroundTheList) {
  for (const char* name : {"Ann", "Bob", "Cy"}) PlayerDbFindOrAdd(name, 0);
  PlayerDbEdit(PlayerDbFindByName("Cy"), [](PlayerRecord& r) { Distinct(r, 300); });
  // Row 2 is Cy, the last of three, so a single step forward must already wrap.
  DlgHostExpect(189, [](DlgWindow* d) { DlgInputListClick(d, kList, 2, true); });
  DlgHostExpect(185, [](DlgWindow* d) {
    EXPECT_EQ(d->caption, "Cy");
    EXPECT_EQ(DlgGetText(d->page.get(), 1081), "303");
    DlgInputClick(d, kDlgFirstChoice);
    EXPECT_EQ(d->caption, "Ann") << "after the last comes the first";
    // Ann's record was never edited, so this is what a new record holds; Cy's 303 would mean the
    // page was not refilled.
    EXPECT_EQ(DlgGetText(d->page.get(), 1081), "1000");
    DlgInputClick(d, kDlgSecondChoice);
    EXPECT_EQ(d->caption, "Cy") << "before the first comes the last";
    DlgInputEnter(d);
  });
  DlgHostExpect(189, [](DlgWindow* d) { DlgInputEscape(d); });
  DlgRunModal(189, DlgSelectPlayerProc, 0);
}

TEST_F(StatsTest, TheListKindIsKeptBetweenOpenings) {
  PlayerDbFindOrAdd("Bob", 0);
  PlayerDbFindOrAdd("Robot", 1);
  DlgHostExpect(189, [](DlgWindow* d) {
    EXPECT_FALSE(DlgIsEnabled(d, 1094)) << "no remote player";
    DlgInputClick(d, kComputer);
    EXPECT_EQ(DlgItem(d, kList)->items, (std::vector<std::string>{"Robot"}));
    // The stored name is Bob, who is not among the computer players, so no row is selected and OK
    // stays disabled.
    EXPECT_FALSE(DlgIsEnabled(d, IDOK));
    DlgInputEscape(d);
  });
  DlgRunModal(189, DlgSelectPlayerProc, 0);
  // No SetUp runs between the two openings, so the computer list can come back only from the state
  // kept in DlgStats.
  DlgHostExpect(189, [](DlgWindow* d) {
    EXPECT_TRUE(DlgIsChecked(d, kComputer));
    EXPECT_FALSE(DlgIsEnabled(d, IDOK)) << "until a name is chosen";
    DlgInputListClick(d, kList, 0, false);
    EXPECT_TRUE(DlgIsEnabled(d, IDOK));
    // Changing the kind fills the list again and looks for the stored name once more, which
    // selects Bob without a click.
    DlgInputClick(d, kHuman);
    EXPECT_EQ(DlgListGetText(d, kList, DlgListGetSel(d, kList)), "Bob");
    DlgInputEscape(d);
  });
  DlgRunModal(189, DlgSelectPlayerProc, 0);
}

}  // namespace
