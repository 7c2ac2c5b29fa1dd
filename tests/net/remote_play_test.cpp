// Remote play through its dialogs, run by the headless dialog host, over the loopback address.
#include "app/remote_play.h"

#include "dialogs/dialog_fixture.h"
#include "platform/net_session.h"

#include "loopback.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

namespace {

// A session of another machine: hosted on the transport directly and kept answering by a thread.
struct OtherHost {
  NetSessionState session;
  std::atomic<bool> stop{false};
  std::thread pump;
  // The session is opened before the thread starts, so the two do not touch it at once. A
  // constructor cannot use ASSERT, so a failed hosting is recorded and the test goes on.
  OtherHost(const NetConfig& config, const std::string& name) {
    session.config = config;
    EXPECT_TRUE(NetHostSession(session, name));
    pump = std::thread([this] {
      while (!stop) {
        NetPeerConnected(session);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    });
  }
  // The thread is joined before the session is closed, since it uses the session until its loop
  // ends.
  ~OtherHost() {
    stop = true;
    pump.join();
    NetClose(session);
  }
};

// A frame as the other side's remote-play module would send it: kind, player id, payload.
std::vector<uint8_t> Frame(uint8_t kind, uint32_t player, const std::string& payload) {
  std::vector<uint8_t> frame(5 + payload.size());
  frame[0] = kind;
  // The id goes out lowest byte first. Frame(1, 77, "hello") is 10 bytes: 1, then 77 0 0 0, then
  // the five letters.
  for (int i = 0; i < 4; ++i) frame[size_t(1 + i)] = uint8_t(player >> (8 * i));
  std::copy(payload.begin(), payload.end(), frame.begin() + 5);
  return frame;
}

// Any result of DPReceive but 1 counts as nothing yet, so a lost peer also runs the full wait and
// gives 0. Callers that care look at DP.peerLost.
uint32_t ReceiveWithin(void* buffer, uint32_t size, int ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < until) {
    if (DPReceive(buffer, size) == 1) return 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return 0;
}

class RemotePlayTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // DP is global and DPOpen takes no ports, so the test's own must be in place before a test
    // opens anything.
    DP.session.config = config;
  }
  void TearDown() override {
    // A session left open in the global DP would otherwise reach the next test.
    DPClose();
    DialogTest::TearDown();
  }
  // Only queues the answers; they run later, inside DPOpen. The dialogs must come up in this
  // order.
  void ScriptHost(const std::string& typedName) {
    DlgHostExpect(kDPConnectionDialog, [](DlgWindow* d) {
      EXPECT_EQ(DlgListCount(d, kDPProviderList), 1);
      EXPECT_EQ(DlgListGetSel(d, kDPProviderList), 0);
      DlgInputEnter(d);
    });
    DlgHostExpect(kDPCreateOrConnectDialog, [](DlgWindow* d) { DlgInputClick(d, kDPCreateButton); });
    // typedName is captured by copy because the handler runs after ScriptHost has returned. The
    // edit box is expected to start with DPOpen's first argument, so callers must pass "Evening".
    DlgHostExpect(kDPGameNameDialog, [typedName](DlgWindow* d) {
      EXPECT_EQ(DlgGetText(d, kDPGameNameEdit), "Evening");
      DlgInputType(d, kDPGameNameEdit, typedName);
      DlgInputEnter(d);
    });
  }
  // Expects exactly one session in the list, so a host must already be answering when DPOpen is
  // called.
  void ScriptJoin() {
    DlgHostExpect(kDPConnectionDialog, [](DlgWindow* d) { DlgInputEnter(d); });
    DlgHostExpect(kDPCreateOrConnectDialog, [](DlgWindow* d) { DlgInputClick(d, kDPConnectButton); });
    DlgHostExpect(kDPSessionDialog, [](DlgWindow* d) {
      EXPECT_EQ(DlgListCount(d, kDPSessionList), 1);
      EXPECT_TRUE(DlgIsEnabled(d, IDOK));
      DlgInputEnter(d);
    });
  }
  NetConfig config = LoopbackConfig();
};

