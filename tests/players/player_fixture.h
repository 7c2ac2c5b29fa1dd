// A player database in a fresh temporary folder, with the statistics gate and the file writer back at their defaults.
#pragma once

#include "ui/player_db.h"
#include "ui/player_file.h"
#include "ui/player_stats.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

// Readable failures: the name and every word.
inline void PrintTo(const PlayerRecord& r, std::ostream* out) {
  *out << "{\"" << r.name << "\" kind " << r.kind << " id " << r.id << " totals " << r.rotationPoints << " "
       << r.straightPoints << " " << r.straightPointsPossible << " " << r.straightLongestRun;
  // Blocks follow game type order. A game type counts from 1, so the first block belongs to type 1
  // and games[2] to type 3.
  for (const PlayerGameStats& b : r.games) {
    *out << " |";
    for (int32_t w : {b.rating, b.played, b.won, b.shots, b.ballsMade, b.fouls, b.innings, b.kept7, b.kept8, b.kept9,
                      b.gameBallShots, b.gameBallsMade, b.kept12})
      *out << " " << w;
  }
  *out << "}";
}

// SetUp and TearDown bracket each test, so a suite that overrides SetUp has to call this one
// first, before it touches the database.
class PlayerDbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps parallel runs apart, and the suite and test names keep tests of one
    // process apart.
    folder = std::filesystem::temp_directory_path() /
             ("zandrel-players-" + std::to_string(getpid()) + "-" + test->test_suite_name() + "-" + test->name());
    // A process id can come round again, so leftovers of an earlier run under the same name are
    // cleared first.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    file = folder / kPlayerFileName;
    // These globals outlive a test. They are reset before the load so that no setting of the
    // previous test is in force during it.
    PlayerStats = PlayerStatsState{};
    PlayerFile = PlayerFileState{};
    // PlayerDbLoad takes no path, so the folder has to be set before it.
    PlayerDbSetFolder(folder);
    PlayerDbLoad();
  }
  void TearDown() override {
    PlayerDbFree();
    PlayerDbTakeLoadMessage();
    std::filesystem::remove_all(folder);
  }

  // A file that cannot be opened gives an empty vector, the same as an empty file.
  static std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Opening the stream truncates, so the old content is replaced as a whole.
  static void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // Every entry of the folder other than players.sts itself.
  std::vector<std::filesystem::path> OtherFiles() const {
    // The directory iterator promises no order, so a test must not rely on which path comes first.
    std::vector<std::filesystem::path> others;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      if (entry.path() != file) others.push_back(entry.path());
    return others;
  }

  std::filesystem::path folder;
  std::filesystem::path file;
};

// Builds player files by hand, word by word.
struct FileBytes {
  std::vector<uint8_t> bytes;
  FileBytes& U32(uint32_t value) {
    // Low byte first, whatever the host's byte order: 0x01020304 is appended as 04 03 02 01.
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(value >> shift));
    return *this;
  }
  FileBytes& Raw(const std::vector<uint8_t>& raw) {
    bytes.insert(bytes.end(), raw.begin(), raw.end());
    return *this;
  }
  // NUL-terminated.
  FileBytes& Name(const std::string& name) {
    bytes.insert(bytes.end(), name.begin(), name.end());
    bytes.push_back(0);
    return *this;
  }
};
