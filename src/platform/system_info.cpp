/*
 * Answers start-up questions from /proc and the file system. The functions that take an argument
 * hold the logic and work on whatever text or path they are given; their partners without one read
 * /proc/meminfo or /proc/self/exe and pass the result on. A figure, link or data folder that is
 * missing comes back as nullopt.
 */
#include "platform/system_info.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The kB figure of one "Name:   1234 kB" line, when the text has it.
std::optional<uint64_t> MeminfoField(std::string_view meminfo, std::string_view name) {
  size_t at = 0;
  while (at < meminfo.size()) {
    size_t end = meminfo.find('\n', at);
    if (end == std::string_view::npos) end = meminfo.size();
    std::string_view line = meminfo.substr(at, end - at);
    at = end + 1;
    // The colon must follow the name directly, so a longer field name that begins the same way is
    // passed over.
    if (!line.starts_with(name) || line.size() <= name.size() || line[name.size()] != ':') continue;
    line.remove_prefix(name.size() + 1);
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    uint64_t kb = 0;
    const auto [rest, error] = std::from_chars(line.data(), line.data() + line.size(), kb);
    // from_chars stops at the first non-digit, so "1234 kB" leaves exactly " kB"; a missing number
    // or another unit gives nullopt instead of a wrong size.
    if (error != std::errc() || std::string_view(rest, line.data() + line.size()) != " kB") return std::nullopt;
    if (kb > UINT64_MAX / 1024) return std::nullopt;
    return kb * 1024;
  }
  return std::nullopt;
}

}  // namespace

std::optional<uint64_t> PlatformAvailableMemoryFrom(std::string_view meminfo) {
  const auto available = MeminfoField(meminfo, "MemAvailable");
  const auto swap = MeminfoField(meminfo, "SwapFree");
  if (!available || !swap) return std::nullopt;
  // Stops at UINT64_MAX where the sum would wrap round to a small number.
  return *available > UINT64_MAX - *swap ? UINT64_MAX : *available + *swap;
}

std::optional<uint64_t> PlatformAvailableMemory() {
  std::ifstream in("/proc/meminfo");
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  return PlatformAvailableMemoryFrom(text.str());
}

std::optional<std::filesystem::path> PlatformInstallDirOf(const std::filesystem::path& executable) {
  std::error_code ec;
  const auto data = executable.parent_path() / "data";
  if (!std::filesystem::is_directory(data, ec)) return std::nullopt;
  return data;
}

std::optional<std::filesystem::path> PlatformInstallDir() {
  std::error_code ec;
  const auto executable = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::nullopt;
  return PlatformInstallDirOf(executable);
}

std::vector<std::filesystem::path> PlatformRemovableMediaRoots() {
  std::vector<std::filesystem::path> parents;
  if (const char* user = std::getenv("USER"); user && *user) {
    parents.push_back(std::filesystem::path("/media") / user);
    parents.push_back(std::filesystem::path("/run/media") / user);
  }
  parents.push_back("/media");
  parents.push_back("/mnt");
  std::vector<std::filesystem::path> roots;
  for (const auto& parent : parents) {
    std::error_code ec;
    std::vector<std::filesystem::path> found;
    // /media/$USER is itself a folder in /media, so an entry that is also a parent is left out of
    // the roots.
    for (const auto& entry : std::filesystem::directory_iterator(parent, ec))
      if (entry.is_directory(ec) && std::find(parents.begin(), parents.end(), entry.path()) == parents.end())
        found.push_back(entry.path());
    // directory_iterator gives no fixed order; sorting within one parent makes the list repeatable
    // and keeps the parents' order.
    std::sort(found.begin(), found.end());
    roots.insert(roots.end(), found.begin(), found.end());
  }
  return roots;
}
