/*
 * Lends the game's global view to the call-shot picture: each draw or hit test saves it, switches
 * to the overhead camera at the picture's size, does its work and restores it. The game thread
 * must stay parked throughout.
 */
#include "ui/dlg_call_shot_view.h"

#include "display/gfx.h"
#include "play/camera.h"
#include "play/camera_moves.h"
#include "render/frame.h"
#include "render/view.h"
#include "ui/dlg_call_shot.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr double kReferenceWidth = 320.0, kReferenceFocal = 768.0;

void PrepareView(int32_t w, int32_t h) {
  DlgCallShotSaveView(true);
  ViewState.width = static_cast<uint32_t>(w);
  ViewState.height = static_cast<uint32_t>(h);
  // The focal length grows with the width, so the framing across stays the same: 640 pixels give
  // 1536.
  ViewState.focal = w / kReferenceWidth * kReferenceFocal;
  CamViewSwapIn(CamOverheadPreset(), 0);
}

// The game's own view again, and its viewport on the back buffer.
void RestoreView() {
  DlgCallShotSaveView(false);
  CamViewSwapBack(0);
  GfxUpdateClientRect();
}

// A plain cast could wrap a large size to a negative one; here 40000 becomes 32767.
int16_t Pixels(int32_t size) { return static_cast<int16_t>(std::clamp<int32_t>(size, 0, INT16_MAX)); }

}  // namespace

void DlgCallShotSaveView(bool save) {
  DlgCallShotSavedView& s = DlgCallShot.savedView;
  ViewStateRecord& v = ViewState;
  if (save) {
    // There is one slot, so a second save before the restore would lose the game's view.
    s = {v.width, v.height, v.focal, v.projCentreX, v.projCentreY};
    return;
  }
  v.width = s.width;
  v.height = s.height;
  v.focal = s.focal;
  v.projCentreX = s.projCentreX;
  v.projCentreY = s.projCentreY;
}

void DlgCallShotViewRender(int32_t w, int32_t h, int32_t ball, int32_t pocket, Frame& picture) {
  PrepareView(w, h);
  SceneRenderCallShotView(GfxRect{0, 0, Pixels(h), Pixels(w)}, ball, pocket, picture);
  RestoreView();
}

int32_t DlgCallShotViewHitTest(int32_t x, int32_t y, int32_t w, int32_t h) {
  PrepareView(w, h);
  const int32_t hit = SceneHitTestBallOrPocket(x, y);
  RestoreView();
  return hit;
}
