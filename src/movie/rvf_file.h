// The RVF movie file: its header, the little-endian reads of its chunks and opcodes, and the three palette
// opcodes. Movie files are outside input: every read is bounded by the bytes it has.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr size_t kRvfHeaderBytes = 26;
inline constexpr size_t kRvfChunkHeaderBytes = 4;
inline constexpr size_t kRvfOpcodeHeaderBytes = 4;
inline constexpr uint16_t kRvfVersion = 0x0100;
inline constexpr uint16_t kRvfCheck = 0x1133;              // (~version + 0x1234) & 0xFFFF
inline constexpr char kRvfMagic[] = "Vantheron RVF File";  // then 0x1A, 0x00

enum RvfOpcode : uint8_t {
  kRvfEndOfStream = 0,
  kRvfEndOfChunk = 1,
  kRvfCreateTimer = 2,
  kRvfInitAudio = 3,
  kRvfStartAudio = 4,
  kRvfInitVideo = 5,
  kRvfVideoForm1 = 6,
  kRvfShowFrame = 7,
  kRvfAudioData = 8,
  kRvfAudioSilence = 9,
  kRvfVideoMode = 10,
  kRvfGradientPalette = 11,
  kRvfPaletteEntries = 12,
  kRvfCompressedPalette = 13,
  kRvfChangeMap = 14,
  kRvfCodeMap = 15,
  kRvfVideoForm2 = 16,
  kRvfVideoForm3 = 17,
};

// Reads over a bounded byte range. A read past the end marks the range failed and gives zeros (or null).
struct RvfBytes {
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t pos = 0;
  bool failed = false;

  size_t Left() const { return size - pos; }
  const uint8_t* Take(size_t n) {
    if (failed || n > Left()) {
      failed = true;
      return nullptr;
    }
    const uint8_t* p = data + pos;
    pos += n;
    return p;
  }
  uint8_t U8() {
    const uint8_t* p = Take(1);
    return p ? p[0] : 0;
  }
  uint16_t U16() {
    const uint8_t* p = Take(2);
    return p ? static_cast<uint16_t>(p[0] | p[1] << 8) : 0;
  }
  uint32_t U32() {
    const uint8_t* p = Take(4);
    return p ? static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24) : 0;
  }
};

// 256 entries of red, green, blue with 6 bits each.
using RvfPalette = std::array<uint8_t, 768>;

// The 26 header bytes: magic, header size 26, version 0x0100 and its check.
bool RvfHeaderValid(const uint8_t* header);
// Each false for input that breaks the palette's bounds (entries past 255, a gradient of 1 row or 1 column).
bool RvfApplyGradient(RvfPalette& palette, RvfBytes data);
bool RvfApplyEntries(RvfPalette& palette, RvfBytes data);
bool RvfApplyCompressed(RvfPalette& palette, RvfBytes data);
