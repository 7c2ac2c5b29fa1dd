// The program's WAVE resources: whole RIFF files made by the sound generator at build time and linked in.
#pragma once

#include <cstdint>
#include <span>

// The bytes of the WAVE resource with this id, or an empty span when the program has none.
std::span<const uint8_t> ResFindWave(int id);
