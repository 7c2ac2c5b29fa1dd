// A small valid scene image for reader tests: a table root over a cloth quad and a textured triangle.
#pragma once

#include "render/scene_writer.h"

inline SceneImage TinyScene(int32_t colourKind = 3) {
  SceneImage s;
  s.colourKind = colourKind;
  s.paletteFirst = 10;
  s.palette = {{0, 124, 32}, {120, 60, 20}};
  s.vertexLists = {{0, 0, {{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}}}};
  s.normalLists = {{0, 0, {{0, -1, 0}}}};
  s.nodes = {{3, 1, 1, -1, 6.04443359375, 0, 0, {}}, {2, 10, -1, -2, 0.0, 0, 0, {}}};
  SceneImageFace quad{0, 4, -1.0, {0, 1, 2, 3}, 0, 0, 0, {}, {0, 124, 32, 0}};
  SceneImageFace tri{0, 3, -1.0, {2, 1, 0}, 1, 1, 0, {{0, 0}, {1, 0}, {1, 1}}, {120, 60, 20, 0}};
  s.objects = {{1, 1, 0, 0, 0, 0, {}, {quad}}, {2, 0, 0, 0, 0, 0, {}, {tri}}};
  return s;
}
