/*
 * Runs the opponent dialog through a scripted host callback, against a four-name roster and a
 * player database that holds the ratings. The fixture points the global roster at its own
 * profiles. Each test checks rows and selection inside the callback, then the match's computer
 * player once DlgSelectOpponent returns.
 */
#include "ui/dlg_opponent.h"

#include "../dialogs/dialog_fixture.h"
#include "../players/player_fixture.h"
#include "opponent/roster.h"
#include "referee/match_state.h"
#include "ui/player_db.h"

namespace {

class OpponentTest : public PlayerDbTest {
 protected:
  void SetUp() override {
    PlayerDbTest::SetUp();
    dialogs.Start();
    for (const char* name : {"Ace", "Bea", "Cid", "Dot"}) {
      profiles.emplace_back();
      profiles.back().name = name;
    }
    // Taken only after the loop, because emplace_back may move the profiles. The roster keeps
    // pointing into this vector, so TearDown empties it before the vector is destroyed.
    CORoster.profiles = profiles.data();
    CORoster.count = static_cast<uint32_t>(profiles.size());
    keptComputers = RefMatch.computerPlayers;
  }
  void TearDown() override {
    CORoster = CORosterState{};
    RefMatch.computerPlayers = keptComputers;
    dialogs.Stop();
    PlayerDbTest::TearDown();
  }
  void Rate(const char* name, int32_t rating) {
    PlayerDbEdit(PlayerDbFindOrAdd(name, 1),
                 [&](PlayerRecord& r) { PlayerRecordGameStats(r, kRefNineBall)->rating = rating; });
  }
  std::vector<COProfile> profiles;
  std::array<uint16_t, 2> keptComputers{};
  DialogHarness dialogs;
};

}  // namespace

TEST_F(OpponentTest, ListedByRatingWithTiesInRosterOrderAndTheMatchsChoicePreselected) {
  Rate("Ace", 1200);
  Rate("Bea", 900);
  Rate("Cid", 1200);  // Dot is new: added with 1000
  // The match stores roster positions counted from 1: 3 is Cid, which sorts to row 3, and the
  // click on row 1 picks Dot, stored as 4.
  RefMatch.computerPlayers[0] = 3;
  DlgHostExpect(145, [](DlgWindow* d) {
    EXPECT_EQ(DlgItem(d, 1178)->items,
              (std::vector<std::string>{"Bea (900)", "Dot (1000)", "Ace (1200)", "Cid (1200)"}));
    EXPECT_EQ(DlgListGetSel(d, 1178), 3);
    DlgInputListClick(d, 1178, 1, true);
  });
  EXPECT_EQ(DlgSelectOpponent(kRefNineBall), 1);
  EXPECT_EQ(RefMatch.computerPlayers[0], 4);
  EXPECT_EQ(PlayerSlotName(1), "Dot");
}

TEST_F(OpponentTest, WithoutTheMatchsChoiceTheFirstRowAndCancelChangesNothing) {
  RefMatch.computerPlayers[0] = 0;
  DlgHostExpect(145, [](DlgWindow* d) {
    EXPECT_EQ(DlgListGetSel(d, 1178), 0);
    DlgInputEscape(d);
  });
  EXPECT_EQ(DlgSelectOpponent(kRefNineBall), 0);
  EXPECT_EQ(RefMatch.computerPlayers[0], 0);
}
