// Where the call-shot dialog's view from above puts a point of the table (x across it, z along it) in a view of
// the given size: the camera 240 units above the centre, the table's length across the view.
#pragma once

#include "platform/dialog.h"
#include "render/view.h"

#include <cmath>

inline ViewPixel OverheadPixel(double x, double z, const DlgRect& view) {
  const double focal = view.w / 320.0 * 768.0;
  return {static_cast<int32_t>(std::floor(view.w / 2.0 + 0.5 + focal * z / 240.0)),
          static_cast<int32_t>(std::floor(view.h / 2.0 + 0.5 + focal * x / 240.0))};
}
