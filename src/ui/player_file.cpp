/*
 * Converts player records to and from a file laid out by column: a header of three 32-bit numbers,
 * then for each column its id, its width and one value per player. A table built at compile time
 * ties column ids to record words, and reading and writing both reach the fields through
 * PlayerRecordWord. Reading checks sizes against the bytes left before it allocates or stores
 * anything. Writing encodes the whole file in memory, writes it to a temporary file and then
 * commits that.
 */
#include "ui/player_file.h"

#include "platform/durable_file.h"

#include <cstdio>
#include <system_error>

PlayerFileState PlayerFile;

namespace {

// Record words as the file numbers them: 1 kind, 3 rotation points, 4..6 straight-pool totals, 7 + 13 (t - 1) + k
// word k of the block of game type t. Words 0 (name) and 2 (id) are not value columns.
constexpr int kBlockFirstWord = 7;
constexpr int kBlockWords = 13;

// The position in this list is the word number k, so its order must match the columns of
// kBlockColumns.
constexpr int32_t PlayerGameStats::*kBlockWordFields[kBlockWords] = {
    &PlayerGameStats::rating,    &PlayerGameStats::played,        &PlayerGameStats::won,
    &PlayerGameStats::shots,     &PlayerGameStats::ballsMade,     &PlayerGameStats::fouls,
    &PlayerGameStats::innings,   &PlayerGameStats::kept7,         &PlayerGameStats::kept8,
    &PlayerGameStats::kept9,     &PlayerGameStats::gameBallShots, &PlayerGameStats::gameBallsMade,
    &PlayerGameStats::kept12,
};

// Column id of each block word, by game type.
constexpr uint8_t kBlockColumns[kPlayerGameTypes][kBlockWords] = {
    {29, 30, 31, 35, 34, 33, 32, 48, 49, 50, 121, 122, 120},   // Straight Pool
    {1, 2, 3, 7, 6, 5, 4, 42, 43, 44, 9, 10, 8},               // 8-Ball
    {11, 12, 13, 17, 16, 15, 14, 39, 40, 41, 19, 20, 18},      // 9-Ball
    {21, 22, 23, 27, 26, 25, 24, 45, 46, 47, 118, 119, 117},   // Rotation
    {52, 53, 54, 58, 57, 56, 55, 102, 103, 104, 60, 61, 59},   // 10-Ball
    {62, 63, 64, 68, 67, 66, 65, 105, 106, 107, 70, 71, 69},   // 6-Ball
    {72, 73, 74, 78, 77, 76, 75, 108, 109, 110, 80, 81, 79},   // 3-Ball
    {82, 83, 84, 88, 87, 86, 85, 111, 112, 113, 90, 91, 89},   // One Pocket
    {92, 93, 94, 98, 97, 96, 95, 114, 115, 116, 100, 101, 99}, // Bank Pool
};

// Zero can also mean "no word", because the name is never stored as a value.
struct ColumnWords {
  std::array<int, kPlayerFileColumns> word{};  // by column id; 0 for the name column
};

constexpr ColumnWords BuildColumnWords() {
  ColumnWords map;
  map.word[51] = 1;
  map.word[28] = 3;
  map.word[36] = 4;
  map.word[37] = 5;
  map.word[38] = 6;
  for (int t = 0; t < kPlayerGameTypes; ++t)
    for (int k = 0; k < kBlockWords; ++k) map.word[kBlockColumns[t][k]] = kBlockFirstWord + kBlockWords * t + k;
  return map;
}
constexpr ColumnWords kColumnWords = BuildColumnWords();

// Counts how many columns lead to each word. A column id repeated in the table leaves another
// column at word 0, so the build fails instead of two fields sharing a column.
constexpr bool EachWordInOneColumn() {
  std::array<int, kBlockFirstWord + kBlockWords * kPlayerGameTypes> columns{};
  for (uint32_t id = 1; id < kPlayerFileColumns; ++id) ++columns[kColumnWords.word[id]];
  for (size_t word = 0; word < columns.size(); ++word)
    if (columns[word] != (word == 0 || word == 2 ? 0 : 1)) return false;
  return true;
}
static_assert(EachWordInOneColumn(), "columns 1..122 hold words 1 and 3..123, one each");

// Record is PlayerRecord or const PlayerRecord.
template <class Record>
auto& PlayerRecordWord(Record& record, int word) {
  // Returns a reference, so the reader can assign through it and the writer can read. Words 0 and
  // 2 must not be passed: they would reach the default case with a negative offset.
  switch (word) {
    case 1: return record.kind;
    case 3: return record.rotationPoints;
    case 4: return record.straightPoints;
    case 5: return record.straightPointsPossible;
    case 6: return record.straightLongestRun;
    default: {
      // Column 6 is word 24: offset 17 gives game index 1 and field index 4, the ballsMade of game
      // type 2.
      const int offset = word - kBlockFirstWord;
      return record.games[offset / kBlockWords].*kBlockWordFields[offset % kBlockWords];
    }
  }
}

// Reads a file whose size is known, so that nothing read from it can promise more bytes than it holds.
struct FileReader {
  std::FILE* file = nullptr;
  uint64_t left = 0;

