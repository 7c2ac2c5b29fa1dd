// Remote play: a two-player session with another machine, opened through four dialogs (the connection, create
// or connect, the session name, the session list), and the player messages exchanged in it. Nothing in the game
// opens a session yet; the module is complete in itself.
#pragma once

#include "platform/dialog.h"
#include "platform/net_session.h"
#include "platform/thread_sync.h"

#include <cstdint>
#include <string>
#include <vector>

inline constexpr uint16_t kDPConnectionDialog = 129;
inline constexpr uint16_t kDPCreateOrConnectDialog = 146;
inline constexpr uint16_t kDPGameNameDialog = 109;
inline constexpr uint16_t kDPSessionDialog = 130;
inline constexpr int32_t kDPProviderList = 1025;
inline constexpr int32_t kDPCreateButton = 1005;
inline constexpr int32_t kDPConnectButton = 1006;
inline constexpr int32_t kDPGameNameEdit = 1011;
inline constexpr int32_t kDPSessionList = 1024;
inline constexpr int32_t kDPRefreshButton = 1215;
inline constexpr size_t kDPGameNameMax = 31;
inline constexpr uint32_t kDPSessionListWaitMs = 300;

// Send flags the callers may pass; every message is delivered reliably and in order whatever they say.
inline constexpr uint32_t kDPSendGuaranteed = 1;

struct DPState {
  NetSessionState session;
  bool providerChosen = false;  // the connection dialog picked the provider
  uint32_t host = 0;            // 1 when this side created the session
  std::string gameName;         // at most kDPGameNameMax characters
  uint32_t localPlayerId = 0;
  std::string localPlayerName;
  bool announced = false;       // the other side knows our player
  uint32_t remotePlayerId = 0;  // 0 until the other side's player is announced
  std::string remotePlayerName;
  bool peerLost = false;        // the other side left or fell silent: the session is over
  bool receiveEventReady = false;
  AutoResetEvent receiveEvent;
  int32_t providerSelection = 0;
  int32_t sessionSelection = 0;
  std::vector<NetSessionEntry> sessions;  // the session list's rows, in row order
};
extern DPState DP;

// 1 when a session is open and the local player exists.
uint32_t DPOpen(const std::string& gameName, const std::string& playerName);
void DPClose();
// To the other player; nothing is sent without a session.
void DPSend(uint32_t flags, const void* buffer, uint32_t size);
// 1 when a player message of at most size bytes was copied into buffer; 0 without a session, when nothing
// waits, or on an error (traced).
uint32_t DPReceive(void* buffer, uint32_t size);
// The same, tracing every result but "nothing waits".
uint32_t DPReceiveLogged(void* buffer, uint32_t size);
void DPSignalReceive();
uint32_t DPIsHost();

intptr_t DPConnectionDlgProc(DlgWindow* dialog, uint32_t message, uintptr_t w, intptr_t l);
intptr_t DPCreateOrConnectDlgProc(DlgWindow* dialog, uint32_t message, uintptr_t w, intptr_t l);
intptr_t DPGameNameDlgProc(DlgWindow* dialog, uint32_t message, uintptr_t w, intptr_t l);
intptr_t DPSessionDlgProc(DlgWindow* dialog, uint32_t message, uintptr_t w, intptr_t l);
