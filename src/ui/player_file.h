// The player file players.sts: 32-bit little-endian words stored column by column. A header (version 1, player
// count, column count), then columns of (id, element width, one element per player): column 0 holds the names, each
// NUL-terminated (width 0xFFFFFFFF); columns 1..122 hold one record word each (width 4).
#pragma once

#include "ui/player_db.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

inline constexpr uint32_t kPlayerFileVersion = 1;
inline constexpr uint32_t kPlayerFileColumns = 123;  // the name column and 122 value columns
inline constexpr uint32_t kPlayerFileNameWidth = 0xFFFFFFFF;

struct PlayerFileState {
  // Tests: the save stops after the temporary file is complete, as a crash at that point would.
  bool stopBeforeRename = false;
};
extern PlayerFileState PlayerFile;

enum class PlayerFileReadResult { kRead, kMissing, kDamaged };

// kRead fills records (ids 0..n-1 in file order). kDamaged says why in problem, for the user; records is then
// empty and the file untouched. Counts and widths are checked against the file's size before anything is allocated.
PlayerFileReadResult PlayerFileRead(const std::filesystem::path& path, std::vector<PlayerRecord>& records,
                                    std::string& problem);

// The bytes of a player file holding these records, in player order.
std::vector<uint8_t> PlayerFileEncode(const std::vector<PlayerRecord>& records);

// Writes path.tmp in the same folder, flushes it and renames it over path. false when any step failed; path is
// then as it was.
bool PlayerFileWrite(const std::vector<PlayerRecord>& records, const std::filesystem::path& path);
