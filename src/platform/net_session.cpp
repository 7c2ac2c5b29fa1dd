/*
 * Runs one side of a two-player session over ENet, with a plain UDP socket beside it for finding
 * hosts. A joiner sends a query, the host answers with its name, game port and random session id,
 * and the joiner presents that id when it connects and waits for a welcome that carries it back.
 * No thread runs here: once a session is up, network events are handled only inside
 * NetPeerConnected and NetReceive, so one of them must be called regularly. The public session
 * functions take the state's lock, and the helpers that are given the state expect it to be held.
 */
#include "platform/net_session.h"

#include "physics/trace.h"

#include <enet/enet.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <random>

namespace {

// Datagrams and packets of this game start with one of these tags and a version byte.
constexpr char kQueryTag[4] = {'Z', 'D', '2', 'Q'};
constexpr char kAnswerTag[4] = {'Z', 'D', '2', 'A'};
constexpr char kWelcomeTag[4] = {'Z', 'D', '2', 'W'};
constexpr char kMessageTag[4] = {'Z', 'D', '2', 'M'};
constexpr uint8_t kVersion = 1;
constexpr size_t kQuerySize = 5;
constexpr size_t kAnswerHeader = 12;  // tag, version, session id, game port, name length
constexpr size_t kWelcomeSize = 9;    // tag, version, session id
// Unlike the other three kinds, a message carries no version byte: its payload length starts at
// byte 4, so TakePacket compares the tag alone.
constexpr size_t kMessageHeader = 8;  // tag, payload length
constexpr size_t kInboxLimit = 256;

}  // namespace

