/*
 * Runs a two-player network session on one shared state, DP. DPOpen walks through the dialogs,
 * whose procedures store their choices in DP, then hosts or joins a session and gives the local
 * player an id. From then on DPSend wraps each message in a frame, while DPReceive and
 * DPReceiveLogged both go through ReceiveOne, which takes in system frames on the way and accepts
 * player messages only from the announced remote player. The announcement is tried at opening and
 * again on sends and receives until it gets through. DPClose must run before a new DPOpen can
 * succeed.
 */
#include "app/remote_play.h"

#include "app/shell.h"
#include "physics/trace.h"

#include <algorithm>
#include <cstring>

DPState DP;

namespace {

// Every message in the session is a frame: its kind, the sending player's id, then the payload. The other
// side's id is announced in a system frame when its player is created.
enum FrameKind : uint8_t { kFramePlayerCreated = 0, kFramePlayer = 1 };
// One kind byte and four id bytes; the payload starts at offset 5.
constexpr size_t kFrameHeader = 5;
// Limits both directions: DPOpen cuts our own name to this length, and TakeSystemFrame refuses an
// announcement with a longer one.
constexpr size_t kPlayerNameMax = 31;

// Result codes carried in the traces.
constexpr uint32_t kDPOk = 0;
// The ordinary outcome of polling an idle session, so neither receive function traces it.
constexpr uint32_t kDPErrNoMessages = 0x190;
constexpr uint32_t kDPErrBufferTooSmall = 0x1E;
constexpr uint32_t kDPErrConnectionLost = 0x64;
constexpr uint32_t kDPErrInvalidSender = 0x1F4;
constexpr uint32_t kDPErrNoSession = 0x1AE;

constexpr uint32_t kErrorCantConnect = 97;
constexpr uint32_t kErrorCantCreatePlayer = 98;
const char* const kProviderName = "Internet TCP/IP Connection";

// The id is written lowest byte first by shifting, so the layout does not depend on the machine's
// byte order: 0x01020304 goes out as 04 03 02 01. With size 0 the payload pointer is not touched
// and the frame is just its header.
std::vector<uint8_t> Frame(FrameKind kind, const void* payload, size_t size) {
  std::vector<uint8_t> frame(kFrameHeader + size);
  frame[0] = kind;
  for (int i = 0; i < 4; ++i) frame[1 + i] = uint8_t(DP.localPlayerId >> (8 * i));
  if (size != 0) std::memcpy(frame.data() + kFrameHeader, payload, size);
  return frame;
}

// Reverses the byte order Frame writes. The frame must hold at least kFrameHeader bytes;
// ReceiveOne drops shorter ones before any call gets here.
uint32_t FrameSender(const std::vector<uint8_t>& frame) {
  uint32_t id = 0;
  for (int i = 0; i < 4; ++i) id |= uint32_t(frame[1 + i]) << (8 * i);
  return id;
}

// The host learns of its guest only once it has joined: the announcement goes out then.
void Announce() {
  // Does nothing once the announcement has gone out, so callers can run it before every send or
  // receive. It also waits until there is a local id and a connected peer.
  if (DP.announced || DP.localPlayerId == 0 || !NetPeerConnected(DP.session)) return;
  const std::vector<uint8_t> frame = Frame(kFramePlayerCreated, DP.localPlayerName.data(), DP.localPlayerName.size());
  // The flag takes the result of the send, so a failed announcement is tried again at the next
  // call.
  DP.announced = NetSend(DP.session, frame.data(), frame.size());
}

// Takes in a system frame; false when it is not one this side accepts.
bool TakeSystemFrame(const std::vector<uint8_t>& frame) {
  // Every check comes before the first assignment, so a refused frame leaves DP unchanged. Sender
  // 0 is refused because a remotePlayerId of 0 means that nobody has been announced.
  const uint32_t sender = FrameSender(frame);
  if (frame[0] != kFramePlayerCreated || sender == 0 || frame.size() - kFrameHeader > kPlayerNameMax) return false;
  // A repeated announcement from the same id passes and simply replaces the name.
  if (DP.remotePlayerId != 0 && DP.remotePlayerId != sender) return false;  // one other player, ever
  DP.remotePlayerId = sender;
  DP.remotePlayerName.assign(reinterpret_cast<const char*>(frame.data() + kFrameHeader), frame.size() - kFrameHeader);
  return true;
}

// One receive: the result code, the sender of a player message and its payload copied into buffer.
uint32_t ReceiveOne(void* buffer, uint32_t size, uint32_t* sender) {
  *sender = 0;
  if (!NetSessionOpen(DP.session)) return kDPErrNoSession;
  Announce();
  std::vector<uint8_t> frame;
  // Goes round until a player message or a result code ends the call. Short frames and system
  // frames only cause another pass, so one call may consume several frames.
  for (;;) {
    switch (NetReceive(DP.session, frame)) {
      case NetReceiveResult::NoSession: return kDPErrNoSession;
      case NetReceiveResult::Nothing: return kDPErrNoMessages;
      case NetReceiveResult::Lost:
        // Stays set until DPClose clears it, so the loss can still be seen after this result has
        // been returned.
        DP.peerLost = true;
        return kDPErrConnectionLost;
      // Leaves the switch, not the loop: the frame is examined below.
      case NetReceiveResult::Message: break;
    }
    if (frame.size() < kFrameHeader) {
      DebugTrace(1, "remote frame of %zu bytes dropped", frame.size());
      continue;
    }
    if (frame[0] != kFramePlayer) {
      if (!TakeSystemFrame(frame)) DebugTrace(1, "remote system frame of kind %u dropped", frame[0]);
      continue;  // system messages are taken in and the receive goes on
    }
    *sender = FrameSender(frame);
    // The announcement must have been taken in first, otherwise even the real opponent's message
    // is refused. The sender stays filled in so that DPReceiveLogged can trace it.
    if (DP.remotePlayerId == 0 || *sender != DP.remotePlayerId) {
      DebugTrace(1, "remote message from unknown player %u dropped", *sender);
      return kDPErrInvalidSender;
    }
    const size_t payload = frame.size() - kFrameHeader;
    // A message is copied whole or not at all. With a 20-byte buffer, a 25-byte frame fits
    // exactly, while one of 26 bytes is refused.
    if (payload > size) return kDPErrBufferTooSmall;
    if (payload != 0) std::memcpy(buffer, frame.data() + kFrameHeader, payload);
    return kDPOk;
  }
}

// Drops the session and the provider choice only; the player ids, names and session list are left
// to DPClose.
void ReleaseProvider() {
  NetClose(DP.session);
  DP.providerChosen = false;
}

// With no valid row selected the dialog is left open, which the IDOK handler checks for
// afterwards.
void ChooseProvider(DlgWindow* dialog) {
  if (DP.providerSelection < 0 || DP.providerSelection >= DlgListCount(dialog, kDPProviderList)) return;
  DP.providerChosen = true;
  DlgEnd(dialog, 1);
}

// Adds rows without removing old ones, so the list box must be empty on entry. When no session is
// found, OK stays disabled and the selection keeps the -1 its callers set.
void ListSessions(DlgWindow* dialog) {
  DP.sessions = NetListSessions(DP.session.config, kDPSessionListWaitMs);
  // A sorted list: the rows and their sessions in name order, so a row's index is its session's.
  std::stable_sort(DP.sessions.begin(), DP.sessions.end(),
                   [](const NetSessionEntry& a, const NetSessionEntry& b) { return a.name < b.name; });
  for (const NetSessionEntry& entry : DP.sessions) DlgListAdd(dialog, kDPSessionList, entry.name);
  if (!DP.sessions.empty()) {
    DlgSetFocus(dialog, kDPSessionList);
    DlgListSetSel(dialog, kDPSessionList, 0);
    DP.sessionSelection = 0;
  }
  DlgEnable(dialog, IDOK, !DP.sessions.empty());
  DlgSetFocus(dialog, kDPSessionList);
}

// A missing selection leaves the dialog open. A failed join reports the error, releases the
// provider and ends the dialog with 0, which DPOpen treats as giving up.
void OpenSelectedSession(DlgWindow* dialog) {
  if (DP.sessionSelection < 0 || size_t(DP.sessionSelection) >= DP.sessions.size()) return;
  if (NetJoinSession(DP.session, DP.sessions[size_t(DP.sessionSelection)])) {
    DebugTrace(1, "DirectPlay Client Open OK");
    DlgEnd(dialog, 1);
    return;
  }
  AppErrorBox(kErrorCantConnect);
  DebugTrace(1, "DirectPlay Client Open Failed= %x", kDPErrConnectionLost);
  ReleaseProvider();
  DlgEnd(dialog, 0);
}

}  // namespace

