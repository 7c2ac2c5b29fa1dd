#include "movie/rvf_decode.h"

#include <cstring>

namespace {

struct Block {
  uint8_t* buffer;
  int64_t start;  // byte offset of the block's first pixel
  int64_t step;   // bytes from one of its rows to the next
};

bool RegionFits(const RvfFrames& f, const RvfRegion& r) {
  return r.width <= f.widthBlocks && r.x <= f.widthBlocks - r.width && r.height <= f.heightBlocks &&
         r.y <= f.heightBlocks - r.height;
}

// Block index i of field `field` in the region, in block-row order.
Block BlockAt(RvfFrames& f, const RvfRegion& r, uint32_t field, uint32_t i) {
  const uint32_t bx = r.x + i % r.width, by = r.y + i / r.width;
  const int64_t step = static_cast<int64_t>(f.interleave) * f.pitch;
  return {f.current.data(), static_cast<int64_t>(by) * 8 * step + field * static_cast<int64_t>(f.pitch) + bx * 8, step};
}

// Copies 8 rows of 8 bytes into the block from source (current or other buffer) at byte offset `offset` from the
// block's own position; false when the source leaves its buffer.
bool CopyFrom(const Block& b, const std::vector<uint8_t>& source, int64_t offset) {
  const int64_t from = b.start + offset;
  if (from < 0 || from + 7 * b.step + 8 > static_cast<int64_t>(source.size())) return false;
  for (int r = 0; r < 8; ++r) std::memmove(b.buffer + b.start + r * b.step, source.data() + from + r * b.step, 8);
  return true;
}

void Put(const Block& b, int c, int r, uint8_t v) { b.buffer[b.start + r * b.step + c] = v; }

// A block code of the first and second forms: 0 raw (done in the first pass), else a copy.
bool CopyByCode(RvfFrames& f, const Block& b, uint16_t code) {
  if (code == 0) return true;
  if (code < 0x8000) return CopyFrom(b, f.current, static_cast<int64_t>(code) - 0x4000);
  return CopyFrom(b, f.other, static_cast<int64_t>(code) - 0xC000);
}

bool Raw(const Block& b, RvfBytes& data) {
  const uint8_t* p = data.Take(64);
  if (!p) return false;
  for (int r = 0; r < 8; ++r) std::memcpy(b.buffer + b.start + r * b.step, p + 8 * r, 8);
  return true;
}

// Fills a w x h area at (c0, r0) of the block from a bit pattern: `bits` bits per element, elements of
// ew x eh pixels, `perRow` elements per pattern row; pattern bits run from bit 0 of the first byte.
bool Pattern(const Block& b, RvfBytes& data, const uint8_t* colours, int bits, int c0, int r0, int w, int h, int ew,
             int eh) {
  const int across = w / ew, down = h / eh;
  const uint8_t* p = data.Take(static_cast<size_t>(across * down * bits / 8));
  if (!p) return false;
  const int mask = (1 << bits) - 1;
  for (int er = 0; er < down; ++er)
    for (int ec = 0; ec < across; ++ec) {
      const int bit = (er * across + ec) * bits;
      const uint8_t v = colours[(p[bit / 8] >> (bit % 8)) & mask];
      for (int y = 0; y < eh; ++y)
        for (int x = 0; x < ew; ++x) Put(b, c0 + ec * ew + x, r0 + er * eh + y, v);
    }
  return true;
}

bool Colours(RvfBytes& data, uint8_t* out, int n) {
  const uint8_t* p = data.Take(static_cast<size_t>(n));
  if (!p) return false;
  std::memcpy(out, p, static_cast<size_t>(n));
  return true;
}

// The quadrant order of the pattern methods: top-left, bottom-left, top-right, bottom-right.
constexpr int kQuadC[4] = {0, 0, 4, 4}, kQuadR[4] = {0, 4, 0, 4};

// Methods 8 and 10: quadrants, or left and right halves, or top and bottom halves, each with its own colours
// (2 for method 8, 4 for method 10). The choice is made by the first colours of the first and second parts.
bool SplitPattern(const Block& b, RvfBytes& data, int colours) {
  const int bits = colours == 2 ? 1 : 2;
  if (data.Left() < 2) return false;
  const uint8_t* peek = data.data + data.pos;
  uint8_t c[4];
  if (peek[0] <= peek[1]) {
    for (int q = 0; q < 4; ++q)
      if (!Colours(data, c, colours) || !Pattern(b, data, c, bits, kQuadC[q], kQuadR[q], 4, 4, 1, 1)) return false;
    return true;
  }
  const size_t second = colours == 2 ? 6 : 12;  // where the second part's colours start
  if (data.Left() < second + 2) return false;
  const bool halvesLeftRight = peek[second] <= peek[second + 1];
  for (int part = 0; part < 2; ++part) {
    if (!Colours(data, c, colours)) return false;
    const bool ok = halvesLeftRight ? Pattern(b, data, c, bits, 4 * part, 0, 4, 8, 1, 1)
                                    : Pattern(b, data, c, bits, 0, 4 * part, 8, 4, 1, 1);
    if (!ok) return false;
  }
  return true;
}

bool Method(RvfFrames& f, const Block& b, uint8_t code, RvfBytes& data) {
  const int64_t pitch = f.pitch;
  uint8_t c[4];
  switch (code) {
    case 0:
      return CopyFrom(b, f.other, 0);
    case 1:
      return true;
    case 2:
    case 3: {
      const uint8_t i = data.U8();
      if (data.failed) return false;
      const RvfMove m = RvfMoveA(i);
      const int64_t off = m.dx + m.dy * pitch;
      return CopyFrom(b, f.current, code == 2 ? off : -off);
    }
    case 4: {
      const uint8_t i = data.U8();
      if (data.failed) return false;
      const RvfMove m = RvfMoveB(i);
      return CopyFrom(b, f.other, m.dx + m.dy * pitch);
    }
    case 5: {
      const auto dx = static_cast<int8_t>(data.U8()), dy = static_cast<int8_t>(data.U8());
      if (data.failed) return false;
      return CopyFrom(b, f.other, dx + dy * pitch);
    }
    case 7:
      if (!Colours(data, c, 2)) return false;
      return c[0] <= c[1] ? Pattern(b, data, c, 1, 0, 0, 8, 8, 1, 1) : Pattern(b, data, c, 1, 0, 0, 8, 8, 2, 2);
    case 8:
      return SplitPattern(b, data, 2);
    case 9:
      if (!Colours(data, c, 4)) return false;
      if (c[0] <= c[1])
        return c[2] <= c[3] ? Pattern(b, data, c, 2, 0, 0, 8, 8, 1, 1) : Pattern(b, data, c, 2, 0, 0, 8, 8, 2, 2);
      return c[2] <= c[3] ? Pattern(b, data, c, 2, 0, 0, 8, 8, 2, 1) : Pattern(b, data, c, 2, 0, 0, 8, 8, 1, 2);
    case 10:
      return SplitPattern(b, data, 4);
    case 11:
      return Raw(b, data);
    case 12: {
      const uint8_t* p = data.Take(16);
      if (!p) return false;
      for (int r = 0; r < 8; ++r)
        for (int x = 0; x < 8; ++x) Put(b, x, r, p[(r / 2) * 4 + x / 2]);
      return true;
    }
    case 13: {
      const uint8_t* p = data.Take(4);  // top-left, top-right, bottom-left, bottom-right
      if (!p) return false;
      for (int r = 0; r < 8; ++r)
        for (int x = 0; x < 8; ++x) Put(b, x, r, p[(r / 4) * 2 + x / 4]);
      return true;
    }
    case 14: {
      const uint8_t v = data.U8();
      if (data.failed) return false;
      for (int r = 0; r < 8; ++r) std::memset(b.buffer + b.start + r * b.step, v, 8);
      return true;
    }
    case 15:
      if (!Colours(data, c, 2)) return false;
      for (int r = 0; r < 8; ++r)
        for (int x = 0; x < 8; ++x) Put(b, x, r, c[(x + r) & 1]);
      return true;
    default:  // 6 is a skip run, handled by the map walk, and never valid in a block's own place
      return false;
  }
}

}  // namespace

