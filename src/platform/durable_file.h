// Files written whole so that a crash or a power cut leaves either the old file or the new one: the new bytes go
// to a temporary file beside the target (its name plus ".tmp"), which is synced to the disk, renamed over the
// target, and then the folder is synced so that the rename itself is on the disk.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string_view>

struct DurableFileState {
  uint32_t syncs = 0;  // files and folders synced so far, for tests
};
extern DurableFileState DurableFile;

// Writes and syncs the temporary file of `file` with the given permissions; false, with no temporary file left,
// when that fails.
bool DurableFileWriteTemporary(const std::filesystem::path& file, std::string_view bytes, mode_t mode);
// Renames the temporary file over `file` and syncs the folder; false, with the temporary file removed, when the
// rename fails.
bool DurableFileCommit(const std::filesystem::path& file);
