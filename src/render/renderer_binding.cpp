#include "render/renderer_binding.h"

DrvFlagsRecord DrvFlags;
