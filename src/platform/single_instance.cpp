/*
 * Lets one instance run per folder and passes later starts on to it. SingleInstanceAcquire takes a
 * file lock that decides who is first, and the winner listens on a Unix socket in the same folder.
 * A second start uses SingleInstanceHandOff to send a raise or load request, which the first reads
 * in SingleInstancePoll and answers with one byte. Both descriptors and the folder stay in
 * SingleInstance until SingleInstanceRelease. The first instance has to keep polling, or the
 * sender's wait runs out.
 */
#include "platform/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/time.h"

SingleInstanceState SingleInstance;

namespace {
constexpr const char* kLockName = "instance.lock";
constexpr const char* kSocketName = "instance.sock";
constexpr char kRaise = 'R', kLoad = 'L';
constexpr char kAccepted = 'A', kRefused = 'N';
constexpr uint32_t kConnectRetryMs = 100;
constexpr int kConnectAttempts = 20;  // the first instance may still be starting

bool SocketAddress(const std::filesystem::path& folder, sockaddr_un& address) {
  const std::string path = (folder / kSocketName).string();
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  // On Linux sun_path holds 108 bytes, one of them for the ending zero, so a path of up to 107
  // fits.
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

// A private folder: made with 0700, and only used when it is a real folder of this user that no one else may enter.
bool PrivateFolder(const std::filesystem::path& folder) {
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat info {};
  // lstat does not follow links, so a link under this name fails the folder test.
  if (::lstat(folder.c_str(), &info) != 0) return false;
  // 077 covers the group and other bits: mode 0700 passes, 0750 does not.
  return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

bool SendAll(int fd, const std::string& data) {
  size_t sent = 0;
  while (sent < data.size()) {
    // send may take only part of the data, hence the loop. MSG_NOSIGNAL makes a vanished peer an
    // error here, where SIGPIPE would end the program.
    const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

// Reads up to limit bytes until the peer stops sending; false when there were more or the wait ran out.
bool ReadBounded(int fd, std::string& out, size_t limit, uint32_t timeoutMs) {
  const uint32_t start = PlatformTimeMs();
  char buffer[512];
  for (;;) {
    // One time limit covers all the reads, so a peer sending byte by byte cannot stretch it. The
    // unsigned difference also holds when the clock wraps.
    const uint32_t spent = PlatformTimeMs() - start;
    if (spent >= timeoutMs) return false;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(timeoutMs - spent)) <= 0) return false;
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n < 0) return false;
    if (n == 0) return true;
    out.append(buffer, static_cast<size_t>(n));
    if (out.size() > limit) return false;
  }
}

// A path holding a zero byte would be checked only up to it, and loaded as another name: refused.
bool RegularFile(const std::string& path) {
  struct stat info {};
  return path.find('\0') == std::string::npos && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}
}  // namespace

std::filesystem::path SingleInstanceFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime == '/') return std::filesystem::path(runtime) / "zandrel2";
  return std::filesystem::path("/tmp") / ("zandrel2-" + std::to_string(::getuid()));
}

InstanceRole SingleInstanceAcquire(const std::filesystem::path& folder) {
  SingleInstanceRelease();
  if (!PrivateFolder(folder)) return InstanceRole::Failed;
  const std::filesystem::path lockPath = folder / kLockName;
  const int lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (lockFd < 0) return InstanceRole::Failed;
  // The lock goes when its descriptor closes, even after a crash, so a lock file left behind does
  // not block the next start.
  if (::flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
    ::close(lockFd);
    return errno == EWOULDBLOCK ? InstanceRole::Second : InstanceRole::Failed;
  }
  sockaddr_un address{};
  if (!SocketAddress(folder, address)) {
    ::close(lockFd);
    return InstanceRole::Failed;
  }
  ::unlink(address.sun_path);  // left by an instance that did not end cleanly; we hold the lock
  // Non-blocking, so that SingleInstancePoll returns at once when no one is connecting.
  const int listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (listenFd < 0 || ::bind(listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::chmod(address.sun_path, 0600) != 0 || ::listen(listenFd, 4) != 0) {
    if (listenFd >= 0) ::close(listenFd);
    ::close(lockFd);
    return InstanceRole::Failed;
  }
  SingleInstance.lockFd = lockFd;
  SingleInstance.listenFd = listenFd;
  SingleInstance.folder = folder;
  return InstanceRole::First;
}

bool SingleInstanceHandOff(const std::filesystem::path& folder, const std::string& path, uint32_t timeoutMs) {
  if (path.size() > kInstancePathMax) return false;
  sockaddr_un address{};
  if (!SocketAddress(folder, address)) return false;
  for (int attempt = 0; attempt < kConnectAttempts; ++attempt) {
    if (attempt > 0) PlatformSleepMs(kConnectRetryMs);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // The socket may not be listening yet: 20 attempts with 19 pauses of 100 ms give it about 1.9
    // seconds.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      ::close(fd);
      continue;
    }
    // An empty path sends "R"; "/a/b" is sent as "L/a/b".
    const std::string request = path.empty() ? std::string(1, kRaise) : std::string(1, kLoad) + path;
    std::string answer;
    // The request has no length field; closing the sending side marks its end for ReadBounded.
    const bool sent = SendAll(fd, request) && ::shutdown(fd, SHUT_WR) == 0;
    const bool read = sent && ReadBounded(fd, answer, 1, timeoutMs);
    ::close(fd);
    return read && answer == std::string(1, kAccepted);
  }
  return false;
}

std::optional<InstanceRequest> SingleInstancePoll() {
  if (SingleInstance.listenFd < 0) return std::nullopt;
  const int fd = ::accept4(SingleInstance.listenFd, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::optional<InstanceRequest> request;
  ucred peer{};
  socklen_t size = sizeof peer;
  std::string message;
  // The extra byte in the limit is for the letter in front of the path.
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid() &&
      ReadBounded(fd, message, kInstancePathMax + 1, 1000) && !message.empty()) {
    if (message.size() == 1 && message[0] == kRaise) request = InstanceRequest{};
    else if (message[0] == kLoad && RegularFile(message.substr(1))) request = InstanceRequest{message.substr(1)};
  }
  // Sent before the caller acts on the request: 'A' means accepted, not yet loaded.
  SendAll(fd, std::string(1, request ? kAccepted : kRefused));
  ::close(fd);
  return request;
}

void SingleInstanceRelease() {
  if (SingleInstance.listenFd >= 0) {
    // The socket's name is removed while the lock is still held; after that it could belong to a
    // new first instance.
    sockaddr_un address{};
    if (SocketAddress(SingleInstance.folder, address)) ::unlink(address.sun_path);
    ::close(SingleInstance.listenFd);
  }
  if (SingleInstance.lockFd >= 0) ::close(SingleInstance.lockFd);
  SingleInstance = SingleInstanceState{};
}
