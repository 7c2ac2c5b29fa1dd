// The movie decoders straight on arbitrary data, deeper than a whole movie reaches them: the first bytes choose
// the decoder, the frame and the region (fitting or not), the rest are its maps and picture data.
#include "movie/rvf_decode.h"

#include <cstddef>
#include <cstdint>

namespace {

// Reads the choices off the front of the input; zeros once it runs out.
struct Input {
  const uint8_t* data;
  size_t size;
  uint8_t U8() {
    if (size == 0) return 0;
    --size;
    return *data++;
  }
  uint16_t U16() { return static_cast<uint16_t>(U8() | U8() << 8); }
  RvfBytes Take(size_t n) {
    n = n < size ? n : size;
    const RvfBytes bytes{data, n};
    data += n;
    size -= n;
    return bytes;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in{data, size};
  const uint8_t choice = in.U8();
  if (choice % 4 == 3) {
    RvfPalette palette{};
    const uint8_t op = in.U8() % 3;
    const RvfBytes rest = in.Take(in.size);
    if (op == 0) RvfApplyGradient(palette, rest);
    else if (op == 1) RvfApplyEntries(palette, rest);
    else RvfApplyCompressed(palette, rest);
    return 0;
  }
  static RvfFrames frames;
  RvfFramesInit(frames, in.U8() % 16 + 1, in.U8() % 16 + 1, in.U8() % 2 + 1);
  for (size_t i = 0; i < frames.other.size(); ++i) frames.other[i] = static_cast<uint8_t>(i * 37);
  RvfRegion region;
  region.x = in.U8() % 20;
  region.y = in.U8() % 20;
  region.width = in.U8() % 20;
  region.height = in.U8() % 20;
  if (choice % 4 == 0) {
    RvfDecodeForm1(frames, region, in.Take(in.size));
  } else if (choice % 4 == 1) {
    const uint16_t changeBytes = in.U16(), codeBytes = in.U16();
    const RvfBytes changeMap = in.Take(changeBytes), codeMap = in.Take(codeBytes);
    RvfDecodeForm2(frames, region, changeMap, codeMap, in.Take(in.size));
  } else {
    const RvfBytes codeMap = in.Take(in.U16());
    RvfDecodeForm3(frames, region, codeMap, in.Take(in.size));
  }
  return 0;
}
