// The RVF encoder of the tests, benchmarks and movie tools: the header, chunks of opcodes and the opcodes' data,
// so that every opcode and block method can be put into a stream byte by byte.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "movie/rvf_file.h"

class RvfWriter {
 public:
  using Bytes = std::vector<uint8_t>;

  static void Put16(Bytes& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
  }
  static void Put32(Bytes& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
  }
  static Bytes Words(std::initializer_list<uint32_t> words) {
    Bytes b;
    for (uint32_t w : words) Put16(b, w);
    return b;
  }
  static Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes b;
    for (const Bytes& p : parts) b.insert(b.end(), p.begin(), p.end());
    return b;
  }

  RvfWriter() {
    for (int i = 0; i < 18; ++i) file_.push_back(static_cast<uint8_t>(kRvfMagic[i]));
    file_.push_back(0x1A);
    file_.push_back(0);
    Put16(file_, kRvfHeaderBytes);
    Put16(file_, kRvfVersion);
    Put16(file_, kRvfCheck);
  }

  // Any opcode with its data as given.
  RvfWriter& Op(uint8_t opcode, uint8_t version, const Bytes& data) {
    Put16(chunk_, static_cast<uint32_t>(data.size()));
    chunk_.push_back(opcode);
    chunk_.push_back(version);
    chunk_.insert(chunk_.end(), data.begin(), data.end());
    return *this;
  }
  RvfWriter& Timer(uint32_t rate, uint16_t subdivision) {
    Bytes d;
    Put32(d, rate);
    Put16(d, subdivision);
    return Op(kRvfCreateTimer, 0, d);
  }
  RvfWriter& InitAudio(uint16_t flags, uint16_t rate, uint32_t length) {
    Bytes d = Words({0, flags, rate});
    Put32(d, length);
    return Op(kRvfInitAudio, 1, d);
  }
  RvfWriter& Sync() { return Op(kRvfStartAudio, 0, {}); }
  RvfWriter& InitVideo(uint16_t widthBlocks, uint16_t heightBlocks, uint16_t interleave = 1) {
    return Op(kRvfInitVideo, 1, Words({widthBlocks, heightBlocks, interleave}));
  }
  // Video data of a form (6, 16 or 17) over a region in blocks.
  RvfWriter& Video(uint8_t opcode, uint16_t x, uint16_t y, uint16_t w, uint16_t h, bool swap, const Bytes& coded) {
    return Op(opcode, opcode == kRvfVideoForm3 ? 3 : 0, Cat({Words({0, 0, x, y, w, h, swap ? 1u : 0u}), coded}));
  }
  RvfWriter& Show(uint16_t first = 0, uint16_t count = 0) { return Op(kRvfShowFrame, 1, Words({first, count, 0})); }
  RvfWriter& Entries(uint16_t first, const Bytes& rgb) {
    return Op(kRvfPaletteEntries, 0, Cat({Words({first, static_cast<uint32_t>(rgb.size() / 3)}), rgb}));
  }
  RvfWriter& Audio(uint16_t tracks, uint16_t count, const Bytes& sound) {
    return Op(kRvfAudioData, 0, Cat({Words({0, tracks, count}), sound}));
  }
  RvfWriter& Silence(uint16_t tracks, uint16_t count) { return Op(kRvfAudioSilence, 0, Words({0, tracks, count})); }

  // Ends the chunk with opcode 1 (or 0 for the last) and starts the next.
  RvfWriter& EndChunk(bool last = false) {
    Op(last ? kRvfEndOfStream : kRvfEndOfChunk, 0, {});
    Put16(file_, static_cast<uint32_t>(chunk_.size()));
    Put16(file_, 0);
    file_.insert(file_.end(), chunk_.begin(), chunk_.end());
    chunk_.clear();
    return *this;
  }
  // The last chunk, ended by opcode 0, and the chunk header that always follows.
  Bytes Finish() {
    EndChunk(true);
    Put16(file_, 0);
    Put16(file_, 0);
    return file_;
  }

 private:
  Bytes file_, chunk_;
};
