// A second instance hands its file to the first over the instance socket: any bytes a local program sends there
// must be taken as a request to raise the window or to load an existing file, or refused, and answered.
#include "platform/single_instance.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include "fuzz_files.h"

namespace {

// Sends the bytes as one whole request, as a peer that writes and closes its side does.
int Send(const uint8_t* data, size_t size) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = (SingleInstance.folder / "instance.sock").string();
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) __builtin_trap();
  for (size_t sent = 0; sent < size;) {
    const ssize_t n = ::send(fd, data + sent, size - sent, MSG_NOSIGNAL);
    if (n <= 0) break;  // the first instance stopped reading: the request was too long
    sent += static_cast<size_t>(n);
  }
  ::shutdown(fd, SHUT_WR);
  return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool first = [] {
    return SingleInstanceAcquire(std::filesystem::path(FuzzFolder()) / "instance") == InstanceRole::First;
  }();
  if (!first) __builtin_trap();
  // Larger requests than the socket holds unread would block the sender; the reader's limit is far below it.
  if (size > 65536) return 0;
  const int peer = Send(data, size);
  const std::optional<InstanceRequest> request = SingleInstancePoll();
  char answer = 0;
  if (::recv(peer, &answer, 1, 0) != 1 || answer != (request ? 'A' : 'N')) __builtin_trap();
  ::close(peer);
  if (request && !request->path.empty()) {
    struct stat info {};
    if (request->path.size() > kInstancePathMax || request->path.find('\0') != std::string::npos ||
        ::stat(request->path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
      __builtin_trap();
  }
  return 0;
}