void RvfFramesInit(RvfFrames& frames, uint32_t widthBlocks, uint32_t heightBlocks, uint32_t interleave) {
  frames.widthBlocks = widthBlocks;
  frames.heightBlocks = heightBlocks;
  frames.interleave = interleave;
  frames.pitch = 8 * widthBlocks;
  frames.rows = 8 * heightBlocks * interleave;
  const size_t bytes = static_cast<size_t>(frames.pitch) * frames.rows;
  frames.current.assign(bytes, 0);
  frames.other.assign(bytes, 0);
}

RvfMove RvfMoveA(uint8_t b) {
  if (b < 56) return {8 + b % 7, b / 7};
  return {-14 + (b - 56) % 29, 8 + (b - 56) / 29};
}

RvfMove RvfMoveB(uint8_t b) { return {b % 16 - 8, b / 16 - 8}; }

bool RvfDecodeForm1(RvfFrames& f, const RvfRegion& r, RvfBytes data) {
  if (!RegionFits(f, r)) return false;
  const uint32_t blocks = r.width * r.height;
  RvfBytes codes{data.Take(2 * static_cast<size_t>(blocks) * f.interleave),
                 2 * static_cast<size_t>(blocks) * f.interleave};
  if (data.failed) return false;
  for (int pass = 0; pass < 2; ++pass) {
    codes.pos = 0;
    for (uint32_t field = 0; field < f.interleave; ++field)
      for (uint32_t i = 0; i < blocks; ++i) {
        const uint16_t code = codes.U16();
        const Block b = BlockAt(f, r, field, i);
        if (pass == 0 ? code == 0 && !Raw(b, data) : !CopyByCode(f, b, code)) return false;
      }
  }
  return true;
}

