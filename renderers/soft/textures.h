// Texture sets of the software renderer. A set file holds "ZTX1", a u16 texture count, then per texture a
// u16 sub-texture count and per sub-texture u16 width, u16 height and width x height RGBA bytes, top row first
// (alpha 0: a transparent texel). All little-endian.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SoftTexture {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rgba;
  std::vector<uint16_t> packed;  // pixels of the depth below, packed on first use after a mode change
  uint32_t packedDepth = 0;
};

// 0 on success, 1 for a damaged or unreadable file, 2 when the texture memory would be exceeded.
int32_t SoftTexturesLoad(uint32_t* set, const std::string& path);
int32_t SoftTexturesUnload(uint32_t set);
// 0 when there is no such texture.
uint32_t SoftTextureHandle(uint32_t set, uint32_t number, uint32_t subNumber);
// nullptr for handle 0 or a handle of a set that has gone.
SoftTexture* SoftTextureFromHandle(uint32_t handle);
void SoftTexturesClear();
