// The call-shot dialog's table view, drawn and hit-tested by the game's renderer while the game thread is
// parked: around each use the view takes the picture's size and the overhead preset, and both are put back
// before the game resumes.
#pragma once

#include "platform/frame_mailbox.h"

#include <cstdint>

// true saves the view's size, focal length and projection centre; false restores them.
void DlgCallShotSaveView(bool save);
// The table from above, w by h pixels (as much as the back buffer holds), the chosen ball and pocket ringed
// (-1 none). An empty picture when the back buffer could not be drawn on.
void DlgCallShotViewRender(int32_t w, int32_t h, int32_t ball, int32_t pocket, Frame& picture);
// What lies under (x, y) of a w by h view: a ball 1..15, 16 + a pocket, -1 nothing.
int32_t DlgCallShotViewHitTest(int32_t x, int32_t y, int32_t w, int32_t h);
