// A small reference rasteriser over the loaded scene: flat polygons from a camera, either painted in the tree's
// back-to-front order (the walk's plane tests, the table node's cloth first) or depth-tested per pixel. Where the
// two pictures differ, the scene's tree draws something in the wrong order.
#pragma once

#include "render/scene_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <fstream>
#include <limits>
#include <vector>

struct RefCamera {
  Vec3 position, right, down, view;
  double focal = 0.0;
  double nearZ = 0.5;
};

// A camera at position looking at target, y down on the screen.
inline RefCamera RefLookAt(const Vec3& position, const Vec3& target, int width) {
  RefCamera c;
  c.position = position;
  c.view = VecSub(target, position);
  VecNormalize(c.view);
  VecCross({0, 1, 0}, c.view, c.right);
  VecNormalize(c.right);
  VecCross(c.view, c.right, c.down);
  c.focal = width * 0.5 / std::tan(0.5 * 1.1);  // about 63 degrees across
  // A far camera looking into the room does not see what lies between it and the room's middle.
  const double d = VecLength(position);
  if (d > 66 && VecDot(position, c.view) <= 0) c.nearZ = d - 64;
  return c;
}

struct RefImage {
  int width = 0, height = 0;
  std::vector<std::array<uint8_t, 3>> pixels;
  std::vector<double> depth;
  RefImage(int w, int h) : width(w), height(h), pixels(w * h, {0, 0, 0}), depth(w * h, 1e30) {}

  void WriteBmp(const std::filesystem::path& path) const {
    const uint32_t row = (width * 3 + 3) & ~3u, size = 54 + row * height;
    std::vector<uint8_t> b(size, 0);
    auto u32 = [&](size_t at, uint32_t v) {
      for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    u32(2, size);
    u32(10, 54);
    u32(14, 40);
    u32(18, width);
    u32(22, height);
    b[26] = 1;
    b[28] = 24;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const auto& p = pixels[(height - 1 - y) * width + x];
        uint8_t* d = &b[54 + y * row + x * 3];
        d[0] = p[2];
        d[1] = p[1];
        d[2] = p[0];
      }
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
  }
};

// Fills a convex polygon given in world space; clipped at a near plane in front of the camera.
inline void RefFill(RefImage& img, const RefCamera& cam, const std::vector<Vec3>& world,
                    std::array<uint8_t, 3> colour, bool depthTest) {
  const double kNear = cam.nearZ;
  std::vector<Vec3> in, clipped;
  for (const Vec3& p : world) {
    const Vec3 d = VecSub(p, cam.position);
    in.push_back({VecDot(d, cam.right), VecDot(d, cam.down), VecDot(d, cam.view)});
  }
  for (size_t i = 0; i < in.size(); ++i) {
    const Vec3& a = in[i];
    const Vec3& b = in[(i + 1) % in.size()];
    if (a.z >= kNear) clipped.push_back(a);
    if ((a.z >= kNear) != (b.z >= kNear)) {
      const double t = (kNear - a.z) / (b.z - a.z);
      clipped.push_back(VecAdd(a, VecScale(VecSub(b, a), t)));
    }
  }
  if (clipped.size() < 3) return;
  // The plane in camera space gives the depth along each pixel's ray.
  Vec3 n;
  VecCross(VecSub(clipped[1], clipped[0]), VecSub(clipped[2], clipped[0]), n);
  for (size_t i = 3; i < clipped.size() && VecLength(n) < 1e-12; ++i)
    VecCross(VecSub(clipped[1], clipped[0]), VecSub(clipped[i], clipped[0]), n);
  const double d = VecDot(n, clipped[0]);
  const double cx = img.width * 0.5, cy = img.height * 0.5;
  std::vector<std::array<double, 2>> s;
  double minX = 1e30, maxX = -1e30, minY = 1e30, maxY = -1e30;
  for (const Vec3& p : clipped) {
    s.push_back({cx + cam.focal * p.x / p.z, cy + cam.focal * p.y / p.z});
    minX = std::min(minX, s.back()[0]);
    maxX = std::max(maxX, s.back()[0]);
    minY = std::min(minY, s.back()[1]);
    maxY = std::max(maxY, s.back()[1]);
  }
  double area = 0.0;
  for (size_t i = 0; i < s.size(); ++i) {
    const auto& a = s[i];
    const auto& b = s[(i + 1) % s.size()];
    area += a[0] * b[1] - b[0] * a[1];
  }
  if (std::fabs(area) < 1e-12) return;
  const int x0 = std::max(0, static_cast<int>(std::floor(minX))), x1 = std::min(img.width - 1, static_cast<int>(maxX));
  const int y0 = std::max(0, static_cast<int>(std::floor(minY))), y1 = std::min(img.height - 1, static_cast<int>(maxY));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      bool inside = true;
      for (size_t i = 0; i < s.size() && inside; ++i) {
        const auto& a = s[i];
        const auto& b = s[(i + 1) % s.size()];
        const double e = (b[0] - a[0]) * (py - a[1]) - (b[1] - a[1]) * (px - a[0]);
        inside = area > 0 ? e >= 0 : e <= 0;
      }
      if (!inside) continue;
      const Vec3 ray{(px - cx) / cam.focal, (py - cy) / cam.focal, 1.0};
      const double denom = VecDot(n, ray);
      const double z = std::fabs(denom) < 1e-15 ? 1e30 : d / denom;
      const int at = y * img.width + x;
      // Coplanar faces (sights, rugs, pictures) are decided by drawing order.
      if (depthTest && z > img.depth[at] * (1.0 + 1e-4)) continue;
      img.depth[at] = z;
      img.pixels[at] = colour;
    }
}

