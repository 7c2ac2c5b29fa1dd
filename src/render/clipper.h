// Polygon clipper: a convex polygon of camera-space vertices is rejected when it lies wholly outside one
// plane (a frustum plane or a table-silhouette plane), clipped against the near and four side planes
// otherwise, dropped when it faces away, and handed to the renderer through the polygon wrappers.
// Front-ends turn vertex arrays into the pointer lists it takes. Game thread only.
#pragma once

#include "render/rnd_abi.h"
#include "render/scene_file.h"

#include <array>
#include <cstdint>

inline constexpr uint32_t kOutNear = 1, kOutLeft = 2, kOutRight = 4, kOutTop = 8, kOutBottom = 16;
inline constexpr uint32_t kOutFrustum = 31;
inline constexpr int kClipCapacity = 64;
// Input vertices plus the at most five that clipping adds must fit the working lists.
inline constexpr int32_t kClipMaxInput = kClipCapacity - 5;

enum class ClipAttributes : uint8_t { None, Colour, Texture };

struct ClipperState {
  std::array<std::array<DrawVertex*, kClipCapacity>, 2> lists{};
  std::array<DrawVertex, kClipCapacity> created{};  // valid until the next clipper call
  std::array<std::array<uint32_t, 3>, kClipCapacity> attributes{};
  int createdCount = 0;
  uint32_t planes = 0;  // frustum planes still to clip against
  ClipAttributes kind = ClipAttributes::None;
  std::array<DrawVertex*, kClipCapacity> frontList{};  // the front-ends' pointer list
  std::array<std::array<float, 2>, kClipCapacity> frontUV{};  // a face's (u, v) pairs, one per vertex
};
extern ClipperState Clipper;

void DrawClipPolyFlat(DrawVertex** list, int32_t n, uint32_t colour);
// No back-face test: the cloth is drawn whatever its winding.
void DrawClipPolyShaded(DrawVertex** list, int32_t n, uint32_t colour, RndSpanRoutine spans);
void DrawClipPolyGouraud(DrawVertex** list, int32_t n);
void DrawClipPolyGouraudDither(DrawVertex** list, int32_t n);
void DrawClipPolyTexture(DrawVertex** list, int32_t n, uint32_t texture);
void DrawClipPolyTextureTrans(DrawVertex** list, int32_t n, uint32_t texture);

// Clips the working list against the planes of Clipper.planes; the count left (below 3: nothing to draw).
int32_t DrawClipPolygon(DrawVertex** list, int32_t n);
// The frustum bits of a camera-space vertex; projected when it is inside.
void DrawClassifyVertex(DrawVertex& v);
// w = 1/z and the screen position with 16 fraction bits, rounded to nearest.
void DrawProjectVertex(DrawVertex& v);
// 1 when the first three vertices wind the visible way round (or the polygon is edge-on).
bool DrawFacesViewer(DrawVertex* const* list);

// A scene face over its object's vertex array: flat in the material colour, or textured while textures are
// drawn; the shaded form hands the span routine its rows.
void DrawFace(const SceneFaceCompanion& face, DrawVertex* vertices);
void DrawFaceShaded(const SceneFaceCompanion& face, DrawVertex* vertices, RndSpanRoutine spans);
// Contiguous vertex arrays.
void DrawPolyFlatIndexed(DrawVertex* vertices, int32_t n, uint32_t paletteIndex);
void DrawPolyGouraudDither(DrawVertex* vertices, int32_t n);
void DrawPolyMaterial(DrawVertex* vertices, int32_t n, const SceneMaterial& material);
