// The program's bitmap resources: pictures without the BMP file header, made by the bitmap generator at
// build time and linked in.
#pragma once

#include <cstdint>
#include <span>

// The bytes of the bitmap resource with this id, or an empty span when the program has none.
std::span<const uint8_t> ResFindBitmap(int id);
