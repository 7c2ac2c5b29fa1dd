/*
 * Checks the statistics file from its bytes up to the rules for loading and saving it. The file is
 * a header of three words (version, player count, column count) followed by columns: names under
 * id 0, and one value per player under each other id. The first tests compare encoded bytes and
 * read them back, with columns out of order or of other widths. The rest go through the database:
 * a missing file is a quiet start, a damaged one is moved aside and reported, and a failed save
 * leaves the old file in place.
 */
#include "player_fixture.h"

#include "platform/durable_file.h"
#include "platform/headless/fake_time.h"

#include <algorithm>
#include <functional>

namespace {

// Gives every stored word of a record its own value, so that a swapped or missing column shows.
PlayerRecord DistinctRecord(const std::string& name, int player) {
  // A record has 5 + 9 * 13 = 122 stored words, fewer than 1000, so no two players share a value.
  // Player 0 gets 1 to 5 and then -6 to -122; player 1 starts at 1001.
  int32_t next = player * 1000;
  PlayerRecord record;
  record.name = name;
  record.id = player;
  for (int32_t* word : {&record.kind, &record.rotationPoints, &record.straightPoints,
                        &record.straightPointsPossible, &record.straightLongestRun})
    *word = ++next;
  for (PlayerGameStats& b : record.games)
    for (int32_t* word : {&b.rating, &b.played, &b.won, &b.shots, &b.ballsMade, &b.fouls, &b.innings, &b.kept7,
                          &b.kept8, &b.kept9, &b.gameBallShots, &b.gameBallsMade, &b.kept12})
      *word = -(++next);  // negative values check that no sign is lost
  return record;
}

// Reads four bytes, lowest first, whatever the byte order of the machine. The upper bytes are
// widened before the shift, because a uint8_t would be promoted to a signed int. The caller must
// make sure that offset + 3 is inside the vector.
uint32_t WordAt(const std::vector<uint8_t>& bytes, size_t offset) {
  return bytes[offset] | uint32_t{bytes[offset + 1]} << 8 | uint32_t{bytes[offset + 2]} << 16 |
         uint32_t{bytes[offset + 3]} << 24;
}

}  // namespace

TEST_F(PlayerDbTest, AnnAndBobMakeTheExactTwoPlayerFile) {
  PlayerDbFindOrAdd("Ann", 0);
  PlayerDbFindOrAdd("Bob", 0);
  ASSERT_TRUE(PlayerDbSave());

  // New records: rating 1000 in the first column of each game type's block, everything else 0.
  const std::vector<uint32_t> ratingColumns = {29, 1, 11, 21, 52, 62, 72, 82, 92};
  FileBytes expected;
  // Version 1, two players, 123 columns: the 122 value columns and the name column, which has id 0
  // and the width 0xFFFFFFFF because names vary in length.
  expected.U32(1).U32(2).U32(123).U32(0).U32(0xFFFFFFFF).Name("Ann").Name("Bob");
  for (uint32_t id = 1; id <= 122; ++id) {
    const bool rating = std::find(ratingColumns.begin(), ratingColumns.end(), id) != ratingColumns.end();
    // Each value column is its id, the width 4 and one word for each of the two players.
    expected.U32(id).U32(4).U32(rating ? 1000 : 0).U32(rating ? 1000 : 0);
  }
  const std::vector<uint8_t> written = ReadBytes(file);
  // 12 bytes of header, 8 of name column header, 8 of names and 122 * 16 = 1952 of values make
  // 1980.
  EXPECT_EQ(written.size(), 1980u);
  EXPECT_EQ(written, expected.bytes);
}