bool RvfDecodeForm2(RvfFrames& f, const RvfRegion& r, RvfBytes changeMap, RvfBytes codeMap, RvfBytes data) {
  if (!RegionFits(f, r) || !changeMap.data || !codeMap.data) return false;
  // The change flags run from bit 15 down; the lowest set bit of a word ends it.
  std::vector<Block> changed;
  uint32_t word = 0x8000;
  for (uint32_t field = 0; field < f.interleave; ++field)
    for (uint32_t i = 0; i < r.width * r.height; ++i) {
      while (word == 0x8000) {
        word = changeMap.U16();
        if (changeMap.failed || word == 0) return false;
      }
      const bool flag = word & 0x8000;
      word = (word << 1) & 0xFFFF;
      if (flag) changed.push_back(BlockAt(f, r, field, i));
    }
  for (int pass = 0; pass < 2; ++pass) {
    codeMap.pos = 0;
    for (const Block& b : changed) {
      const uint16_t code = codeMap.U16();
      if (codeMap.failed) return false;
      if (pass == 0 ? code == 0 && !Raw(b, data) : !CopyByCode(f, b, code)) return false;
    }
  }
  return true;
}

bool RvfDecodeForm3(RvfFrames& f, const RvfRegion& r, RvfBytes codeMap, RvfBytes data) {
  if (!RegionFits(f, r) || !codeMap.data || f.interleave != 1 || r.width % 2 != 0) return false;
  const uint32_t blocks = r.width * r.height;
  for (uint32_t i = 0; i < blocks;) {
    const uint8_t pair = codeMap.U8();
    if (codeMap.failed) return false;
    if ((pair & 15) == 6) {
      const uint32_t skipped = 2 * ((pair >> 4) + 2u);
      if (skipped > blocks - i) return false;
      i += skipped;
      continue;
    }
    for (int half = 0; half < 2; ++half, ++i)
      if (!Method(f, BlockAt(f, r, 0, i), half == 0 ? pair & 15 : pair >> 4, data)) return false;
  }
  return true;
}
