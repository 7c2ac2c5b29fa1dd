// The BMP reader on arbitrary bytes, as a file and as a bitmap resource.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "display/bmp_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  for (const bool withFileHeader : {true, false}) {
    BmpPicture picture;
    std::string error;
    if (BmpDecode(bytes, withFileHeader, picture, error)) {
      // What was read must be whole: one index per pixel, a table no larger than the bit count allows.
      if (picture.pixels.size() != static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) ||
          picture.colours.size() > (1u << picture.bitsPerPixel))
        __builtin_trap();
    }
  }
  return 0;
}
