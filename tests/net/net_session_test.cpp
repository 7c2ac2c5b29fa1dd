// The session transport on the loopback address: a host and guests side by side in one process, each
// serviced by the thread that owns it.
#include "platform/net_session.h"

#include "loopback.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

namespace {

// Keeps a host answering queries and taking its guest while the test thread joins.
struct HostPump {
  NetSessionState& host;
  // Written by the test thread and read by the pump thread, so it must be atomic.
  std::atomic<bool> stop{false};
  std::thread thread;
  // The thread starts in the body, after host and stop are initialised, because its loop reads
  // both at once. NetPeerConnected is called for the servicing it does, and its answer is dropped.
  explicit HostPump(NetSessionState& h) : host(h) {
    thread = std::thread([this] {
      while (!stop) {
        NetPeerConnected(host);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    });
  }
  // The flag must be set before the join, or the join would wait on a loop that does not end. Once
  // this returns, the test thread may use the host again, which is why the tests keep a pump in as
  // small a scope as they can.
  ~HostPump() {
    stop = true;
    thread.join();
  }
};

// Polls every 2 ms until something other than Nothing comes back, so Lost and NoSession end the
// wait as early as a message does. The first receive comes before the clock is looked at, so even
// a wait of 0 ms makes one attempt.
NetReceiveResult ReceiveWithin(NetSessionState& session, std::vector<uint8_t>& message, int ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  NetReceiveResult result = NetReceive(session, message);
  while (result == NetReceiveResult::Nothing && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    result = NetReceive(session, message);
  }
  return result;
}

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

struct NetSessionTest : ::testing::Test {
  NetConfig config = LoopbackConfig();
  NetSessionState host, guest;
  // Both sides get the same ports, so the guest queries where the host listens. A failed ASSERT
  // here keeps the test body from running.
  void SetUp() override {
    host.config = config;
    guest.config = config;
    ASSERT_TRUE(NetHostSession(host, "Friday night"));
  }
  void TearDown() override {
    NetClose(guest);
    NetClose(host);
  }
  // Listing blocks the test thread, so the pump has to answer for the host meanwhile. A function
  // that returns a value cannot use ASSERT, so an empty list is recorded as a failure and a
  // default entry is returned in place of calling front() on nothing.
  NetSessionEntry ListOne() {
    HostPump pump(host);
    const auto sessions = NetListSessions(config, 300);
    EXPECT_EQ(sessions.size(), 1u);
    return sessions.empty() ? NetSessionEntry{} : sessions.front();
  }
  // ListOne has joined its own pump by the time it returns, so the two pumps do not service the
  // host at the same time.
  void Join() {
    const NetSessionEntry entry = ListOne();
    HostPump pump(host);
    ASSERT_TRUE(NetJoinSession(guest, entry));
  }
};

TEST_F(NetSessionTest, TheListShowsTheHostAndTheJoinedSidesExchangeMessagesInOrder) {
  const NetSessionEntry entry = ListOne();
  EXPECT_EQ(entry.name, "Friday night");
  EXPECT_EQ(entry.hostAddress, kNetLoopbackAddress);
  EXPECT_EQ(entry.gamePort, config.gamePort);
  {
    // The block ends the pump before the checks below use the host from this thread.
    HostPump pump(host);
    ASSERT_TRUE(NetJoinSession(guest, entry));
  }
  EXPECT_TRUE(NetIsHost(host));
  EXPECT_FALSE(NetIsHost(guest));
  EXPECT_TRUE(NetPeerConnected(host));

  // All three are sent before the host reads any, so the loop below checks queued messages for
  // order as well as content. strlen leaves out the terminating zero, as Bytes does.
  for (const char* text : {"one", "two", "three"}) ASSERT_TRUE(NetSend(guest, text, std::strlen(text)));
  ASSERT_TRUE(NetSend(host, "back", 4));
  std::vector<uint8_t> message;
  for (const char* text : {"one", "two", "three"}) {
    ASSERT_EQ(ReceiveWithin(host, message, 1000), NetReceiveResult::Message);
    EXPECT_EQ(message, Bytes(text));
  }
  ASSERT_EQ(ReceiveWithin(guest, message, 1000), NetReceiveResult::Message);
  EXPECT_EQ(message, Bytes("back"));
  EXPECT_EQ(NetReceive(guest, message), NetReceiveResult::Nothing);
}

TEST_F(NetSessionTest, ASecondSessionOnOneSideAndAThirdPlayerAreRefused) {
  EXPECT_FALSE(NetHostSession(host, "again"));
  Join();
  EXPECT_FALSE(NetJoinSession(guest, NetSessionEntry{"x", kNetLoopbackAddress, config.gamePort, 1}));

  NetSessionState third;
  third.config = config;
  third.config.connectTimeoutMs = 500;
  // The entry carries the host's real session id, so the refusal comes from the place already
  // being taken and not from a wrong token.
  const NetSessionEntry entry{"Friday night", kNetLoopbackAddress, config.gamePort, host.sessionId};
  HostPump pump(host);
  EXPECT_FALSE(NetJoinSession(third, entry));
  EXPECT_FALSE(NetSessionOpen(third));
}

TEST_F(NetSessionTest, AJoinWithTheWrongTokenIsRefused) {
  NetSessionEntry entry = ListOne();
  // Flipping the lowest bit gives a different id whatever the host drew: 6 becomes 7, and 7
  // becomes 6.
  entry.sessionId ^= 1;
  HostPump pump(host);
  EXPECT_FALSE(NetJoinSession(guest, entry));
}

TEST_F(NetSessionTest, OversizedMessagesAreNotSentAndNothingIsSentWithoutAPeer) {
  // One byte over the limit. The same buffer is sent again below at exactly kNetMessageMax, which
  // must pass.
  std::vector<uint8_t> big(kNetMessageMax + 1);
  EXPECT_FALSE(NetSend(host, "x", 1));  // no guest yet
  Join();
  EXPECT_FALSE(NetSend(guest, big.data(), big.size()));
  EXPECT_TRUE(NetSend(guest, big.data(), kNetMessageMax));
  std::vector<uint8_t> message;
  ASSERT_EQ(ReceiveWithin(host, message, 1000), NetReceiveResult::Message);
  EXPECT_EQ(message.size(), kNetMessageMax);
}

TEST_F(NetSessionTest, MalformedAndForeignQueryDatagramsGetNoAnswer) {
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  ASSERT_GE(fd, 0);
  // 200000 microseconds, so recv gives up after 200 ms. Silence is the passing result here, and
  // the five datagrams take about a second in all.
  timeval wait{0, 200000};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(kNetLoopbackAddress);
  to.sin_port = htons(config.queryPort);
  HostPump pump(host);
  // The explicit lengths fix the sizes at 5 and 13 bytes (4 + 1 + 8). The last one is empty, which
  // UDP still sends as a datagram.
  for (const std::string& datagram : {std::string("ZD2Q"), std::string("ZD2Q\x02", 5), std::string("HELLO"),
                                     std::string("ZD2Q\x01xxxxxxxx", 13), std::string()}) {
    sendto(fd, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    char answer[64];
    EXPECT_LT(recv(fd, answer, sizeof answer, 0), 0) << "answered a query of " << datagram.size() << " bytes";
  }
  close(fd);
}

TEST_F(NetSessionTest, ALostPeerIsReportedAndClosingTwiceIsHarmless) {
  Join();
  NetClose(guest);
  NetClose(guest);
  std::vector<uint8_t> message;
  // The wait of 2000 ms is longer than the peer timeout of 1000 ms in LoopbackConfig.
  EXPECT_EQ(ReceiveWithin(host, message, 2000), NetReceiveResult::Lost);
  EXPECT_EQ(NetReceive(guest, message), NetReceiveResult::NoSession);
  NetClose(host);
  NetClose(host);
  EXPECT_FALSE(NetSessionOpen(host));
}

TEST(NetSessionList, NoHostMeansAnEmptyList) {
  NetConfig config = LoopbackConfig();
  EXPECT_TRUE(NetListSessions(config, 100).empty());
}

}  // namespace

// A host in another process: it echoes each message back with "echo:" in front until told to stop.
TEST(NetSessionTwoProcesses, AGuestJoinsAHostInAnotherProcessAndTheyTalk) {
  // Chosen before the fork, so parent and child hold the same ports.
  const NetConfig config = LoopbackConfig();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    NetSessionState host;
    host.config = config;
    // _exit leaves without running the test program's own exit handlers in the child. Any status
    // but 0 fails the parent's last check.
    if (!NetHostSession(host, "across")) _exit(2);
    std::vector<uint8_t> message;
    for (int i = 0; i < 5000; ++i) {  // ten seconds at most
      // This is the one call that services the host in the loop, so queries and the join are
      // handled through it too.
      const NetReceiveResult result = NetReceive(host, message);
      if (result == NetReceiveResult::Lost) break;
      if (result == NetReceiveResult::Message) {
        if (message == Bytes("stop")) break;
        std::vector<uint8_t> echo = Bytes("echo:");
        echo.insert(echo.end(), message.begin(), message.end());
        NetSend(host, echo.data(), echo.size());
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    NetClose(host);
    _exit(0);
  }
  NetSessionState guest;
  guest.config = config;
  std::vector<NetSessionEntry> sessions;
  // The child may not have opened its session yet, so an empty list is asked for again, up to 20
  // times.
  for (int attempt = 0; attempt < 20 && sessions.empty(); ++attempt) sessions = NetListSessions(config, 100);
  ASSERT_EQ(sessions.size(), 1u);
  EXPECT_EQ(sessions[0].name, "across");
  ASSERT_TRUE(NetJoinSession(guest, sessions[0]));
  std::vector<uint8_t> message;
  for (const char* text : {"break", "safety"}) {
    ASSERT_TRUE(NetSend(guest, text, std::strlen(text)));
    ASSERT_EQ(ReceiveWithin(guest, message, 2000), NetReceiveResult::Message);
    EXPECT_EQ(message, Bytes(std::string("echo:") + text));
  }
  // The result is not checked because the child ends with status 0 either way: on the word itself,
  // or on Lost once the guest has closed.
  NetSend(guest, "stop", 4);
  NetClose(guest);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}
