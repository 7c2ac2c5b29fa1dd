/*
 * Checks the player database in memory and the two player slots that refer to it by id. Players
 * are found or added by exact name, and ids are handed out upward from 0 and not given again after
 * a deletion. A slot keeps its id and shown name even when the player is gone, so lookups through
 * it must cope with a missing record. The last test runs the database from two threads at once.
 */
#include "player_fixture.h"

#include <atomic>
#include <thread>

TEST_F(PlayerDbTest, AddedPlayersGetTheNextIdAndANewRecord) {
  EXPECT_EQ(PlayerDbFindOrAdd("Ann", 0), 0);
  EXPECT_EQ(PlayerDbFindOrAdd("ann", 1), 1);  // letter case makes another player
  EXPECT_EQ(PlayerDbFindOrAdd("Ann", 1), 0);  // found, not added again
  EXPECT_EQ(PlayerDbFindByName("ANN"), -1);

  PlayerRecord expected;
  expected.name = "ann";
  expected.kind = 1;
  expected.id = 1;
  // A new record starts with rating 1000 in every game block; all other words keep their defaults.
  for (PlayerGameStats& block : expected.games) block.rating = 1000;
  EXPECT_EQ(PlayerDbFindById(1), expected);
  EXPECT_EQ(PlayerDbGet().size(), 2u);
}

TEST_F(PlayerDbTest, NamesTheFileCannotHoldAreRefused) {
  EXPECT_EQ(PlayerDbFindOrAdd(std::string(128, 'x'), 0), -1);
  // The length 3 is passed because the plain constructor would stop at the zero byte. The file
  // ends each name with a zero, so this name would read back as two.
  EXPECT_EQ(PlayerDbFindOrAdd(std::string("A\0B", 3), 0), -1);
  EXPECT_TRUE(PlayerDbGet().empty());
  // 127 bytes is the longest name taken, and the id 0 shows that the refused names used none up.
  EXPECT_EQ(PlayerDbFindOrAdd(std::string(127, 'x'), 0), 0);
}

TEST_F(PlayerDbTest, DeletingKeepsIdsAndLeavesTheSlotWithoutARecord) {
  PlayerSlotAssign("Ann", 0, 0);
  PlayerSlotAssign("Bob", 1, 0);
  EXPECT_EQ(PlayerDbDelete(7), 0);
  EXPECT_EQ(PlayerDbDelete(0), 1);
  EXPECT_EQ(PlayerDbGet().size(), 1u);
  EXPECT_EQ(PlayerDbFindById(0), std::nullopt);
  EXPECT_EQ(PlayerDbFindById(1)->name, "Bob");
  // Slot 0 names a player who is gone; its shown name stays, and a new player never takes the old id.
  EXPECT_EQ(PlayerSlotId(0), 0);
  EXPECT_EQ(PlayerSlotName(0), "Ann");
  // The edit must return false without calling the function, as there is no record to pass it.
  EXPECT_FALSE(PlayerDbEdit(PlayerSlotId(0), [](PlayerRecord&) { FAIL(); }));
  // Ids 0 and 1 have been given out, so the new Ann gets 2 although only one record is left.
  EXPECT_EQ(PlayerDbFindOrAdd("Ann", 0), 2);
}

TEST_F(PlayerDbTest, SlotsNameTheirPlayers) {
  PlayerSlotAssign("Ann", 0, 0);
  PlayerSlotAssign("HAL", 1, 1);
  EXPECT_EQ(PlayerSlotId(0), 0);
  EXPECT_EQ(PlayerSlotId(1), 1);
  EXPECT_EQ(PlayerSlotName(1), "HAL");
  EXPECT_EQ(PlayerDbFindById(1)->kind, 1);
  PlayerSlotClear(1);
  EXPECT_EQ(PlayerSlotId(1), -1);
  PlayerSlotsReset();
  EXPECT_EQ(PlayerSlotId(0), -1);
  PlayerSlotAssign("Eve", 2, 0);  // no such slot: nothing happens
  EXPECT_EQ(PlayerDbFindByName("Eve"), -1);
  EXPECT_EQ(PlayerSlotId(2), -1);
}

TEST_F(PlayerDbTest, TheDemonstrationPutsTwoComputerPlayersIntoTheSlots) {
  PlayerDbFindOrAdd("Deep Cue", 1);
  EXPECT_TRUE(PlayerSlotsSetComputers("Deep Cue", "Rack Bot"));
  EXPECT_EQ(PlayerSlotId(0), 0) << "a known computer player is found";
  EXPECT_EQ(PlayerSlotName(1), "Rack Bot");
  EXPECT_EQ(PlayerDbFindById(PlayerSlotId(1))->kind, 1);
  // The first name is good and the second too long, so the pair has to be refused as a whole.
  EXPECT_FALSE(PlayerSlotsSetComputers("Deep Cue", std::string(200, 'x')));
  EXPECT_EQ(PlayerSlotName(1), "Rack Bot") << "a refused pair leaves the slots";
}

// The logon dialogs add and delete players on the UI thread while the game thread records statistics.
TEST_F(PlayerDbTest, RecordsStaySoundWhileAnotherThreadAddsAndDeletes) {
  PlayerStats.playMode = 1;
  PlayerSlotAssign("Ann", 0, 0);
  std::atomic<bool> done{false};
  std::thread ui([&] {
    for (int i = 0; i < 500; ++i) {
      const int32_t id = PlayerDbFindOrAdd("Guest " + std::to_string(i), 0);
      // Odd rounds delete the guest just added, so records come and go while shots are counted.
      if (i % 2) PlayerDbDelete(id);
    }
    done = true;
  });
  int shots = 0;
  // Runs for as long as the other thread does, and for at least 100 shots if that one finishes
  // early.
  while (!done || shots < 100) {
    PlayerStatAddShot(0, 3);
    ++shots;
  }
  ui.join();
  EXPECT_EQ(PlayerDbFindById(0)->games[2].shots, shots);
  // Half of the 500 guests remain, and Ann: 250 + 1 = 251.
  EXPECT_EQ(PlayerDbGet().size(), 251u);
}