struct RefPainter {
  RefImage& img;
  const RefCamera& cam;
  bool depthTest;
  // When set: what is painted in place of the rails-and-balls node's cushions, and before and after the table
  // root (the renderer's moving parts).
  std::function<void()> railsAndBalls = nullptr;
  std::function<void()> beforeTableRoot = nullptr, afterTableRoot = nullptr;

  std::array<uint8_t, 3> Colour(const SceneObject& o, int f) const { return o.companions[f].material->rgb; }

  void Face(const SceneObject& o, int f) {
    const SceneFace& face = o.faces[f];
    const Vec3& n = o.normals->normals[face.faceWord & 0xFF];
    if (!(face.distance < VecDot(n, cam.position))) return;
    std::vector<Vec3> points;
    for (uint32_t v = 0; v < face.vertexCount; ++v) points.push_back(o.vertices->positions[face.vertices[v]]);
    RefFill(img, cam, points, Colour(o, f), depthTest);
  }
  void Object(const SceneObject& o) {
    if (&o == SceneFile.special) return;
    for (int f = 0; f < o.faceCount; ++f) Face(o, f);
  }
  void Objects(const SceneRef& ref, std::vector<const SceneObject*>& out) {
    if (ref.object) out.push_back(ref.object);
    if (ref.node) {
      Objects(ref.node->childA, out);
      Objects(ref.node->childB, out);
    }
  }
  void Walk(const SceneRef& ref) {
    if (ref.object) return Object(*ref.object);
    const SceneNode& node = *ref.node;
    if (node.kind == kSceneNodeRailsAndBalls && railsAndBalls) return railsAndBalls();
    if (node.kind == kSceneNodeTableRoot && beforeTableRoot) {
      beforeTableRoot();
      WalkPlane(node);
      if (afterTableRoot) afterTableRoot();
      return;
    }
    WalkPlane(node);
  }
  void WalkPlane(const SceneNode& node) {
    if (node.kind == kSceneNodeTable) {
      if (cam.position.y >= 1.0) return;
      std::vector<const SceneObject*> objects;
      Objects(SceneRef{&const_cast<SceneNode&>(node), nullptr}, objects);
      if (SceneFile.cloth) Face(*SceneFile.cloth, 0);
      for (const SceneObject* o : objects)
        if (o != SceneFile.cloth) Object(*o);
      return;
    }
    double value = 0.0;
    switch (node.axis) {
      case 0: case 3: value = cam.position.x; break;
      case 1: case 4: value = cam.position.y; break;
      case 2: case 5: value = cam.position.z; break;
      case 6: case 7: case 8: case 9: {
        const Vec3& n = node.normals->normals[node.word];
        const Vec3& p = cam.position;
        const double sx = (node.axis == 7 || node.axis == 9) ? -1 : 1, sz = node.axis >= 8 ? -1 : 1;
        value = sx * n.x * p.x + n.y * p.y + sz * n.z * p.z;
        break;
      }
      default: Walk(node.childA); Walk(node.childB); return;
    }
    if (value > node.offset) {
      Walk(node.childB);
      Walk(node.childA);
    } else {
      Walk(node.childA);
      Walk(node.childB);
    }
  }
};

// The loaded scene from a camera, painted by the tree or depth-tested.
inline RefImage RefRender(const RefCamera& cam, int w, int h, bool depthTest) {
  RefImage img(w, h);
  RefPainter painter{img, cam, depthTest};
  painter.Walk(SceneRef{&SceneFile.nodes[0], nullptr});
  return img;
}