TEST_F(RemotePlayTest, HostingCutsTheNameAndASecondOpenShowsNothing) {
  ScriptHost("A name that goes on well past thirty-one characters");
  ASSERT_EQ(DPOpen("Evening", "Ann"), 1u);
  EXPECT_EQ(DPIsHost(), 1u);
  // The name is cut to 31 characters: "A name that goes on well past " is 30, and the t is the
  // last that fits.
  EXPECT_EQ(DP.gameName, "A name that goes on well past t");
  // Listing blocks this thread, so a second one services the module's session through DPReceive.
  // It is joined before the list is returned, and from then on DP is used by one thread again.
  const auto sessions = [&] {
    std::atomic<bool> stop{false};
    std::thread pump([&] {
      char buffer[16];
      while (!stop) DPReceive(buffer, sizeof buffer);
    });
    auto found = NetListSessions(config, 300);
    stop = true;
    pump.join();
    return found;
  }();
  ASSERT_EQ(sessions.size(), 1u);
  EXPECT_EQ(sessions[0].name, "A name that goes on well past t");

  // Drops the dialogs of the first open, so an empty list below proves that the second open showed
  // none.
  DlgHost.shown.clear();
  EXPECT_EQ(DPOpen("Evening", "Ann"), 0u);
  EXPECT_TRUE(DlgHost.shown.empty());
  DPClose();
  DPClose();
  EXPECT_EQ(DPIsHost(), 0u);
}

TEST_F(RemotePlayTest, EachWayOutOfTheDialogsLeavesNoSession) {
  struct Case {
    const char* name;
    std::function<void()> script;
  };
  // Each case gets one dialog further than needed for the case before it or takes the other
  // branch, then escapes.
  const Case cases[] = {
      {"cancel the connection", [] { DlgHostExpect(kDPConnectionDialog, [](DlgWindow* d) { DlgInputEscape(d); }); }},
      {"escape create or connect",
       [] {
         DlgHostExpect(kDPConnectionDialog, [](DlgWindow* d) { DlgInputEnter(d); });
         DlgHostExpect(kDPCreateOrConnectDialog, [](DlgWindow* d) { DlgInputEscape(d); });
       }},
      {"cancel the game name",
       [] {
         DlgHostExpect(kDPConnectionDialog, [](DlgWindow* d) { DlgInputEnter(d); });
         DlgHostExpect(kDPCreateOrConnectDialog, [](DlgWindow* d) { DlgInputClick(d, kDPCreateButton); });
         DlgHostExpect(kDPGameNameDialog, [](DlgWindow* d) { DlgInputEscape(d); });
       }},
      {"cancel the session list",
       [] {
         DlgHostExpect(kDPConnectionDialog, [](DlgWindow* d) { DlgInputEnter(d); });
         DlgHostExpect(kDPCreateOrConnectDialog, [](DlgWindow* d) { DlgInputClick(d, kDPConnectButton); });
         DlgHostExpect(kDPSessionDialog, [](DlgWindow* d) { DlgInputEscape(d); });
       }},
  };
  for (const Case& c : cases) {
    DlgHostInstall();
    c.script();
    EXPECT_EQ(DPOpen("Evening", "Ann"), 0u) << c.name;
    EXPECT_FALSE(NetSessionOpen(DP.session)) << c.name;
    // All cases but the first had accepted the connection dialog, so this also checks that backing
    // out later undoes that choice.
    EXPECT_FALSE(DP.providerChosen) << c.name;
  }
}

TEST_F(RemotePlayTest, NoSessionKeepsOkDisabledAndRefreshFindsOneThatStarted) {
  // Held outside the handler that creates it, so the host goes on answering after that dialog is
  // done and through the join.
  std::unique_ptr<OtherHost> other;
  DlgHostExpect(kDPConnectionDialog, [](DlgWindow* d) { DlgInputEnter(d); });
  DlgHostExpect(kDPCreateOrConnectDialog, [](DlgWindow* d) { DlgInputClick(d, kDPConnectButton); });
  // Capturing by reference is sound because the handler runs inside the DPOpen call below, while
  // other and config are alive.
  DlgHostExpect(kDPSessionDialog, [&](DlgWindow* d) {
    EXPECT_EQ(DlgListCount(d, kDPSessionList), 0);
    EXPECT_FALSE(DlgIsEnabled(d, IDOK));
    // Started only after the list was seen empty, so the refresh is what must find it.
    other = std::make_unique<OtherHost>(config, "Across the hall");
    DlgInputClick(d, kDPRefreshButton);
  });
  // A refresh uses up one expectation, and the refilled list is answered by this second one.
  DlgHostExpect(kDPSessionDialog, [](DlgWindow* d) {
    ASSERT_EQ(DlgListCount(d, kDPSessionList), 1);
    EXPECT_EQ(DlgListGetText(d, kDPSessionList, 0), "Across the hall");
    EXPECT_TRUE(DlgIsEnabled(d, IDOK));
    EXPECT_TRUE(DlgIsEnabled(d, kDPRefreshButton));
    // No Enter follows: this click on the row is what accepts the session.
    DlgInputListClick(d, kDPSessionList, 0, true);
  });
  ASSERT_EQ(DPOpen("Evening", "Bob"), 1u);
  EXPECT_EQ(DPIsHost(), 0u);
}