TEST_F(PlayerDbTest, EachColumnHoldsItsRecordWord) {
  // The function returns a reference, so the loop can set the word that the column is meant to
  // hold.
  struct Case {
    uint32_t column;
    std::function<int32_t&(PlayerRecord&)> word;
  };
  const std::vector<Case> cases = {
      {51, [](PlayerRecord& r) -> int32_t& { return r.kind; }},
      {28, [](PlayerRecord& r) -> int32_t& { return r.rotationPoints; }},
      {36, [](PlayerRecord& r) -> int32_t& { return r.straightPoints; }},
      {37, [](PlayerRecord& r) -> int32_t& { return r.straightPointsPossible; }},
      {38, [](PlayerRecord& r) -> int32_t& { return r.straightLongestRun; }},
      {29, [](PlayerRecord& r) -> int32_t& { return r.games[0].rating; }},
      {35, [](PlayerRecord& r) -> int32_t& { return r.games[0].shots; }},
      {121, [](PlayerRecord& r) -> int32_t& { return r.games[0].gameBallShots; }},
      {1, [](PlayerRecord& r) -> int32_t& { return r.games[1].rating; }},
      {4, [](PlayerRecord& r) -> int32_t& { return r.games[1].innings; }},
      {8, [](PlayerRecord& r) -> int32_t& { return r.games[1].kept12; }},
      {39, [](PlayerRecord& r) -> int32_t& { return r.games[2].kept7; }},
      {117, [](PlayerRecord& r) -> int32_t& { return r.games[3].kept12; }},
      {102, [](PlayerRecord& r) -> int32_t& { return r.games[4].kept7; }},
      {66, [](PlayerRecord& r) -> int32_t& { return r.games[5].fouls; }},
      {81, [](PlayerRecord& r) -> int32_t& { return r.games[6].gameBallsMade; }},
      {87, [](PlayerRecord& r) -> int32_t& { return r.games[7].ballsMade; }},
      {99, [](PlayerRecord& r) -> int32_t& { return r.games[8].kept12; }},
      {116, [](PlayerRecord& r) -> int32_t& { return r.games[8].kept9; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    std::vector<PlayerRecord> records(2);
    records[0].name = "A";
    records[1].name = "B";
    // Only the second player's word is set, and its four bytes all differ, so a wrong row or byte
    // order shows.
    c.word(records[1]) = 0x12345678;
    const std::vector<uint8_t> bytes = PlayerFileEncode(records);
    // Header, the name column "A\0B\0", then 122 columns of (id, width, two words).
    const size_t column = 12 + 8 + 4 + (c.column - 1) * 16;
    // Column 51, for example, starts at 24 + 50 * 16 = 824, with its id, its width, then the words
    // of A and B.
    EXPECT_EQ(WordAt(bytes, column), c.column);
    EXPECT_EQ(WordAt(bytes, column + 4), 4u);
    EXPECT_EQ(WordAt(bytes, column + 8), 0u);
    EXPECT_EQ(WordAt(bytes, column + 12), 0x12345678u);
  }
}

TEST_F(PlayerDbTest, EveryWordAndNameSurvivesAWriteAndARead) {
  // Names are plain bytes: percent signs, UTF-8, bytes that are not valid UTF-8, an empty name,
  // the longest allowed one and a pair that differs only in case must all come back unchanged.
  const std::vector<std::string> names = {
      "Ann", "Mary Lou Smith", "100% %s%n", "Zo\xc3\xab", "\xff\x80\x01", "", std::string(127, 'x'), "ann"};
  // Only the count of 300 reaches all the special names; 0 checks that a file without players
  // still reads as a good one.
  for (size_t count : {size_t{0}, size_t{1}, size_t{2}, size_t{300}}) {
    SCOPED_TRACE(count);
    std::vector<PlayerRecord> records;
    for (size_t i = 0; i < count; ++i) {
      const std::string name = i < names.size() ? names[i] : "Player " + std::to_string(i);
      records.push_back(DistinctRecord(name, static_cast<int>(i)));
    }
    ASSERT_TRUE(PlayerFileWrite(records, file));
    EXPECT_EQ(std::filesystem::file_size(file), PlayerFileEncode(records).size());
    std::vector<PlayerRecord> read;
    std::string problem;
    ASSERT_EQ(PlayerFileRead(file, read, problem), PlayerFileReadResult::kRead) << problem;
    EXPECT_EQ(read, records);
  }
}

TEST_F(PlayerDbTest, ReaderTakesColumnsInAnyOrderAndWidth) {
  FileBytes data;
  // The 6 counts all columns below, including the two that are passed over, but not the bytes
  // after the last one.
  data.U32(7).U32(2).U32(6);                      // another version word: ignored
  // The kinds come before the names, so the reader has to take the number of rows from the header.
  data.U32(51).U32(2).Raw({0xFF, 0xFF, 1, 0});    // kind, width 2, sign-extended: -1 and 1
  data.U32(200).U32(4).U32(5).U32(6);             // an id nobody knows: passed over
  data.U32(0).U32(0xFFFFFFFF).Name("Ann").Name("Bob");
  data.U32(28).U32(1).Raw({0x80, 0x7F});          // rotation points, width 1: -128 and 127
  // Two players at width 8 take 16 bytes, the four words here; the reader must skip exactly these
  // to find the next column.
  data.U32(36).U32(8).U32(1).U32(2).U32(3).U32(4);  // straight points, width 8: passed over
  data.U32(1).U32(4).U32(1500).U32(0xFFFFFFFE);   // 8-ball ratings
  data.U32(0).U32(0).U32(0);                      // bytes after the last column
  WriteBytes(file, data.bytes);
  // Columns that are absent keep their words 0.
  std::vector<PlayerRecord> read;
  std::string problem;
  ASSERT_EQ(PlayerFileRead(file, read, problem), PlayerFileReadResult::kRead) << problem;
  ASSERT_EQ(read.size(), 2u);
  // The expected records are built by hand, not by adding players: an absent rating column leaves
  // 0, not the 1000 of a new player.
  PlayerRecord ann, bob;
  ann.name = "Ann";
  ann.id = 0;
  ann.kind = -1;
  ann.rotationPoints = -128;
  ann.games[1].rating = 1500;
  bob.name = "Bob";
  bob.id = 1;
  bob.kind = 1;
  bob.rotationPoints = 127;
  bob.games[1].rating = -2;
  EXPECT_EQ(read[0], ann);
  EXPECT_EQ(read[1], bob);
}

TEST_F(PlayerDbTest, LoadNumbersPlayersInFileOrder) {
  // The ids 40 and 17 are not stored in the file, so loading gives out 0 and 1 by position.
  std::vector<PlayerRecord> records = {DistinctRecord("Cy", 40), DistinctRecord("Di", 17)};
  ASSERT_TRUE(PlayerFileWrite(records, file));
  ASSERT_EQ(PlayerDbLoad(), 1);
  EXPECT_EQ(PlayerDbFindByName("Cy"), 0);
  EXPECT_EQ(PlayerDbFindByName("Di"), 1);
  EXPECT_EQ(PlayerDbFindOrAdd("Ed", 0), 2);
  EXPECT_EQ(PlayerDbTakeLoadMessage(), "");
}

TEST_F(PlayerDbTest, MissingFileStartsEmptyQuietlyAndIsCreatedByTheFirstSave) {
  EXPECT_EQ(PlayerDbLoad(), 0);
  EXPECT_TRUE(PlayerDbGet().empty());
  // No message: a first start without a file is nothing to tell the player about.
  EXPECT_EQ(PlayerDbTakeLoadMessage(), "");
  PlayerDbFindOrAdd("Ann", 0);
  ASSERT_TRUE(PlayerDbSave());
  ASSERT_EQ(PlayerDbLoad(), 1);
  EXPECT_EQ(PlayerDbFindByName("Ann"), 0);
}

TEST_F(PlayerDbTest, SavingNoPlayersRemovesTheFile) {
  PlayerDbFindOrAdd("Ann", 0);
  ASSERT_TRUE(PlayerDbSave());
  PlayerDbDelete(0);
  // An empty database is saved by removing the file, so the next start is the quiet one without a
  // file.
  ASSERT_TRUE(PlayerDbSave());
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(PlayerDbTest, DamagedFileIsKeptAsideReportedOnceAndNeverOverwritten) {
  // A whole name column for two players, put after various headers so that each case is wrong in
  // one place only.
  const FileBytes names = FileBytes().U32(0).U32(0xFFFFFFFF).Name("Ann").Name("Bob");
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* problem;
  };
  // Each case pairs the bytes with a piece of the message expected for them. In the cut column
  // header, three columns are announced but the third has only its id, 4 of its 8 bytes. A width
  // of 0xFFFFFFFF times two players does not fit in 32 bits, so the size has to be worked out
  // wider to be found too large. The unfinished write has a column count of 0, so the names after
  // it are not looked at.
  const std::vector<Case> cases = {
      {"empty file", {}, "header is incomplete"},
      {"short header", FileBytes().U32(1).U32(2).bytes, "header is incomplete"},
      {"more columns than bytes", FileBytes().U32(1).U32(2).U32(5000).Raw(names.bytes).bytes,
       "more columns than it holds"},
      {"impossible player count", FileBytes().U32(1).U32(0x7FFFFFFF).U32(1).Raw(names.bytes).bytes,
       "player count is larger"},
      {"column header cut short",
       FileBytes().U32(1).U32(2).U32(3).Raw(names.bytes).U32(1).U32(4).U32(0).U32(0).U32(9).bytes,
       "inside a column header"},
      {"value column cut short", FileBytes().U32(1).U32(2).U32(2).Raw(names.bytes).U32(1).U32(4).U32(0).bytes,
       "inside column 1"},
      {"width 0xFFFFFFFF on a value column",
       FileBytes().U32(1).U32(2).U32(2).Raw(names.bytes).U32(1).U32(0xFFFFFFFF).U32(0).U32(0).bytes,
       "inside column 1"},
      {"name column cut short",
       FileBytes().U32(1).U32(2).U32(1).U32(0).U32(0xFFFFFFFF).Name("Ann").Raw({'B', 'o'}).bytes,
       "inside the name column"},
      {"no name column", FileBytes().U32(1).U32(2).U32(1).U32(1).U32(4).U32(0).U32(0).bytes, "no name column"},
      {"header of an unfinished write", FileBytes().U32(1).U32(2).U32(0).Raw(names.bytes).bytes, "no name column"},
      {"name of 128 bytes",
       FileBytes().U32(1).U32(1).U32(1).U32(0).U32(0xFFFFFFFF).Name(std::string(128, 'x')).bytes,
       "longer than 127 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the copies kept in earlier rounds, so that exactly one is expected below.
    for (const auto& other : OtherFiles()) std::filesystem::remove(other);
    WriteBytes(file, c.bytes);

    EXPECT_EQ(PlayerDbLoad(), 0);
    // From the second round on, Cy is still in memory before the load, so this also shows that a
    // failed load empties the database.
    EXPECT_TRUE(PlayerDbGet().empty());
    const std::vector<std::filesystem::path> kept = OtherFiles();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(ReadBytes(kept[0]), c.bytes);
    // rfind with start 0 can match only at the beginning, which makes this a test for the prefix;
    // the rest of the name depends on the time.
    EXPECT_EQ(kept[0].filename().string().rfind("players.sts.damaged-", 0), 0u);
    const std::string message = PlayerDbTakeLoadMessage();
    EXPECT_NE(message.find("could not be read"), std::string::npos) << message;
    EXPECT_NE(message.find(c.problem), std::string::npos) << message;
    EXPECT_NE(message.find(kept[0].string()), std::string::npos) << message;
    // Taking the message clears it, so it is shown once.
    EXPECT_EQ(PlayerDbTakeLoadMessage(), "");

    // New players go to a fresh file; the damaged one stays as it was.
    PlayerDbFindOrAdd("Cy", 0);
    ASSERT_TRUE(PlayerDbSave());
    EXPECT_EQ(ReadBytes(kept[0]), c.bytes);
    std::vector<PlayerRecord> fresh;
    std::string problem;
    ASSERT_EQ(PlayerFileRead(file, fresh, problem), PlayerFileReadResult::kRead);
    ASSERT_EQ(fresh.size(), 1u);
    EXPECT_EQ(fresh[0].name, "Cy");
  }
}

TEST_F(PlayerDbTest, DamagedFileNeverReplacesAnEarlierDamagedCopy) {
  // 365 days and 3661 seconds after the start of 1970 is 1971-01-01 01:01:01, the time in the name
  // below.
  FakeTimeSetCalendarSeconds(365 * 86400 + 3661);
  const std::filesystem::path earlier = folder / "players.sts.damaged-19710101-010101";
  WriteBytes(earlier, {1, 2, 3});
  WriteBytes(file, {4, 5});
  EXPECT_EQ(PlayerDbLoad(), 0);
  EXPECT_EQ(ReadBytes(earlier), (std::vector<uint8_t>{1, 2, 3}));
  // The name with the time alone is taken, so the copy gets the suffix -1.
  EXPECT_EQ(ReadBytes(folder / "players.sts.damaged-19710101-010101-1"), (std::vector<uint8_t>{4, 5}));
}

TEST_F(PlayerDbTest, DamagedFileThatCannotBeMovedAsideIsLeftAloneAndNotSaved) {
  FakeTimeSetCalendarSeconds(0);
  const std::string taken = (folder / "players.sts.damaged-19700101-000000").string();
  WriteBytes(taken, {});
  // With the plain name and the suffixes -1 to -99 all 100 names are taken, and the load gives up
  // moving the file.
  for (int n = 1; n < 100; ++n) WriteBytes(taken + "-" + std::to_string(n), {});
  const std::vector<uint8_t> damaged = FileBytes().U32(1).U32(3).bytes;
  WriteBytes(file, damaged);

  EXPECT_EQ(PlayerDbLoad(), 0);
  EXPECT_NE(PlayerDbTakeLoadMessage().find("left as it is"), std::string::npos);
  PlayerDbFindOrAdd("Cy", 0);
  EXPECT_FALSE(PlayerDbSave());
  // An empty database would be saved by removing the file, so that way of losing the damaged data
  // has to be refused as well.
  PlayerDbDelete(0);
  EXPECT_FALSE(PlayerDbSave());
  EXPECT_EQ(ReadBytes(file), damaged);
}

// A power cut right after a save leaves the old file or the new one: the temporary file is synced before the
// rename and the folder after it.
TEST_F(PlayerDbTest, SaveSyncsTheFileAndItsFolder) {
  PlayerDbFindOrAdd("Ann", 0);
  // The counter runs on through all tests in the process, so only the difference counts.
  const uint32_t before = DurableFile.syncs;
  ASSERT_TRUE(PlayerDbSave());
  EXPECT_EQ(DurableFile.syncs, before + 2);
}

TEST_F(PlayerDbTest, InterruptedSaveLeavesTheOldFileIntact) {
  PlayerDbFindOrAdd("Ann", 0);
  ASSERT_TRUE(PlayerDbSave());
  const std::vector<uint8_t> old = ReadBytes(file);

  PlayerDbFindOrAdd("Bob", 0);
  // Ends the save after the temporary file is written and before it takes the place of the old
  // one, as a crash at that moment would.
  PlayerFile.stopBeforeRename = true;
  EXPECT_FALSE(PlayerDbSave());
  EXPECT_EQ(ReadBytes(file), old);

  // The next start reads the old file; the left-over temporary file is replaced by the next save.
  PlayerFile.stopBeforeRename = false;
  // Loading replaces what is in memory, so Bob, who was never saved, is gone.
  ASSERT_EQ(PlayerDbLoad(), 1);
  EXPECT_EQ(PlayerDbGet().size(), 1u);
  PlayerDbFindOrAdd("Cy", 0);
  ASSERT_TRUE(PlayerDbSave());
  // The rename used up the temporary file, so nothing is left beside the players file.
  EXPECT_EQ(OtherFiles().size(), 0u);
  ASSERT_EQ(PlayerDbLoad(), 1);
  // Ids are numbered afresh by the load, so Cy gets the 1 that Bob had before it.
  EXPECT_EQ(PlayerDbFindByName("Cy"), 1);
}

TEST_F(PlayerDbTest, SaveThatCannotWriteReportsFailureAndKeepsTheOldFile) {
  PlayerDbFindOrAdd("Ann", 0);
  ASSERT_TRUE(PlayerDbSave());
  const std::vector<uint8_t> old = ReadBytes(file);
  // A directory under the temporary file's name makes opening that file fail, without depending on
  // access rights.
  std::filesystem::create_directory(folder / "players.sts.tmp");  // the temporary file cannot be made
  PlayerDbFindOrAdd("Bob", 0);
  EXPECT_FALSE(PlayerDbSave());
  EXPECT_EQ(ReadBytes(file), old);
  EXPECT_TRUE(std::filesystem::is_directory(folder / "players.sts.tmp"));  // not ours to remove

  PlayerDbSetFolder(folder / "no such folder");
  // Loading from a folder that does not exist finds no file and starts empty; the save below then
  // fails, as it does not create the folder.
  PlayerDbLoad();
  PlayerDbFindOrAdd("Bob", 0);
  EXPECT_FALSE(PlayerDbSave());
}
