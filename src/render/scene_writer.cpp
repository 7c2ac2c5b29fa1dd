/*
 * Serialises a SceneImage into one byte vector in a single forward pass. Multi-byte numbers go out
 * low byte first, since u32 is built from u16 and u16 from u8. Each list is preceded by its
 * element count, so a reader must consume the fields in exactly this order. Nothing is validated:
 * indices, kinds and links are written as the image holds them.
 */
#include "render/scene_writer.h"

#include <cmath>
#include <cstdio>

namespace {
struct Out {
  std::vector<uint8_t> bytes;
  void u8(uint32_t v) { bytes.push_back(static_cast<uint8_t>(v)); }
  void u16(uint32_t v) {
    u8(v);
    u8(v >> 8);
  }
  void u32(uint32_t v) {
    u16(v);
    u16(v >> 16);
  }
  // The cast to unsigned keeps the two's complement bits, so -1.0 is stored as 0xFFFF0000.
  void fixed(double v) { u32(static_cast<uint32_t>(SceneFixed(v))); }
  void vec(const Vec3& v) {
    fixed(v.x);
    fixed(v.y);
    fixed(v.z);
  }
  void zeros(size_t n) { bytes.insert(bytes.end(), n, 0); }
};
}  // namespace

// 1.5 becomes 98304, and -0.00001 becomes 0 rather than -1. The scaled value must fit int32_t, so
// the magnitude has to stay below 32768.
int32_t SceneFixed(double value) { return static_cast<int32_t>(std::trunc(value * 65536.0)); }

std::vector<uint8_t> SceneWriteImage(const SceneImage& image) {
  Out out;
  out.u8(static_cast<uint8_t>(image.shadingStyle));
  out.u8(static_cast<uint8_t>(image.tableVariant));
  out.zeros(37);
  // Ten characters and a terminator. The zero fill matters because all ten are written: colour
  // kind 3 gives "V:3" and seven zero bytes.
  char kind[11] = {};
  std::snprintf(kind, sizeof kind, "V:%d", image.colourKind);
  for (int i = 0; i < 10; ++i) out.u8(static_cast<uint8_t>(kind[i]));
  out.u8(0);

  out.u16(image.paletteFirst);
  out.u16(static_cast<uint32_t>(image.palette.size()));
  for (const auto& rgb : image.palette)
    for (uint8_t c : rgb) out.u8(c);

  out.u16(static_cast<uint32_t>(image.vertexLists.size()));
  for (const auto& list : image.vertexLists) {
    out.u16(static_cast<uint16_t>(list.index));
    out.u8(list.flags);
    out.u16(static_cast<uint32_t>(list.points.size()));
    out.zeros(20);
    for (const Vec3& p : list.points) out.vec(p);
  }

  out.u16(static_cast<uint32_t>(image.normalLists.size()));
  for (const auto& list : image.normalLists) {
    out.u16(static_cast<uint16_t>(list.index));
    out.u8(list.flags);
    // One byte here against two for the points above, so the count matches the list only up to 255
    // normals.
    out.u8(static_cast<uint32_t>(list.normals.size()));
    out.zeros(20);
    for (const Vec3& n : list.normals) out.vec(n);
  }

  out.u16(static_cast<uint32_t>(image.nodes.size()));
  for (const auto& node : image.nodes) {
    out.u8(node.kind);
    out.u8(node.axis);
    out.u16(static_cast<uint16_t>(node.childA));
    out.u16(static_cast<uint16_t>(node.childB));
    out.fixed(node.offset);
    out.u16(static_cast<uint16_t>(node.normalList));
    out.u16(static_cast<uint16_t>(node.word));
    for (double v : node.box) out.fixed(v);
  }

  out.u16(static_cast<uint32_t>(image.objects.size()));
  for (const auto& object : image.objects) {
    out.u16(static_cast<uint16_t>(object.number));
    out.u8(object.kind);
    out.u16(static_cast<uint16_t>(object.drawType));
    out.u16(static_cast<uint16_t>(object.link));
    out.u16(static_cast<uint16_t>(object.vertexList));
    out.u16(static_cast<uint16_t>(object.normalList));
    out.u8(static_cast<uint32_t>(object.faces.size()));
    out.vec(object.centre);
    for (const auto& face : object.faces) {
      out.u16(face.word);
      // The count comes from the face itself, not from the sizes of indices or uv, so the three
      // can be made to disagree.
      out.u8(static_cast<uint8_t>(face.vertexCount));
      out.u8(0);
      out.fixed(face.distance);
      if (object.drawType < 3)
        for (uint16_t i : face.indices) out.u16(i);
      out.u32(face.material);
      if (face.material == 1 || face.material == 2) {
        out.u8(face.texture);
        out.u8(face.subTexture);
        for (const auto& uv : face.uv) {
          out.fixed(uv[0]);
          out.fixed(uv[1]);
        }
      }
      for (uint8_t c : face.colour) out.u8(c);
    }
  }
  return std::move(out.bytes);
}
