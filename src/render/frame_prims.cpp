/*
 * Copies 8-bit pixel blocks and single pixels into the frame buffer, and times two ways of storing
 * zeros. DrawSetPixelFormat fills the blit and plot slots and DrawSetRowTable the row pointers;
 * both must have run before DrawBlit or DrawPlot can change a pixel, since an empty slot or a row
 * outside the table makes the call do nothing. DrawSelectClearMethod stands apart from the drawing
 * and only leaves its verdict in clearMethod.
 */
#include "render/frame_prims.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

namespace {
#if defined(__x86_64__) || defined(__i386__)
uint64_t TimeStamp() { return __rdtsc(); }
constexpr DrawCounterFn kCounter = TimeStamp;
#else
constexpr DrawCounterFn kCounter = nullptr;
#endif

// Rows wholly inside the table, so a blit never writes through a stale or missing row.
bool RowsInTable(const DrawRect& rect) {
  // The height is tested first because the subtraction is unsigned and would wrap for a rectangle
  // taller than the table. With 480 rows and height 10, y may be at most 470.
  return rect.height <= FramePrims.rows.size() && rect.y <= FramePrims.rows.size() - rect.height;
}
}  // namespace

FramePrimsState FramePrims = [] {
  FramePrimsState state;
  state.counter = kCounter;
  return state;
}();

void DrawInitTables() {}

void DrawSetPixelFormat(uint32_t bytesPerPixel, uint32_t, uint32_t, uint32_t) {
  if (bytesPerPixel == 1) {
    FramePrims.blit = DrawBlit8;
    FramePrims.plot = DrawPlot8;
  } else if (bytesPerPixel == 2) {
    FramePrims.blit = DrawBlitPal16;
    FramePrims.plot = DrawPlot16;
  }
}

void DrawSetRowTable(uint32_t pitch, uint32_t rows, uint8_t* first) {
  // A null first empties the table, so the row checks then turn away every blit and plot.
  FramePrims.rows.resize(first ? rows : 0);
  for (uint32_t i = 0; i < FramePrims.rows.size(); ++i) FramePrims.rows[i] = first + static_cast<size_t>(i) * pitch;
}

void DrawBlit(const uint8_t* source, const DrawRect& rect, uint32_t sourcePitch, const uint32_t* lookup) {
  if (FramePrims.blit) FramePrims.blit(source, rect, sourcePitch, lookup);
}

void DrawPlot(const DrawPoint& point, uint32_t colour) {
  if (FramePrims.plot) FramePrims.plot(point, colour);
}

// A leading byte and half-word bring the destination to a 4-byte boundary, then whole words: the same result
// as a byte copy.
void DrawBlit8(const uint8_t* source, const DrawRect& rect, uint32_t sourcePitch, const uint32_t*) {
  if (!RowsInTable(rect)) return;
  for (uint32_t row = 0; row < rect.height; ++row) {
    const uint8_t* from = source + static_cast<size_t>(row) * sourcePitch;
    uint8_t* to = FramePrims.rows[rect.y + row] + rect.x;
    uint32_t left = rect.width;
    // Aligning uses up at most 3 bytes, so left cannot run below zero. With 10 bytes to an address
    // ending in 1, one byte, a half-word and one word are copied, and the last loop takes the
    // remaining 3.
    if (left > 5) {
      if (reinterpret_cast<uintptr_t>(to) & 1) {
        *to++ = *from++;
        --left;
      }
      if (reinterpret_cast<uintptr_t>(to) & 2) {
        std::memcpy(to, from, 2);
        to += 2;
        from += 2;
        left -= 2;
      }
      for (; left >= 4; left -= 4, to += 4, from += 4) std::memcpy(to, from, 4);
    }
    while (left--) *to++ = *from++;
  }
}

void DrawBlitPal16(const uint8_t* source, const DrawRect& rect, uint32_t sourcePitch, const uint32_t* lookup) {
  if (!RowsInTable(rect)) return;
  for (uint32_t row = 0; row < rect.height; ++row) {
    const uint8_t* from = source + static_cast<size_t>(row) * sourcePitch;
    uint8_t* to = FramePrims.rows[rect.y + row] + static_cast<size_t>(rect.x) * 2;
    for (uint32_t i = 0; i < rect.width; ++i) {
      // Only the low 16 bits of a lookup entry reach the buffer.
      const auto pixel = static_cast<uint16_t>(lookup[from[i]]);
      std::memcpy(to + 2 * i, &pixel, 2);
    }
  }
}

void DrawPlot8(const DrawPoint& point, uint32_t colour) {
  if (point.y >= FramePrims.rows.size()) return;
  FramePrims.rows[point.y][point.x] = static_cast<uint8_t>(colour);
}

void DrawPlot16(const DrawPoint& point, uint32_t colour) {
  if (point.y >= FramePrims.rows.size()) return;
  const auto pixel = static_cast<uint16_t>(colour);
  std::memcpy(FramePrims.rows[point.y] + static_cast<size_t>(point.x) * 2, &pixel, 2);
}

uint32_t DrawClearMethodScore(const uint32_t integerTimes[4], const uint32_t fpuTimes[4]) {
  int score = 0;
  for (int r = 1; r < 4; ++r) {
    const auto tInt = static_cast<int32_t>(integerTimes[r]);
    const auto tFpu = static_cast<int32_t>(fpuTimes[r]);
    // The 8-byte stores win a run only if the integer time exceeds one and a half times theirs:
    // against 200, 301 wins and 300 loses. Three votes cannot tie, so two wins decide.
    score += tInt > tFpu + tFpu / 2 ? 1 : -1;
  }
  return score >= 0 ? 1 : 0;
}

void DrawSelectClearMethod(void* scratch) {
  if (!FramePrims.counter) {
    FramePrims.clearMethod = 0;
    return;
  }
  // Volatile keeps the compiler from dropping or merging the timed stores. Both loops clear the
  // same 256 bytes, 64 x 4 and 32 x 8.
  volatile auto* words = static_cast<uint32_t*>(scratch);
  volatile auto* doubles = static_cast<double*>(scratch);
  uint32_t tInt[4], tFpu[4];
  for (int r = 0; r < 4; ++r) {
    uint64_t start = FramePrims.counter();
    for (int i = 0; i < 64; ++i) words[i] = 0;
    tInt[r] = static_cast<uint32_t>(FramePrims.counter() - start);
    start = FramePrims.counter();
    for (int i = 0; i < 32; ++i) doubles[i] = 0.0;
    tFpu[r] = static_cast<uint32_t>(FramePrims.counter() - start);
  }
  FramePrims.clearMethod = DrawClearMethodScore(tInt, tFpu);
}
