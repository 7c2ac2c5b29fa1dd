// A two-player session between two machines: one side hosts under a session name and answers session
// queries on a UDP port; the other lists the sessions at an address (the local network by default) and joins
// one. Messages between the two are reliable and ordered. One session per process; a host takes one guest
// and no more. Every received datagram and packet is checked before it is handed on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

inline constexpr size_t kNetSessionNameMax = 31;
inline constexpr size_t kNetMessageMax = 4096;  // largest message payload either side accepts
inline constexpr uint32_t kNetBroadcastAddress = 0xFFFFFFFFu;
inline constexpr uint32_t kNetLoopbackAddress = 0x7F000001u;

// Addresses are IPv4 in host byte order.
struct NetConfig {
  uint32_t queryAddress = kNetBroadcastAddress;  // where a joining side asks for sessions
  uint16_t queryPort = 28961;                    // the host answers queries here
  uint16_t gamePort = 28962;                     // the host takes its guest here
  uint32_t connectTimeoutMs = 3000;              // a join that gets no answer in this time fails
  uint32_t peerTimeoutMs = 5000;                 // a peer silent this long is lost
};

struct NetSessionEntry {
  std::string name;
  uint32_t hostAddress = 0;
  uint16_t gamePort = 0;
  uint32_t sessionId = 0;  // the host's token for this session; a join must present it
};

enum class NetReceiveResult : uint8_t { Message, Nothing, Lost, NoSession };

struct _ENetHost;
struct _ENetPeer;

// One side's session. The game keeps one; a test may run a host and a guest side by side in one process.
struct NetSessionState {
  std::mutex lock;
  NetConfig config;  // what the next host or join uses
  _ENetHost* host = nullptr;
  _ENetPeer* peer = nullptr;  // the other player once accepted (host) or welcomed (guest)
  int querySocket = -1;      // the host's query port
  bool isHost = false;
  bool lost = false;
  std::string name;
  uint32_t sessionId = 0;
  std::deque<std::vector<uint8_t>> inbox;
};

// A random non-zero token, for session and player ids.
uint32_t NetRandomId();

// Asks for sessions at the configured query address and gathers the answers that arrive within waitMs.
// Answers that are malformed or not of this game are dropped.
std::vector<NetSessionEntry> NetListSessions(const NetConfig& config, uint32_t waitMs);

// Opens a session under the name (cut to kNetSessionNameMax). false when a session is open or the ports
// cannot be had.
bool NetHostSession(NetSessionState& session, const std::string& name);
// Joins a listed session; false when a session is open, the host refuses or nothing answers in time.
bool NetJoinSession(NetSessionState& session, const NetSessionEntry& entry);

bool NetSessionOpen(NetSessionState& session);
bool NetIsHost(NetSessionState& session);
// The host: whether its guest has joined. The guest: always once joined.
bool NetPeerConnected(NetSessionState& session);

// Sends to the other player. false without a connected peer or for a payload over kNetMessageMax.
bool NetSend(NetSessionState& session, const void* data, size_t size);
// Services the session (answers queries, takes the guest, receives) and hands over the oldest message.
NetReceiveResult NetReceive(NetSessionState& session, std::vector<uint8_t>& message);
// Ends the session; does nothing without one.
void NetClose(NetSessionState& session);