  bool ReadBytes(uint8_t* bytes, size_t count) {
    // Both tests are needed: the first holds reads to the size measured at opening, the second
    // catches a file that has become shorter or fails to read.
    if (left < count || std::fread(bytes, 1, count, file) != count) return false;
    left -= count;
    return true;
  }
  bool ReadU32(uint32_t& value) {
    uint8_t b[4];
    if (!ReadBytes(b, 4)) return false;
    // Built byte by byte, low byte first, so the host's byte order does not matter: 10 27 00 00 in
    // hexadecimal is 10000.
    value = b[0] | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
    return true;
  }
  bool Skip(uint64_t count) {
    // A seek past the end of a file can succeed, so the count is checked against the remaining
    // bytes first.
    if (count > left || std::fseek(file, static_cast<long>(count), SEEK_CUR) != 0) return false;
    left -= count;
    return true;
  }
};

struct FileHeader {
  uint32_t version = 0;
  uint32_t players = 0;
  uint32_t columns = 0;
};

bool PlayerFileReadHeader(FileReader& in, FileHeader& header) {
  return in.ReadU32(header.version) && in.ReadU32(header.players) && in.ReadU32(header.columns);
}

bool PlayerFileReadColumnHeader(FileReader& in, uint32_t& id, uint32_t& width) {
  return in.ReadU32(id) && in.ReadU32(width);
}

enum class NameRead { kOk, kTooLong, kTruncated };

NameRead PlayerFileReadName(FileReader& in, std::string& name) {
  name.clear();
  for (;;) {
    uint8_t byte;
    if (!in.ReadBytes(&byte, 1)) return NameRead::kTruncated;
    if (byte == 0) return NameRead::kOk;
    // Comes after the NUL test, so a name of exactly 127 bytes is accepted and a 128th byte other
    // than NUL is refused.
    if (name.size() == kPlayerNameMaxBytes) return NameRead::kTooLong;
    name.push_back(static_cast<char>(byte));
  }
}

// Stores a value column; widths 1 and 2 are sign-extended, other widths and unknown ids are passed over.
bool PlayerFileStoreColumn(FileReader& in, uint32_t id, uint32_t width, std::vector<PlayerRecord>& records) {
  // Multiplied in 64 bits, since two large 32-bit numbers from the file could otherwise wrap to a
  // small size and pass the check.
  const uint64_t bytes = uint64_t{width} * records.size();
  if (bytes > in.left) return false;
  const int word = id < kPlayerFileColumns ? kColumnWords.word[id] : 0;
  // The width tells how much to skip, so a column with an unknown id does not stop the rest from
  // being read.
  if (word == 0 || (width != 1 && width != 2 && width != 4)) return in.Skip(bytes);
  for (PlayerRecord& record : records) {
    uint8_t b[4] = {};
    if (!in.ReadBytes(b, width)) return false;
    int32_t value;
    if (width == 1) {
      // The signed cast keeps negative values: FF becomes -1 here, and FE FF becomes -2 in the
      // two-byte case.
      value = static_cast<int8_t>(b[0]);
    } else if (width == 2) {
      value = static_cast<int16_t>(b[0] | b[1] << 8);
    } else {
      value = static_cast<int32_t>(b[0] | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24);
    }
    PlayerRecordWord(record, word) = value;
  }
  return true;
}

// Everything after the file is open; problem is set when the file is damaged.
bool ReadColumns(FileReader& in, std::vector<PlayerRecord>& records, std::string& problem) {
  FileHeader header;
  // The version is read to get past it but not compared; columns are recognised by id and width.
  if (!PlayerFileReadHeader(in, header)) {
    problem = "its header is incomplete";
    return false;
  }
  // Every column header takes 8 bytes and every player at least its name's NUL: check before allocating.
  if (uint64_t{header.columns} * 8 > in.left) {
    problem = "it lists more columns than it holds";
    return false;
  }
  // With 100 bytes left and 2 columns, 16 go to column headers, so at most 84 players are
  // accepted.
  if (header.players > in.left - uint64_t{header.columns} * 8) {
    problem = "its player count is larger than the file";
    return false;
  }
  // All records exist before any column is read, so columns may come in any order. A field whose
  // column is absent keeps its default of 0.
  records.assign(header.players, PlayerRecord{});
  bool namesRead = false;
  for (uint32_t c = 0; c < header.columns; ++c) {
    uint32_t id, width;
    if (!PlayerFileReadColumnHeader(in, id, width)) {
      problem = "it ends inside a column header";
      return false;
    }
    // The name column's width is ignored, because each name ends at its own NUL.
    if (id == 0) {
      for (PlayerRecord& record : records) {
        const NameRead result = PlayerFileReadName(in, record.name);
        if (result == NameRead::kTooLong) {
          problem = "a name is longer than " + std::to_string(kPlayerNameMaxBytes) + " bytes";
          return false;
        }
        if (result == NameRead::kTruncated) {
          problem = "it ends inside the name column";
          return false;
        }
      }
      namesRead = true;
    } else if (!PlayerFileStoreColumn(in, id, width, records)) {
      problem = "it ends inside column " + std::to_string(id);
      return false;
    }
  }
  // A file with no players may do without names.
  if (!namesRead && !records.empty()) {
    problem = "it has no name column";
    return false;
  }
  // Ids are not stored in the file; they are positions, and PlayerDbLoad relies on this when it
  // chooses the next free id.
  for (size_t i = 0; i < records.size(); ++i) records[i].id = static_cast<int32_t>(i);
  return true;
}

void AppendU32(std::vector<uint8_t>& out, uint32_t value) {
  // Low byte first, matching ReadU32: 1000 is written as E8 03 00 00.
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void PlayerFileWriteHeader(std::vector<uint8_t>& out, uint32_t players) {
  AppendU32(out, kPlayerFileVersion);
  AppendU32(out, players);
  AppendU32(out, kPlayerFileColumns);
}

void PlayerFileWriteColumnHeader(std::vector<uint8_t>& out, uint32_t id, uint32_t width) {
  AppendU32(out, id);
  AppendU32(out, width);
}

}  // namespace

PlayerFileReadResult PlayerFileRead(const std::filesystem::path& path, std::vector<PlayerRecord>& records,
                                    std::string& problem) {
  records.clear();
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  // Only a file that is definitely absent counts as missing. Other failures are reported as
  // damaged, so the caller does not take them for a fresh start and write over the file.
  if (status.type() == std::filesystem::file_type::not_found) return PlayerFileReadResult::kMissing;
  const uint64_t size = std::filesystem::file_size(path, error);
  std::FILE* file = error ? nullptr : std::fopen(path.c_str(), "rb");
  if (!file) {
    problem = "it cannot be opened";
    return PlayerFileReadResult::kDamaged;
  }
  FileReader in{file, size};
  const bool read = ReadColumns(in, records, problem);
  std::fclose(file);
  if (read) return PlayerFileReadResult::kRead;
  // Columns read before the failure may have filled some fields, so nothing partial is handed
  // back.
  records.clear();
  return PlayerFileReadResult::kDamaged;
}

// The fixed part is 996 bytes: 12 for the header and 8 for each of 123 columns. A player adds 488
// bytes of values plus the name and its NUL, so one player with a three-letter name makes 1488
// bytes.
std::vector<uint8_t> PlayerFileEncode(const std::vector<PlayerRecord>& records) {
  std::vector<uint8_t> out;
  const auto players = static_cast<uint32_t>(records.size());
  PlayerFileWriteHeader(out, players);
  PlayerFileWriteColumnHeader(out, 0, kPlayerFileNameWidth);
  for (const PlayerRecord& record : records) {
    out.insert(out.end(), record.name.begin(), record.name.end());
    out.push_back(0);
  }
  for (uint32_t id = 1; id < kPlayerFileColumns; ++id) {
    // Values are written four bytes wide whatever width they were read with, so no int32_t is cut
    // short.
    PlayerFileWriteColumnHeader(out, id, 4);
    for (const PlayerRecord& record : records)
      AppendU32(out, static_cast<uint32_t>(PlayerRecordWord(record, kColumnWords.word[id])));
  }
  return out;
}

bool PlayerFileWrite(const std::vector<PlayerRecord>& records, const std::filesystem::path& path) {
  const std::vector<uint8_t> bytes = PlayerFileEncode(records);
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // The target path is replaced only by the commit, so a failure while writing the temporary file
  // leaves the old player file in place.
  if (!DurableFileWriteTemporary(path, text, 0666)) return false;
  // Ends with the temporary file written and the player file not yet replaced, and reports the
  // save as failed.
  if (PlayerFile.stopBeforeRename) return false;
  return DurableFileCommit(path);
}