uint32_t DPOpen(const std::string& gameName, const std::string& playerName) {
  // A provider is still chosen from an earlier opening: that session is left alone and this call
  // fails.
  if (DP.providerChosen) return 0;
  // Both conditions are needed: the dialog also ends with 1 when it lacks its provider list, and
  // then nothing has been chosen.
  if (AppAskDialogProc(kDPConnectionDialog, DPConnectionDlgProc) != 1 || !DP.providerChosen) return 0;
  switch (AppAskDialogProc(kDPCreateOrConnectDialog, DPCreateOrConnectDlgProc)) {
    case 1:
      DP.host = 1;
      DP.gameName = gameName.substr(0, kDPGameNameMax);
      if (AppAskDialogProc(kDPGameNameDialog, DPGameNameDlgProc) != 1) {
        DPClose();
        return 0;
      }
      if (!NetHostSession(DP.session, DP.gameName)) {
        AppErrorBox(kErrorCantConnect);
        DebugTrace(1, "DirectPlay Host Open Failed= %x", kDPErrNoSession);
        DPClose();
        return 0;
      }
      break;
    case 2:
      DP.host = 0;
      if (AppAskDialogProc(kDPSessionDialog, DPSessionDlgProc) != 1) {
        // The session dialog releases the provider itself on a cancel or a failed join, so a
        // cleared flag here means it ended in one of those ways.
        if (!DP.providerChosen) DebugTrace(1, "DirectPlay GetGame Failed");
        DPClose();
        return 0;
      }
      break;
    default:
      DPClose();
      return 0;
  }
  DP.receiveEventReady = true;
  DP.localPlayerId = NetRandomId();
  DP.localPlayerName = playerName.substr(0, kPlayerNameMax);
  DP.announced = false;
  Announce();
  // A guest has already joined its host, so an announcement that did not go out is a failure. A
  // host normally has no guest yet and carries on; later sends and receives announce it.
  if (DP.host == 0 && !DP.announced) {
    AppErrorBox(kErrorCantCreatePlayer);
    DPClose();
    return 0;
  }
  DebugTrace(1, "DirectPlay Create Player, dcoID = %d", static_cast<int>(DP.localPlayerId));
  return 1;
}

