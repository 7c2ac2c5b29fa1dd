// What the window host does with a frame, kept free of SDL so that both back ends share it and tests can
// check it: the conversion to 0x00RRGGBB pixels and the placement of the picture in the window.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/frame_mailbox.h"

// 8-bit frames go through their palette, 16-bit ones are widened from 5-6-5 (or 5-5-5) to 8 bits a channel.
void FrameToXrgb(const Frame& frame, std::vector<uint32_t>& out);

struct PictureRect {
  int32_t x = 0, y = 0, width = 0, height = 0;
};

// Where a frame goes in a window of the given size: full screen the largest centred rectangle with the
// frame's aspect ratio, windowed the whole window.
PictureRect FramePlacement(const Frame& frame, int32_t windowWidth, int32_t windowHeight);
