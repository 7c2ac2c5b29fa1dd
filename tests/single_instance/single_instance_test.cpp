#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <atomic>
#include <fstream>
#include <thread>

#include "platform/single_instance.h"
#include "support/temp_dir.h"

namespace {

class SingleInstanceTest : public ::testing::Test {
 protected:
  void TearDown() override { SingleInstanceRelease(); }

  // Polls as the first instance's main loop does until a request is taken or the time is up.
  static std::optional<InstanceRequest> PollFor(int ms) {
    for (int i = 0; i < ms; ++i) {
      if (auto request = SingleInstancePoll()) return request;
      usleep(1000);
    }
    return std::nullopt;
  }

  // Sends raw bytes as any peer could, and returns the answer byte ('\0' for none).
  char RawRequest(const std::string& bytes) {
    char answer = 0;
    std::atomic<bool> answered{false};
    std::thread peer([&] {
      const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      const std::string path = (folder / "instance.sock").string();
      std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
      if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        (void)!::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        ::shutdown(fd, SHUT_WR);
        (void)!::recv(fd, &answer, 1, 0);
      }
      ::close(fd);
      answered = true;
    });
    std::optional<InstanceRequest> request;
    for (int i = 0; i < 5000 && !answered && !request; ++i) {
      request = SingleInstancePoll();
      usleep(1000);
    }
    peer.join();
    EXPECT_FALSE(request.has_value());
    return answer;
  }

  TempDir temp;
  std::filesystem::path folder = temp.path / "zandrel2";
};

TEST_F(SingleInstanceTest, SecondProcessHandsItsFileToTheFirst) {
  ASSERT_EQ(SingleInstanceAcquire(folder), InstanceRole::First);
  const std::filesystem::path game = temp.path / "match.zdg";
  std::ofstream(game) << "x";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    SingleInstance = SingleInstanceState{};  // the child holds nothing of the parent's
    const bool second = SingleInstanceAcquire(folder) == InstanceRole::Second;
    _exit(second && SingleInstanceHandOff(folder, game.string()) ? 0 : 1);
  }
  const auto request = PollFor(5000);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(request.has_value());
  EXPECT_EQ(request->path, game.string());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(SingleInstanceTest, SecondWithoutAFileOnlyRaises) {
  ASSERT_EQ(SingleInstanceAcquire(folder), InstanceRole::First);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    SingleInstance = SingleInstanceState{};
    _exit(SingleInstanceHandOff(folder, "") ? 0 : 1);
  }
  const auto request = PollFor(5000);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(request.has_value());
  EXPECT_TRUE(request->path.empty());
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(SingleInstanceTest, HostileRequestsAreRefused) {
  ASSERT_EQ(SingleInstanceAcquire(folder), InstanceRole::First);
  EXPECT_EQ(RawRequest("L" + temp.path.string()), 'N');                      // a folder
  EXPECT_EQ(RawRequest("L" + (temp.path / "missing.zdg").string()), 'N');    // no such file
  EXPECT_EQ(RawRequest("L/" + std::string(kInstancePathMax + 10, 'a')), 'N');  // too long
  EXPECT_EQ(RawRequest("Q"), 'N');                                              // not a request
}

// A peer running as another user: refused by the folder's mode, and by the peer check where the folder and
// the socket were opened to others. Needs root to make such a peer.
TEST_F(SingleInstanceTest, APeerOfAnotherUserIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "a peer with another uid needs the tests to run as root";
  const passwd* nobody = ::getpwnam("nobody");
  if (!nobody) GTEST_SKIP() << "no user nobody to run the peer as";
  ASSERT_EQ(SingleInstanceAcquire(folder), InstanceRole::First);
  const std::filesystem::path game = temp.path / "match.zdg";
  std::ofstream(game) << "x";
  std::filesystem::permissions(temp.path, std::filesystem::perms::all);
  std::filesystem::permissions(game, std::filesystem::perms::all);

  // The child's exit: 0 refused, 1 accepted, 2 no connection, 3 could not become the other user.
  const auto peerAsNobody = [&] {
    const pid_t child = fork();
    if (child == 0) {
      if (::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0) _exit(3);
      const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      const std::string path = (folder / "instance.sock").string();
      std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
      if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) _exit(2);
      const std::string request = "L" + game.string();
      (void)!::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
      ::shutdown(fd, SHUT_WR);
      char answer = 0;
      (void)!::recv(fd, &answer, 1, 0);
      _exit(answer == 'N' ? 0 : 1);
    }
    int status = 0;
    for (int i = 0; i < 5000 && ::waitpid(child, &status, WNOHANG) == 0; ++i) {
      EXPECT_FALSE(SingleInstancePoll().has_value());
      usleep(1000);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  EXPECT_EQ(peerAsNobody(), 2);  // the folder is the user's alone

  std::filesystem::permissions(folder, std::filesystem::perms::all);
  std::filesystem::permissions(folder / "instance.sock", std::filesystem::perms::all);
  EXPECT_EQ(peerAsNobody(), 0);  // it reached the socket: the peer's uid is not ours
}

TEST_F(SingleInstanceTest, AFolderOthersMayEnterIsNotUsed) {
  std::filesystem::create_directories(folder);
  std::filesystem::permissions(folder, std::filesystem::perms::all);
  EXPECT_EQ(SingleInstanceAcquire(folder), InstanceRole::Failed);
}

TEST_F(SingleInstanceTest, TheLockIsFreeAgainAfterRelease) {
  ASSERT_EQ(SingleInstanceAcquire(folder), InstanceRole::First);
  SingleInstanceRelease();
  EXPECT_EQ(SingleInstanceAcquire(folder), InstanceRole::First);
}

}  // namespace
