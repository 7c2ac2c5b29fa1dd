// The player file is the user's own, but any bytes on disk must read as players or be refused as damaged; what
// reads must write back as a file that reads the same players.
#include "ui/player_file.h"

#include <cstddef>
#include <cstdint>

#include "fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<PlayerRecord> records;
  std::string problem;
  const PlayerFileReadResult result = PlayerFileRead(FuzzWriteFile("players.sts", data, size), records, problem);
  if (result == PlayerFileReadResult::kMissing) __builtin_trap();
  if (result == PlayerFileReadResult::kDamaged) {
    if (!records.empty() || problem.empty()) __builtin_trap();
    return 0;
  }
  const std::vector<uint8_t> written = PlayerFileEncode(records);
  std::vector<PlayerRecord> again;
  if (PlayerFileRead(FuzzWriteFile("again.sts", written.data(), written.size()), again, problem) !=
          PlayerFileReadResult::kRead ||
      again != records)
    __builtin_trap();
  return 0;
}
