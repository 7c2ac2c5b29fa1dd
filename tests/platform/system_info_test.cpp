/*
 * Checks the memory reading, mostly on made-up text in the layout of Linux's /proc/meminfo, and
 * the search for the data folder. A reading that cannot be trusted gives no value rather than a
 * guess.
 */
#include "platform/system_info.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

TEST(AvailableMemory, AddsFreeSwapToAvailableMemory) {
  const char* meminfo =
      "MemTotal:       16303428 kB\nMemFree:          512000 kB\nMemAvailable:    8000000 kB\n"
      "SwapTotal:       2097148 kB\nSwapFree:        1000000 kB\n";
  // 8000000 + 1000000 kB; MemFree and the totals do not count.
  EXPECT_EQ(PlatformAvailableMemoryFrom(meminfo), uint64_t{9000000} * 1024);
}

TEST(AvailableMemory, UnreadableFiguresGiveNoAnswer) {
  EXPECT_EQ(PlatformAvailableMemoryFrom(""), std::nullopt);
  // Both figures are needed, so a missing SwapFree gives no answer.
  EXPECT_EQ(PlatformAvailableMemoryFrom("MemAvailable: 100 kB\n"), std::nullopt);
  EXPECT_EQ(PlatformAvailableMemoryFrom("MemAvailable: 100 MB\nSwapFree: 0 kB\n"), std::nullopt);
  EXPECT_EQ(PlatformAvailableMemoryFrom("MemAvailable: x kB\nSwapFree: 0 kB\n"), std::nullopt);
  EXPECT_EQ(PlatformAvailableMemoryFrom("MemAvailable: 99999999999999999999 kB\nSwapFree: 0 kB\n"), std::nullopt);
  // Names must match whole, so the first line is skipped and 2 kB gives 2048, even without a final
  // line break.
  EXPECT_EQ(PlatformAvailableMemoryFrom("MemAvailableX: 1 kB\nMemAvailable: 2 kB\nSwapFree: 0 kB"), 2048u);
}

// Each figure fits 64 bits of bytes but their sum does not: the reading saturates instead of wrapping.
TEST(AvailableMemory, AHugeSumSaturates) {
  // Each figure comes to 2^64 - 1024 bytes, so two of them overflow.
  const uint64_t kb = UINT64_MAX / 1024;
  const std::string meminfo =
      "MemAvailable: " + std::to_string(kb) + " kB\nSwapFree: " + std::to_string(kb) + " kB\n";
  EXPECT_EQ(PlatformAvailableMemoryFrom(meminfo), UINT64_MAX);
}

TEST(AvailableMemory, ThisMachineAnswers) { EXPECT_GT(PlatformAvailableMemory().value_or(0), 0u); }

TEST(InstallDir, IsTheDataFolderNextToTheProgram) {
  TempDir dir;
  const auto program = dir.path / "zandrel2";
  // The program file is never created: only the folder beside it matters.
  EXPECT_EQ(PlatformInstallDirOf(program), std::nullopt);
  std::filesystem::create_directory(dir.path / "data");
  EXPECT_EQ(PlatformInstallDirOf(program), dir.path / "data");
}
