// The open dialogs drawn with Dear ImGui, on the main thread inside its frame.
//
// Drawing only records what the user did; DlgViewDeliver, called once the frame is finished, hands it to the
// runtime. A procedure may then open a nested modal dialog, whose loop runs frames of its own, so nothing may be
// delivered while a frame is being built.
#pragma once

#include <cstdint>
#include <functional>

struct DlgWindow;

struct DlgViewState {
  std::function<void()> pending;  // the first thing the user did in the last frame
  // The picture of a View control, drawn by its owner into the given screen rectangle; nothing when unset.
  std::function<void(DlgWindow* dialog, int32_t id, float x, float y, float w, float h)> drawPicture;
};
extern DlgViewState DlgView;

// Inside an ImGui frame: every open modal dialog, the top one taking the input.
void DlgViewDraw();
// After the frame: what the user did reaches the dialog procedures.
void DlgViewDeliver();
