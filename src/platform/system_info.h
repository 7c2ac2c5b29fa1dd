// What the program asks of the machine at start-up: free memory and where its data is installed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

// Bytes available to the program: MemAvailable plus SwapFree of /proc/meminfo (in kB there).
// nullopt when the figures are not there, so the caller does not refuse to start on a guess.
std::optional<uint64_t> PlatformAvailableMemory();
std::optional<uint64_t> PlatformAvailableMemoryFrom(std::string_view meminfo);

// The data folder ("data" next to the executable) when it exists.
std::optional<std::filesystem::path> PlatformInstallDir();
std::optional<std::filesystem::path> PlatformInstallDirOf(const std::filesystem::path& executable);

// Folders where removable media are mounted (/media/$USER/*, /run/media/$USER/*, /media/*, /mnt/*), in that order.
std::vector<std::filesystem::path> PlatformRemovableMediaRoots();