TEST_F(RemotePlayTest, OnlyMessagesFromTheAnnouncedOtherPlayerArriveAndAllWaysOfTheFramingAreChecked) {
  OtherHost other(config, "Checked");
  ScriptJoin();
  ASSERT_EQ(DPOpen("Evening", "Bob"), 1u);

  // The joining side announced its player to the host first.
  std::vector<uint8_t> first;
  // If nothing arrives within the second, first stays too short and the size check below stops the
  // test before it is indexed.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (NetReceive(other.session, first) != NetReceiveResult::Message && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_GE(first.size(), 5u);
  EXPECT_EQ(first[0], 0);
  EXPECT_EQ(std::string(first.begin() + 5, first.end()), "Bob");

  // Zeroed because "hello" is sent without a terminator; the rest of the buffer ends the string
  // for EXPECT_STREQ.
  char buffer[64] = {};
  // A failed ASSERT in here leaves the lambda only, and the test goes on.
  auto send = [&](const std::vector<uint8_t>& frame) { ASSERT_TRUE(NetSend(other.session, frame.data(), frame.size())); };
  send(Frame(1, 77, "before anyone is known"));
  EXPECT_EQ(ReceiveWithin(buffer, sizeof buffer, 200), 0u);
  // Kind 0 announces a player, and 77 becomes the one whose kind 1 messages are delivered.
  send(Frame(0, 77, "Cal"));
  send(Frame(1, 78, "from a stranger"));
  send({1, 2});  // shorter than a frame
  send(Frame(9, 77, "an unknown kind"));
  // A later announcement must not replace the first: 79's message is dropped, and the name checked
  // below is still Cal.
  send(Frame(0, 79, "a third player"));
  send(Frame(1, 79, "from the third player"));
  // 80 bytes against a buffer of 64. The message is dropped whole, since the next one delivered is
  // "hello".
  send(Frame(1, 77, std::string(80, 'x')));  // larger than the buffer
  send(Frame(1, 77, "hello"));
  ASSERT_EQ(ReceiveWithin(buffer, sizeof buffer, 1000), 1u);
  EXPECT_STREQ(buffer, "hello");
  EXPECT_EQ(DP.remotePlayerName, "Cal");

  DPSend(kDPSendGuaranteed, "reply", 5);
  std::vector<uint8_t> got;
  const auto until2 = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (NetReceive(other.session, got) != NetReceiveResult::Message && std::chrono::steady_clock::now() < until2)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_EQ(got, Frame(1, DP.localPlayerId, "reply"));
}

// Two processes over the module: the child joins, this one hosts, each says hello and hears the other.
TEST_F(RemotePlayTest, TwoProcessesCreateAndJoinASessionAndTalk) {
  // SetUp has already put the ports into DP, so the child's copy has the same ones.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    DlgHostInstall();
    DlgHostExpect(kDPConnectionDialog, [](DlgWindow* d) { DlgInputEnter(d); });
    DlgHostExpect(kDPCreateOrConnectDialog, [](DlgWindow* d) { DlgInputClick(d, kDPConnectButton); });
    // Each refresh takes one expectation, and how many are needed depends on when the host opens.
    // Those left over do not matter, because the child leaves by _exit and skips the fixture's
    // TearDown.
    for (int i = 0; i < 20; ++i)  // until the host has opened its session
      DlgHostExpect(kDPSessionDialog, [](DlgWindow* d) {
        DlgListCount(d, kDPSessionList) == 0 ? DlgInputClick(d, kDPRefreshButton) : DlgInputEnter(d);
      });
    // The exit status tells the parent what failed: 2 for the join, 3 for the greeting not heard.
    if (DPOpen("", "Bob") != 1) _exit(2);
    // Eight characters and the terminating zero, so the receiver can compare it as a string.
    DPSend(kDPSendGuaranteed, "from Bob", 9);
    char buffer[32] = {};
    const bool heard = ReceiveWithin(buffer, sizeof buffer, 3000) == 1 && std::strcmp(buffer, "from Ann") == 0;
    DPClose();
    _exit(heard ? 0 : 3);
  }
  ScriptHost("Two of us");
  ASSERT_EQ(DPOpen("Evening", "Ann"), 1u);
  char buffer[32] = {};
  // The long wait covers the child's refreshes and join as well as its message, as hosting returns
  // without waiting for a guest.
  ASSERT_EQ(ReceiveWithin(buffer, sizeof buffer, 8000), 1u);
  EXPECT_STREQ(buffer, "from Bob");
  EXPECT_EQ(DP.remotePlayerName, "Bob");
  DPSend(kDPSendGuaranteed, "from Ann", 9);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  // The child has closed its side: the host hears of it rather than waiting for ever.
  EXPECT_EQ(ReceiveWithin(buffer, sizeof buffer, 3000), 0u);
  // The 0 above would also come from a peer that is merely silent; this flag tells the two apart.
  EXPECT_TRUE(DP.peerLost);
}

}  // namespace
