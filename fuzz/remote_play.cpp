// Everything a remote peer sends is outside input. The first byte chooses what the input is: a session query
// datagram to a host, a session answer to a side listing sessions, packets from the joined player to the host
// (taken in through the remote-play receive as the game does), or a host's packets to a side joining it; packets
// as [u16 length][bytes].
#include "app/remote_play.h"

#include <arpa/inet.h>
#include <enet/enet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "platform/net_session.h"

namespace {

constexpr uint8_t kValidQuery[5] = {'Z', 'D', '2', 'Q', 1};
constexpr size_t kLargest = 8192;

int UdpSocket() {
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) __builtin_trap();
  return fd;
}

uint16_t PortOf(int fd) {
  sockaddr_in address{};
  socklen_t size = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  return ntohs(address.sin_port);
}

// A host of this game listening on the loopback address, and a guest of ours joined to it.
struct Session {
  NetConfig config;
  NetSessionState guest;
  int querier = -1;    // sends query datagrams to the host
  int answerer = -1;   // answers the lister's query with the input
  std::mutex lock;
  std::vector<uint8_t> answer;
};

Session& Open() {
  // Never destroyed: the answering thread below runs until the process ends, past static destruction.
  static Session& s = *new Session;
  static const bool ready = [] {
    std::mt19937 pick(std::random_device{}());
    s.config.queryAddress = kNetLoopbackAddress;
    s.config.connectTimeoutMs = 1500;
    for (int attempt = 0; attempt < 20 && !NetSessionOpen(DP.session); ++attempt) {
      s.config.queryPort = static_cast<uint16_t>(20000 + pick() % 20000 * 2);
      s.config.gamePort = static_cast<uint16_t>(s.config.queryPort + 1);
      DP.session.config = s.config;
      NetHostSession(DP.session, "Fuzz table");
    }
    if (!NetSessionOpen(DP.session)) return false;
    std::atomic<bool> joined{false};
    std::thread pump([&] {
      while (!joined) NetPeerConnected(DP.session);
    });
    s.guest.config = s.config;
    const bool ok =
        NetJoinSession(s.guest, {"Fuzz table", kNetLoopbackAddress, s.config.gamePort, DP.session.sessionId});
    joined = true;
    pump.join();
    DP.localPlayerId = 4321;
    DP.localPlayerName = "Host";
    s.querier = UdpSocket();
    s.answerer = UdpSocket();
    std::thread([] {
      for (;;) {
        uint8_t query[64];
        sockaddr_in from{};
        socklen_t size = sizeof from;
        if (::recvfrom(s.answerer, query, sizeof query, 0, reinterpret_cast<sockaddr*>(&from), &size) < 0) continue;
        std::lock_guard guard(s.lock);
        ::sendto(s.answerer, s.answer.data(), s.answer.size(), 0, reinterpret_cast<sockaddr*>(&from), size);
      }
    }).detach();
    return ok && NetPeerConnected(DP.session);
  }();
  if (!ready) __builtin_trap();
  return s;
}

void Query(Session& s, const uint8_t* data, size_t size) {
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  to.sin_port = htons(s.config.queryPort);
  ::sendto(s.querier, data, size, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  NetPeerConnected(DP.session);
  uint8_t answer[128];
  bool answered = false;
  while (::recv(s.querier, answer, sizeof answer, MSG_DONTWAIT) > 0) answered = true;
  const bool valid = size == sizeof kValidQuery && std::equal(data, data + size, kValidQuery);
  if (valid != answered) __builtin_trap();
}

void List(Session& s, const uint8_t* data, size_t size) {
  {
    std::lock_guard guard(s.lock);
    s.answer.assign(data, data + size);
  }
  NetConfig config = s.config;
  config.queryPort = PortOf(s.answerer);
  for (const NetSessionEntry& entry : NetListSessions(config, 3)) {
    if (entry.name.size() > kNetSessionNameMax || entry.sessionId == 0 || entry.gamePort == 0) __builtin_trap();
    for (char c : entry.name)
      if (c < 0x20 || c >= 0x7F) __builtin_trap();
  }
}

// Packets straight into a connection, past the framing our own send would add.
void SendPackets(ENetHost* host, ENetPeer* peer, const uint8_t* data, size_t size) {
  while (size >= 2) {
    const size_t length = std::min<size_t>(data[0] | data[1] << 8, size - 2);
    ENetPacket* packet = enet_packet_create(data + 2, length, ENET_PACKET_FLAG_RELIABLE);
    if (enet_peer_send(peer, 0, packet) != 0) enet_packet_destroy(packet);
    data += 2 + length;
    size -= 2 + length;
  }
  enet_host_flush(host);
}

void Packets(Session& s, const uint8_t* data, size_t size) {
  DP.remotePlayerId = 0;
  DP.remotePlayerName.clear();
  SendPackets(s.guest.host, s.guest.peer, data, size);
  std::array<uint8_t, 256> buffer{};
  for (int i = 0; i < 64; ++i) {
    DPReceiveLogged(buffer.data(), buffer.size());
    if (DP.remotePlayerName.size() > 31) __builtin_trap();
    std::vector<uint8_t> ignored;
    while (NetReceive(s.guest, ignored) == NetReceiveResult::Message) {
    }
  }
  if (DP.peerLost) __builtin_trap();
}

// Services the host until the event comes or the time is up; the event's packet, if any, is dropped.
bool AwaitEvent(ENetHost* host, ENetEventType type, ENetPeer** peer, uint32_t ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  ENetEvent event;
  while (std::chrono::steady_clock::now() < until) {
    if (enet_host_service(host, &event, 10) <= 0) continue;
    if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
    if (event.type == type) {
      if (peer) *peer = event.peer;
      return true;
    }
  }
  return false;
}

// Another program's host takes our join and answers it with the input, then leaves.
void Welcome(Session& s, const uint8_t* data, size_t size) {
  static ENetHost* other = [] {
    ENetAddress any{};
    any.host = ENET_HOST_ANY;
    return enet_host_create(&any, 1, 1, 0, 0);
  }();
  ENetAddress bound{};
  if (other == nullptr || enet_socket_get_address(other->socket, &bound) != 0) __builtin_trap();
  std::thread answer([&] {
    ENetPeer* peer = nullptr;
    if (!AwaitEvent(other, ENET_EVENT_TYPE_CONNECT, &peer, 1000)) return;
    SendPackets(other, peer, data, size);
    enet_peer_disconnect_later(peer, 0);
    if (!AwaitEvent(other, ENET_EVENT_TYPE_DISCONNECT, nullptr, 1000)) enet_peer_reset(peer);
  });
  NetSessionState joining;
  joining.config = s.config;
  joining.config.connectTimeoutMs = 500;
  NetJoinSession(joining, {"Other table", kNetLoopbackAddress, bound.port, 77});
  NetClose(joining);
  answer.join();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Session& s = Open();
  if (size == 0 || size > kLargest) return 0;
  switch (data[0] % 4) {
    case 0: Query(s, data + 1, size - 1); break;
    case 1: List(s, data + 1, size - 1); break;
    case 2: Packets(s, data + 1, size - 1); break;
    case 3: Welcome(s, data + 1, size - 1); break;
  }
  return 0;
}