void DPClose() {
  // Makes a repeated close harmless: with no provider and no open session there is nothing to
  // undo.
  if (!DP.providerChosen && !NetSessionOpen(DP.session)) return;
  DP.receiveEventReady = false;
  ReleaseProvider();
  DP.host = 0;
  DP.localPlayerId = 0;
  DP.remotePlayerId = 0;
  DP.remotePlayerName.clear();
  DP.peerLost = false;
  DP.sessions.clear();
  DP.announced = false;
}

void DPSend(uint32_t, const void* buffer, uint32_t size) {
  if (!NetSessionOpen(DP.session) || DP.localPlayerId == 0) return;
  // Has to precede the message, because the receiver rejects player frames from an id it has not
  // been told of.
  Announce();
  if (!NetPeerConnected(DP.session)) return;  // nobody else in the session yet
  const std::vector<uint8_t> frame = Frame(kFramePlayer, buffer, size);
  if (!NetSend(DP.session, frame.data(), frame.size()))
    DebugTrace(1, "DirectPlay Send Failed, result = %x", kDPErrBufferTooSmall);
}

// Stays quiet when nothing waits or no session is open, so it can be polled without filling the
// trace.
uint32_t DPReceive(void* buffer, uint32_t size) {
  uint32_t sender = 0;
  const uint32_t result = ReceiveOne(buffer, size, &sender);
  if (result == kDPOk) return 1;
  if (result != kDPErrNoMessages && result != kDPErrNoSession) DebugTrace(1, "DirectPlay Receive Error = %x", result);
  return 0;
}

uint32_t DPReceiveLogged(void* buffer, uint32_t size) {
  uint32_t sender = 0;
  const uint32_t result = ReceiveOne(buffer, size, &sender);
  // Successful receives are traced too, with status 0, and so is a missing session.
  if (result != kDPErrNoMessages)
    DebugTrace(1, "Received message, from = %d, status = %x", static_cast<int>(sender), result);
  return result == kDPOk ? 1 : 0;
}

void DPSignalReceive() {
  // Signals only between a successful opening and DPClose, which lowers the flag before it closes
  // the session.
  if (DP.receiveEventReady) EventSet(DP.receiveEvent);
}

uint32_t DPIsHost() { return DP.host; }

