// Writes scene files: the scene generator builds a SceneImage and turns it into the bytes of a ".scn" file.
// The image holds exactly what the file holds, field by field, so that damaged files are easy to make too.
#pragma once

#include "physics/vec.h"

#include <array>
#include <cstdint>
#include <vector>

struct SceneImageVertexList {
  int16_t index = 0;
  uint8_t flags = 0;
  std::vector<Vec3> points;
};

struct SceneImageNormalList {
  int16_t index = 0;
  uint8_t flags = 0;
  std::vector<Vec3> normals;
};

struct SceneImageNode {
  uint8_t kind = 0;
  uint8_t axis = 0;
  int16_t childA = 0, childB = 0;  // >= 0 a node index, < 0 minus an object number
  double offset = 0.0;
  int16_t normalList = 0;
  int16_t word = 0;
  std::array<double, 6> box{};
};

struct SceneImageFace {
  uint16_t word = 0;  // low byte: the entry of the face's normal in the object's normal list
  int8_t vertexCount = 0;
  double distance = 0.0;
  std::vector<uint16_t> indices;  // written only for draw types below 3
  uint32_t material = 0;          // 0 flat, 1 textured, 2 textured with transparent texels
  uint8_t texture = 0, subTexture = 0;
  std::vector<std::array<double, 2>> uv;  // written for materials 1 and 2, one pair per vertex
  std::array<uint8_t, 4> colour{};        // palette index in byte 0, or red, green, blue
};

struct SceneImageObject {
  int16_t number = 0;
  uint8_t kind = 0;
  int16_t drawType = 0;
  int16_t link = 0;
  int16_t vertexList = 0, normalList = 0;
  Vec3 centre;
  std::vector<SceneImageFace> faces;
};

struct SceneImage {
  char shadingStyle = '2';
  char tableVariant = '2';
  int32_t colourKind = 3;  // 2 palette indices, 3 RGB
  uint16_t paletteFirst = 10;
  std::vector<std::array<uint8_t, 3>> palette;
  std::vector<SceneImageVertexList> vertexLists;
  std::vector<SceneImageNormalList> normalLists;
  std::vector<SceneImageNode> nodes;
  std::vector<SceneImageObject> objects;
};

// 16.16 fixed point as stored in the file (truncated toward zero).
int32_t SceneFixed(double value);
std::vector<uint8_t> SceneWriteImage(const SceneImage& image);
