// The software renderer library. Built twice: as rendsoft.so for the install folder, exporting only the 33
// entry points, and as a static library, through which tests reach the same entry points by name.
#pragma once

#include "render/rnd_abi.h"

// The entry point of that name, or nullptr.
void* RndSoftSymbol(const char* name);
