// Display lists: a copy of the polygon calls made to the renderer, as a stream of 32-bit words in one
// 128 KB arena, so that an unchanged part of the picture is redrawn by replaying its calls. Game thread only.
#pragma once

#include "render/rnd_abi.h"

#include <array>
#include <cstdint>
#include <vector>

// Command codes.
enum DrawListCmd : uint32_t {
  kDrawListCall = 0,           // routine id, argument
  kDrawListFlat = 1,           // n, colour, n x (sx, sy)
  kDrawListShaded = 2,         // span routine id, n, colour, n x (sx, sy)
  kDrawListGouraud = 3,        // n, n x (sx, sy, c0, c1, c2)
  kDrawListGouraudDither = 4,  // n, n x (sx, sy, c0, c1, c2)
  kDrawListTexture = 5,        // n, texture, n x (sx, sy, w, u, v)
  kDrawListTextureTrans = 6,   // n, texture, n x (sx, sy, w, u, v)
  kDrawListEnd = 0xFFFFFFFF,
};

inline constexpr uint32_t kDrawListArenaWords = 131072 / 4;
inline constexpr uint32_t kDrawListShadowWords = 4096 / 4;      // ball i's shadow list at i x 4096 bytes
inline constexpr uint32_t kDrawListDecorationWords = 2048 / 4;  // ball i's decoration at 0x10000 + i x 2048
inline constexpr uint32_t kDrawListDecorationStart = 0x10000 / 4;
inline constexpr uint32_t kDrawListFrameStart = 0x18000 / 4;  // the static scene's frame list, to the end
inline constexpr int32_t kDrawListMaxVertices = 30;

// A routine replayed by a Call command, with its one argument.
using DrawListRoutine = void (*)(uint32_t argument);

struct DrawListState {
  std::vector<uint32_t> arena;    // kDrawListArenaWords once made; end markers where nothing was recorded
  uint32_t* writePtr = nullptr;
  uint32_t* regionEnd = nullptr;  // the end of the region writePtr lies in
  uint32_t recording = 0;
  uint32_t suspendSave = 0;
  uint32_t playSave = 0;
  // A recording did not fit its region (or a polygon had too many vertices): recording stopped with the list
  // closed, and the picture must be redrawn in full.
  bool overflow = false;
  std::vector<DrawListRoutine> routines;  // Call commands store an index into these
  std::vector<RndSpanRoutine> spanRoutines;
  std::array<DrawVertex, kDrawListMaxVertices> staging{};
  std::array<DrawVertex*, kDrawListMaxVertices> stagingList{};
  std::array<std::array<uint32_t, 3>, kDrawListMaxVertices> stagingAttributes{};
};
extern DrawListState DrawList;

// The arena, made at game start and freed at game end.
void DrawListInit();
void DrawListFree();
uint32_t* DrawListShadowList(int ball);
uint32_t* DrawListDecorationList(int ball);
uint32_t* DrawListFrameList();

uint32_t* DrawListSetWritePtr(uint32_t* p);
uint32_t* DrawListGetWritePtr();
void DrawListRecordOn();
void DrawListRecordOff();
void DrawListEnd();
void DrawListSuspend();
void DrawListResume();
void DrawListAddCall(DrawListRoutine routine, uint32_t argument);
void DrawListAddFlat(DrawVertex** list, int32_t n, uint32_t colour);
void DrawListAddShaded(DrawVertex** list, int32_t n, uint32_t third, RndSpanRoutine fourth);
void DrawListAddGouraud(DrawVertex** list, int32_t n);
void DrawListAddGouraudDither(DrawVertex** list, int32_t n);
void DrawListAddTexture(DrawVertex** list, int32_t n, uint32_t texture);
void DrawListAddTextureTrans(DrawVertex** list, int32_t n, uint32_t texture);
// Plays one list through the polygon wrappers; returns the word after its end marker.
const uint32_t* DrawListPlay(const uint32_t* list);
