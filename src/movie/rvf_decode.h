// The RVF picture decoders: 8 x 8 pixel blocks of palette indices coded against two frame buffers, the current
// one (decoded into) and the other one (the previous frame). Every copy, move, skip and read is checked against
// its buffer; a stream that breaks a limit is refused (false) and what was decoded so far stays.
#pragma once

#include <cstdint>
#include <vector>

#include "movie/rvf_file.h"

struct RvfFrames {
  std::vector<uint8_t> current, other;
  uint32_t widthBlocks = 0, heightBlocks = 0, interleave = 1;
  uint32_t pitch = 0;  // bytes per row: 8 x widthBlocks
  uint32_t rows = 0;   // 8 x heightBlocks x interleave
};

// The coded region, in blocks.
struct RvfRegion {
  uint32_t x = 0, y = 0, width = 0, height = 0;
};

// Frame buffers of that many blocks, cleared to palette index 0.
void RvfFramesInit(RvfFrames& frames, uint32_t widthBlocks, uint32_t heightBlocks, uint32_t interleave);

// First form: one u16 code per block, then the pixel data of the raw blocks.
bool RvfDecodeForm1(RvfFrames& frames, const RvfRegion& region, RvfBytes data);
// Second form: only the blocks the change map marks, with their codes in the code map.
bool RvfDecodeForm2(RvfFrames& frames, const RvfRegion& region, RvfBytes changeMap, RvfBytes codeMap, RvfBytes data);
// Third form: a 4-bit method per block from the code map, the methods reading the data in turn.
bool RvfDecodeForm3(RvfFrames& frames, const RvfRegion& region, RvfBytes codeMap, RvfBytes data);

struct RvfMove {
  int32_t dx, dy;
};
// The move tables of the third form's methods 2 to 4.
RvfMove RvfMoveA(uint8_t b);
RvfMove RvfMoveB(uint8_t b);
