/*
 * Holds the one shared frame and camera, both replaced by each call.
 */
#include "render/pixel_view.h"

PixelViewState PixelView;

void PixelViewSet(const PixelFrame& frame, const PixelCamera& camera) {
  PixelView.frame = frame;
  PixelView.camera = camera;
}
