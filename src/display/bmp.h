// BMP images and screenshots.
#pragma once

#include <cstdint>

// Writes the next free "fr%06d.bmp"; not written yet, so a screenshot request is consumed without a file.
void BmpWriteScreenshot(const void* pixels, uint32_t width, uint32_t height, int32_t pitch, uint32_t bitsPerPixel);