intptr_t DPConnectionDlgProc(DlgWindow* dialog, uint32_t message, uintptr_t w, intptr_t) {
  switch (message) {
    case WM_INITDIALOG:
      AppCenterDialog(dialog, 0, 0);
      if (DlgItem(dialog, kDPProviderList) == nullptr) {
        DlgEnd(dialog, 1);
        return 1;
      }
      DlgListAdd(dialog, kDPProviderList, kProviderName);
      DlgSetFocus(dialog, kDPProviderList);
      DlgListSetSel(dialog, kDPProviderList, 0);
      DP.providerSelection = 0;
      // By the Win32 convention, 0 tells the dialog manager to keep the focus set here rather than
      // choose its own.
      return 0;
    case WM_COMMAND:
      switch (DlgCommandId(w)) {
        case kDPProviderList:
          if (DlgCommandCode(w) == LBN_SELCHANGE || DlgCommandCode(w) == LBN_DBLCLK)
            DP.providerSelection = DlgListGetSel(dialog, kDPProviderList);
          if (DlgCommandCode(w) == LBN_DBLCLK) ChooseProvider(dialog);
          return 1;
        case IDOK:
          ChooseProvider(dialog);
          // Still open means no valid row was selected; OK then counts as a cancel.
          if (!dialog->ended) DlgEnd(dialog, 0);
          return 1;
        case IDCANCEL:
          DlgEnd(dialog, 0);
          return 1;
      }
      return 0;
  }
  return 0;
}

// The results 1 and 2 are the create and connect cases in DPOpen; the -1 of a cancel falls into
// its default case and closes.
intptr_t DPCreateOrConnectDlgProc(DlgWindow* dialog, uint32_t message, uintptr_t w, intptr_t) {
  if (message == WM_INITDIALOG) {
    AppCenterDialog(dialog, 0, 0);
    return 1;
  }
  if (message != WM_COMMAND) return 0;
  switch (DlgCommandId(w)) {
    case kDPCreateButton: DlgEnd(dialog, 1); return 1;
    case kDPConnectButton: DlgEnd(dialog, 2); return 1;
    case IDCANCEL: DlgEnd(dialog, -1); return 1;
  }
  return 0;
}

intptr_t DPGameNameDlgProc(DlgWindow* dialog, uint32_t message, uintptr_t w, intptr_t) {
  if (message == WM_INITDIALOG) {
    AppCenterDialog(dialog, 0, 0);
    DlgSetText(dialog, kDPGameNameEdit, DP.gameName);
    return 1;
  }
  if (message != WM_COMMAND) return 0;
  switch (DlgCommandId(w)) {
    case IDOK: {
      std::string text = DlgGetText(dialog, kDPGameNameEdit);
      // Keeps the first line only: "abc\r\ndef" becomes "abc". Without a line break find_first_of
      // gives npos and the whole text is kept.
      text = text.substr(0, text.find_first_of("\r\n"));
      DP.gameName = text.substr(0, kDPGameNameMax);
      DlgEnd(dialog, 1);
      return 1;
    }
    case IDCANCEL: DlgEnd(dialog, 0); return 1;
  }
  return 0;
}

intptr_t DPSessionDlgProc(DlgWindow* dialog, uint32_t message, uintptr_t w, intptr_t) {
  if (message == WM_INITDIALOG) {
    AppCenterDialog(dialog, 0, 0);
    if (DlgItem(dialog, kDPSessionList) == nullptr) {
      DlgEnd(dialog, 1);
      return 1;
    }
    DP.sessionSelection = -1;
    ListSessions(dialog);
    return 0;
  }
  if (message != WM_COMMAND) return 0;
  switch (DlgCommandId(w)) {
    case kDPRefreshButton:
      // The button stays disabled until the new listing is complete.
      DlgEnable(dialog, kDPRefreshButton, false);
      // Old rows have to go first, since a row's index is used directly as an index into
      // DP.sessions.
      DlgListReset(dialog, kDPSessionList);
      DP.sessionSelection = -1;
      ListSessions(dialog);
      DlgEnable(dialog, kDPRefreshButton, true);
      return 1;
    case kDPSessionList:
      if (DlgCommandCode(w) == LBN_SELCHANGE || DlgCommandCode(w) == LBN_DBLCLK)
        DP.sessionSelection = DlgListGetSel(dialog, kDPSessionList);
      if (DlgCommandCode(w) == LBN_DBLCLK) OpenSelectedSession(dialog);
      return 1;
    case IDOK:
      OpenSelectedSession(dialog);
      return 1;
    case IDCANCEL:
      ReleaseProvider();
      DlgEnd(dialog, 0);
      return 1;
  }
  return 0;
}
