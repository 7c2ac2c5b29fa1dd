// A player reading a movie from memory, recording what it shows and which palettes it sends.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "movie/rvf_clock.h"
#include "movie/rvf_player.h"
#include "platform/headless/fake_time.h"

class MovieTest : public testing::Test {
 protected:
  void SetUp() override {
    FakeTimeSetMs(1000);
    RvfShutdown();
    RvfPlayer = RvfPlayerState{};
    RvfClock = RvfClockState{};
    RvfSetReadCallback([this](uint8_t* out, size_t n) {
      // A read past the end fails as a whole and copies nothing. Since readPos never exceeds the
      // size, the subtraction can't wrap, while readPos + n could.
      if (n > file.size() - readPos) return false;
      std::memcpy(out, file.data() + readPos, n);
      readPos += n;
      return true;
    });
    RvfSetShowFrameCallback([this](const RvfShownFrame& f) {
      shown.push_back(f);
      events.push_back("show");
      // The frame record holds only a pointer to the pixels, so the picture is copied here, pitch
      // times height bytes.
      lastPixels.assign(f.pixels, f.pixels + static_cast<size_t>(f.pitch) * f.frameHeight);
    });
    RvfSetPaletteCallback([this](const RvfPalette& table, uint32_t first, uint32_t count) {
      // Logs entries such as "black 0+256": the first index, then the count.
      events.push_back((table == RvfPlayer.black ? "black " : "palette ") + std::to_string(first) + "+" +
                       std::to_string(count));
    });
  }
  void TearDown() override { RvfShutdown(); }

  int Open(const std::vector<uint8_t>& bytes, int32_t x = -1, int32_t y = -1) {
    // Kept in a member because the read callback uses it in later steps, after Open has returned.
    file = bytes;
    readPos = 0;
    return RvfOpen(x, y, 0);
  }

  std::vector<uint8_t> file;
  size_t readPos = 0;
  std::vector<RvfShownFrame> shown;
  std::vector<std::string> events;
  std::vector<uint8_t> lastPixels;
};
