// "CO Edit Tool": a developer's view of the current computer player's profile, its rating for the game type
// and the composure of its last shot; Replay writes the edited values back. UI thread, while the game waits.
#pragma once

#include "platform/dialog.h"

#include <array>
#include <cstdint>
#include <string>

inline constexpr uint16_t kDlgProfileEditor = 362;
inline constexpr int32_t kDlgProfileContinue = 1248;
inline constexpr int32_t kDlgProfileReplay = 1249;

struct DlgProfileEditorState {
  bool replayRequested = false;
  // The texts the edit fields were given, 1218..1246 from index 0: a field whose text is unchanged at Replay
  // keeps its value exactly.
  std::array<std::string, 29> shown{};
};
extern DlgProfileEditorState DlgProfileEditor;

// Runs dialog 362 on the current profile; its result (0 Continue, 1 Replay, -1 when nothing could run it).
intptr_t CODlgEditTool();
intptr_t CODlgEditToolProc(DlgWindow* dialog, uint32_t message, uintptr_t w, intptr_t l);
// The dialog at the screen's top-left corner, its size kept, with the cursor at its centre.
void CODlgCenterAtOrigin(DlgWindow* dialog);
