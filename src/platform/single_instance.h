// One running game per user. The first instance holds a lock file and listens on a Unix-domain socket, both
// in a private folder of the user's runtime directory; a second instance hands its file over the socket,
// waits for the answer and ends. The first instance accepts only its own user's requests, and only paths of
// existing regular files no longer than kInstancePathMax.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

inline constexpr size_t kInstancePathMax = 4095;

enum class InstanceRole : uint8_t { First, Second, Failed };

struct InstanceRequest {
  std::string path;  // empty: only raise the window
};

struct SingleInstanceState {
  int lockFd = -1;
  int listenFd = -1;
  std::filesystem::path folder;
};
extern SingleInstanceState SingleInstance;

// The folder the lock and the socket live in: $XDG_RUNTIME_DIR/zandrel2, else /tmp/zandrel2-<uid>.
std::filesystem::path SingleInstanceFolder();
// Made 0700 when missing; Failed when it cannot be made or is not a folder only this user may use.
InstanceRole SingleInstanceAcquire(const std::filesystem::path& folder);
// Second instance: asks the first to raise its window and load path (none when empty). The first's answer:
// true when it took the request.
bool SingleInstanceHandOff(const std::filesystem::path& folder, const std::string& path, uint32_t timeoutMs = 5000);
// First instance, from its main loop: one waiting request, checked; nullopt when none or refused.
std::optional<InstanceRequest> SingleInstancePoll();
void SingleInstanceRelease();
