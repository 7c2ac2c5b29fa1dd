// For the harnesses whose reader takes a path: the input written to a file in a private folder of this process,
// removed when the process ends.
#pragma once

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

inline const char* FuzzFolder() {
  // A plain buffer, so the folder's name outlives every static object until the exit handler has run.
  static char folder[4096];
  if (folder[0] == 0) {
    const std::string pattern = (std::filesystem::temp_directory_path() / "zandrel-fuzz-XXXXXX").string();
    if (pattern.size() >= sizeof folder) std::abort();
    std::memcpy(folder, pattern.c_str(), pattern.size() + 1);
    if (::mkdtemp(folder) == nullptr) std::abort();
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
    });
  }
  return folder;
}

inline std::filesystem::path FuzzWriteFile(const char* name, const uint8_t* data, size_t size) {
  const std::filesystem::path path = std::filesystem::path(FuzzFolder()) / name;
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return path;
}