namespace {

// Numbers travel low byte first whatever the machine's own order: port 28962 (0x7122) goes out as
// 22 71 in hex.
void PutU16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
void PutU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
uint16_t GetU16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t GetU32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
bool HasTag(const uint8_t* p, const char (&tag)[4]) { return std::memcmp(p, tag, 4) == 0 && p[4] == kVersion; }
void PutTag(uint8_t* p, const char (&tag)[4]) {
  std::memcpy(p, tag, 4);
  p[4] = kVersion;
}

// The static is set up once by whichever caller comes first, even with two threads at it. A
// failure is remembered too: NetHostSession and NetJoinSession then fail for the rest of the
// process.
bool EnetReady() {
  static const bool ready = [] {
    if (enet_initialize() != 0) return false;
    std::atexit(enet_deinitialize);
    return true;
  }();
  return ready;
}

// Cut to 32 bits, so it wraps after about 49.7 days; callers subtract two readings, which stays
// right across a wrap.
uint32_t NowMs() {
  using namespace std::chrono;
  return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Session names travel and show as plain text: printable ASCII only, at most the bound.
bool NameIsPlain(const std::string& name) {
  return name.size() <= kNetSessionNameMax &&
         std::all_of(name.begin(), name.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

// Non-blocking, so that AnswerQueries can read until nothing is left. Port 0 skips the bind and
// leaves the choice to the system. On failure it returns -1 with no socket left open.
int OpenUdpSocket(uint16_t bindPort, bool broadcast) {
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  const int on = 1;
  if (broadcast) setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
  if (bindPort != 0) {
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(bindPort);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      close(fd);
      return -1;
    }
  }
  return fd;
}

void AnswerQueries(NetSessionState& state) {
  if (state.querySocket < 0) return;
  // Larger than a query, so that a longer datagram shows a wrong size instead of being cut to a
  // matching one.
  uint8_t datagram[64];
  sockaddr_in from{};
  socklen_t fromSize = sizeof from;
  ssize_t got;
  while ((got = recvfrom(state.querySocket, datagram, sizeof datagram, 0, reinterpret_cast<sockaddr*>(&from),
                         &fromSize)) >= 0) {
    if (size_t(got) != kQuerySize || !HasTag(datagram, kQueryTag)) {
      DebugTrace(1, "session query of %zd bytes from %s dropped", got, inet_ntoa(from.sin_addr));
    } else {
      uint8_t answer[kAnswerHeader + kNetSessionNameMax];
      PutTag(answer, kAnswerTag);
      PutU32(answer + 5, state.sessionId);
      PutU16(answer + 9, state.config.gamePort);
      answer[11] = uint8_t(state.name.size());
      std::memcpy(answer + kAnswerHeader, state.name.data(), state.name.size());
      sendto(state.querySocket, answer, kAnswerHeader + state.name.size(), 0, reinterpret_cast<sockaddr*>(&from),
             fromSize);
    }
    fromSize = sizeof from;
  }
}

void SendPacket(NetSessionState& state, ENetPeer* peer, const uint8_t* data, size_t size) {
  ENetPacket* packet = enet_packet_create(data, size, ENET_PACKET_FLAG_RELIABLE);
  // ENet takes over the packet only when the send succeeds; otherwise it must be freed here. The
  // flush sends it now instead of at the next Service call.
  if (enet_peer_send(peer, 0, packet) != 0) enet_packet_destroy(packet);
  enet_host_flush(state.host);
}

void SendWelcome(NetSessionState& state, ENetPeer* peer) {
  uint8_t welcome[kWelcomeSize];
  PutTag(welcome, kWelcomeTag);
  PutU32(welcome + 5, state.sessionId);
  SendPacket(state, peer, welcome, sizeof welcome);
}

// Copies the payload into the inbox, because HandleEvent destroys the packet right afterwards. A
// message of 10 bytes must arrive as 18 bytes with 10 in its length field.
void TakePacket(NetSessionState& state, const ENetEvent& event) {
  const uint8_t* data = event.packet->data;
  const size_t size = event.packet->dataLength;
  if (event.peer != state.peer) {
    DebugTrace(1, "packet of %zu bytes from a peer outside the session dropped", size);
    return;
  }
  // The size test comes first: the later ones read eight bytes, and a shorter size would wrap in
  // the subtraction.
  if (size < kMessageHeader || std::memcmp(data, kMessageTag, 4) != 0 || GetU32(data + 4) != size - kMessageHeader ||
      size - kMessageHeader > kNetMessageMax) {
    DebugTrace(1, "malformed session packet of %zu bytes dropped", size);
    return;
  }
  if (state.inbox.size() >= kInboxLimit) {
    DebugTrace(1, "session inbox full: message of %zu bytes dropped", size);
    return;
  }
  state.inbox.emplace_back(data + kMessageHeader, data + size);
}

void HandleEvent(NetSessionState& state, const ENetEvent& event) {
  switch (event.type) {
    case ENET_EVENT_TYPE_CONNECT:
      // event.data is the session id that the joiner passed to enet_host_connect. A host whose
      // guest has left has lost set, so it refuses newcomers until the session is closed and
      // hosted again.
      if (state.isHost && state.peer == nullptr && !state.lost && event.data == state.sessionId) {
        state.peer = event.peer;
        // Equal minimum and maximum make the time-out independent of the measured round trip; the
        // 0 keeps ENet's default limit.
        enet_peer_timeout(event.peer, 0, state.config.peerTimeoutMs, state.config.peerTimeoutMs);
        SendWelcome(state, event.peer);
      } else if (event.peer != state.peer) {
        DebugTrace(1, "join refused: the session is full or the token does not match");
        enet_peer_disconnect_now(event.peer, 0);
      }
      break;
    case ENET_EVENT_TYPE_DISCONNECT:
      if (event.peer == state.peer) {
        DebugTrace(1, "the other player has left the session");
        state.peer = nullptr;
        state.lost = true;
      }
      break;
    case ENET_EVENT_TYPE_RECEIVE:
      TakePacket(state, event);
      enet_packet_destroy(event.packet);
      break;
    case ENET_EVENT_TYPE_NONE:
      break;
  }
}

// Waits at most waitMs for the first event, then drains whatever else is ready without waiting.
void Service(NetSessionState& state, uint32_t waitMs) {
  ENetEvent event;
  while (state.host != nullptr && enet_host_service(state.host, &event, waitMs) > 0) {
    HandleEvent(state, event);
    waitMs = 0;
  }
}

// Also used on a half-opened session, so the host, peer and socket are each checked before
// release. The peer belongs to the ENet host, so it is disconnected before that is destroyed. The
// config stays for the next session.
void CloseLocked(NetSessionState& state) {
  if (state.host != nullptr) {
    if (state.peer != nullptr) enet_peer_disconnect_now(state.peer, 0);
    enet_host_flush(state.host);
    enet_host_destroy(state.host);
  }
  if (state.querySocket >= 0) close(state.querySocket);
  state.host = nullptr;
  state.peer = nullptr;
  state.querySocket = -1;
  state.isHost = false;
  state.lost = false;
  state.name.clear();
  state.sessionId = 0;
  state.inbox.clear();
}

std::string CutName(const std::string& name) {
  std::string cut;
  for (char c : name) {
    if (cut.size() == kNetSessionNameMax) break;
    cut.push_back(c >= 0x20 && c < 0x7F ? c : '?');
  }
  return cut;
}

}  // namespace

// Zero is drawn again, because NetListSessions drops an answer whose session id is 0.
uint32_t NetRandomId() {
  std::random_device device;
  uint32_t id = 0;
  while (id == 0) id = device();
  return id;
}

std::vector<NetSessionEntry> NetListSessions(const NetConfig& config, uint32_t waitMs) {
  std::vector<NetSessionEntry> sessions;
  const int fd = OpenUdpSocket(0, config.queryAddress == kNetBroadcastAddress);
  if (fd < 0) {
    DebugTrace(1, "no socket for the session query");
    return sessions;
  }
  uint8_t query[kQuerySize];
  PutTag(query, kQueryTag);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(config.queryAddress);
  to.sin_port = htons(config.queryPort);
  sendto(fd, query, sizeof query, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);

  const uint32_t start = NowMs();
  for (;;) {
    const uint32_t elapsed = NowMs() - start;
    if (elapsed >= waitMs) break;
    pollfd wait{fd, POLLIN, 0};
    // Only the time left is waited for: with waitMs 500 and 120 ms gone, poll gets 380.
    if (poll(&wait, 1, int(waitMs - elapsed)) <= 0) break;
    uint8_t datagram[kAnswerHeader + kNetSessionNameMax + 1];
    sockaddr_in from{};
    socklen_t fromSize = sizeof from;
    const ssize_t got = recvfrom(fd, datagram, sizeof datagram, 0, reinterpret_cast<sockaddr*>(&from), &fromSize);
    if (got < 0) continue;
    const size_t size = size_t(got);
    // The name length must account for the rest exactly: a five-letter name makes 17 bytes.
    if (size < kAnswerHeader || !HasTag(datagram, kAnswerTag) || size != kAnswerHeader + datagram[11]) {
      DebugTrace(1, "session answer of %zu bytes from %s dropped", size, inet_ntoa(from.sin_addr));
      continue;
    }
    NetSessionEntry entry;
    entry.name.assign(reinterpret_cast<const char*>(datagram + kAnswerHeader), datagram[11]);
    entry.hostAddress = ntohl(from.sin_addr.s_addr);
    entry.gamePort = GetU16(datagram + 9);
    entry.sessionId = GetU32(datagram + 5);
    if (!NameIsPlain(entry.name) || entry.sessionId == 0 || entry.gamePort == 0) {
      DebugTrace(1, "session answer from %s with a bad name or token dropped", inet_ntoa(from.sin_addr));
      continue;
    }
    const bool seen = std::any_of(sessions.begin(), sessions.end(), [&](const NetSessionEntry& s) {
      return s.hostAddress == entry.hostAddress && s.gamePort == entry.gamePort && s.sessionId == entry.sessionId;
    });
    if (!seen) sessions.push_back(entry);
  }
  close(fd);
  return sessions;
}

bool NetHostSession(NetSessionState& state, const std::string& name) {
  std::lock_guard guard(state.lock);
  if (state.host != nullptr || !EnetReady()) return false;
  ENetAddress address{};
  address.host = ENET_HOST_ANY;
  address.port = state.config.gamePort;
  state.host = enet_host_create(&address, 1, 1, 0, 0);  // one peer slot: no third player can join
  state.querySocket = OpenUdpSocket(state.config.queryPort, false);
  // Both are opened before the check, and CloseLocked releases whichever one succeeded.
  if (state.host == nullptr || state.querySocket < 0) {
    DebugTrace(1, "session ports %u and %u cannot be had", state.config.gamePort, state.config.queryPort);
    CloseLocked(state);
    return false;
  }
  state.isHost = true;
  state.name = CutName(name);
  state.sessionId = NetRandomId();
  return true;
}

// Holds the lock until the welcome comes or connectTimeoutMs runs out, so other calls on this
// state block meanwhile.
bool NetJoinSession(NetSessionState& state, const NetSessionEntry& entry) {
  std::lock_guard guard(state.lock);
  if (state.host != nullptr || !EnetReady()) return false;
  state.host = enet_host_create(nullptr, 1, 1, 0, 0);
  if (state.host == nullptr) return false;
  ENetAddress address{};
  // ENet takes the address in network byte order but the port in host order, hence the single
  // conversion.
  address.host = htonl(entry.hostAddress);
  address.port = entry.gamePort;
  ENetPeer* peer = enet_host_connect(state.host, &address, 1, entry.sessionId);
  if (peer == nullptr) {
    CloseLocked(state);
    return false;
  }
  enet_peer_timeout(peer, 0, state.config.peerTimeoutMs, state.config.peerTimeoutMs);
  // Joined once the host's welcome carries the session's token.
  const uint32_t start = NowMs();
  bool welcomed = false;
  for (uint32_t elapsed = 0; !welcomed && elapsed < state.config.connectTimeoutMs; elapsed = NowMs() - start) {
    ENetEvent event;
    // No event, or an error, leads back to the loop's test, where the elapsed time is worked out
    // again and ends the wait.
    if (enet_host_service(state.host, &event, state.config.connectTimeoutMs - elapsed) <= 0) continue;
    if (event.type == ENET_EVENT_TYPE_DISCONNECT) break;
    if (event.type != ENET_EVENT_TYPE_RECEIVE) continue;
    const ENetPacket* packet = event.packet;
    welcomed = event.peer == peer && packet->dataLength == kWelcomeSize && HasTag(packet->data, kWelcomeTag) &&
               GetU32(packet->data + 5) == entry.sessionId;
    enet_packet_destroy(event.packet);
  }
  if (!welcomed) {
    DebugTrace(1, "no welcome from the session's host");
    CloseLocked(state);
    return false;
  }
  state.peer = peer;
  state.isHost = false;
  state.name = entry.name;
  state.sessionId = entry.sessionId;
  return true;
}

bool NetSessionOpen(NetSessionState& state) {
  std::lock_guard guard(state.lock);
  return state.host != nullptr;
}

bool NetIsHost(NetSessionState& state) {
  std::lock_guard guard(state.lock);
  return state.isHost;
}

// More than a getter: it answers queries and services the session first, so a host may take its
// guest here and messages may enter the inbox.
bool NetPeerConnected(NetSessionState& state) {
  std::lock_guard guard(state.lock);
  AnswerQueries(state);
  Service(state, 0);
  return state.peer != nullptr;
}

// An empty message is allowed: it goes out as the bare header, and data may then be null.
bool NetSend(NetSessionState& state, const void* data, size_t size) {
  std::lock_guard guard(state.lock);
  if (state.peer == nullptr || size > kNetMessageMax) return false;
  std::vector<uint8_t> packet(kMessageHeader + size);
  std::memcpy(packet.data(), kMessageTag, 4);
  PutU32(packet.data() + 4, uint32_t(size));
  if (size != 0) std::memcpy(packet.data() + kMessageHeader, data, size);
  SendPacket(state, state.peer, packet.data(), packet.size());
  return true;
}

NetReceiveResult NetReceive(NetSessionState& state, std::vector<uint8_t>& message) {
  std::lock_guard guard(state.lock);
  if (state.host == nullptr) return NetReceiveResult::NoSession;
  AnswerQueries(state);
  Service(state, 0);
  // Waiting messages come before Lost, so what the other player sent before leaving is still
  // handed over. The caller's message is changed only when the result is Message.
  if (!state.inbox.empty()) {
    message = std::move(state.inbox.front());
    state.inbox.pop_front();
    return NetReceiveResult::Message;
  }
  return state.lost ? NetReceiveResult::Lost : NetReceiveResult::Nothing;
}

void NetClose(NetSessionState& state) {
  std::lock_guard guard(state.lock);
  CloseLocked(state);
}
