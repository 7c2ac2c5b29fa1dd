/*
 * Gives two built-in views, both 240 from the origin and looking along +y, the adversary's turned
 * half round about that axis.
 */
#include "play/camera.h"

CamView CamBuiltInUserView() {
  CamView v;
  v.lookAt = {0, 0, 0};
  v.right = {0, 0, 1};
  v.up = {1, 0, 0};
  v.view = {0, 1, 0};
  v.position = {0, -240, 0};
  return v;
}

CamRelView CamBuiltInAdversaryView() {
  CamRelView v;
  v.lookAt = {0, 0, 0};
  v.negRight = {0, 0, 1};
  v.negUp = {1, 0, 0};
  v.negView = {0, -1, 0};
  v.distance = 240.0;
  return v;
}

CamState Cam{CamBuiltInUserView(), CamBuiltInAdversaryView(), false};
