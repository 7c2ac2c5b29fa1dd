#include "display/bmp.h"

void BmpWriteScreenshot(const void*, uint32_t, uint32_t, int32_t, uint32_t) {}
