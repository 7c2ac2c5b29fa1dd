/*
 * Records drawing commands as 32-bit words in one arena and plays them back later. The arena holds
 * shadow lists, decoration lists and a frame list; DrawListSetWritePtr picks the place and fixes
 * how far writing may go, the Add functions append there, and DrawListEnd closes the list.
 * DrawListPlay reads the words in the same order, rebuilds the vertices in a shared staging area
 * and calls the renderer or a stored routine. Each layout is thus written in one place and read in
 * another, and the two have to change together.
 */
#include "render/draw_list.h"

#include "render/renderer_calls.h"

#include <algorithm>
#include <bit>
#include <cstring>

DrawListState DrawList;

namespace {

uint32_t* ArenaStart() { return DrawList.arena.data(); }
uint32_t* ArenaEnd() { return DrawList.arena.data() + DrawList.arena.size(); }

// The end of the region p lies in; a pointer outside the arena has no room at all.
uint32_t* RegionEnd(uint32_t* p) {
  if (DrawList.arena.empty() || p < ArenaStart() || p >= ArenaEnd()) return p;
  const auto offset = static_cast<uint32_t>(p - ArenaStart());
  // The division finds the list p lies in and the + 1 its end: offset kDrawListShadowWords + 5
  // gives 2 * kDrawListShadowWords. The frame list runs to the end of the arena.
  uint32_t end = kDrawListArenaWords;
  if (offset < kDrawListDecorationStart)
    end = (offset / kDrawListShadowWords + 1) * kDrawListShadowWords;
  else if (offset < kDrawListFrameStart)
    end = kDrawListDecorationStart +
          ((offset - kDrawListDecorationStart) / kDrawListDecorationWords + 1) * kDrawListDecorationWords;
  return ArenaStart() + end;
}

// Room for a command of words words and the end marker after it; otherwise the list is closed where it
// stands and recording stops.
bool Reserve(uint32_t words, int32_t n) {
  // Testing n first refuses a negative count, which has already wrapped in words. The extra word
  // keeps room for the end marker behind each accepted command: a flat triangle takes 3 + 2 * 3 =
  // 9 words and needs 10 free.
  const bool fits = n >= 0 && n <= kDrawListMaxVertices && DrawList.writePtr &&
                    DrawList.writePtr < DrawList.regionEnd &&
                    static_cast<uint32_t>(DrawList.regionEnd - DrawList.writePtr) >= words + 1;
  if (fits) return true;
  if (DrawList.writePtr && DrawList.writePtr < DrawList.regionEnd) *DrawList.writePtr = kDrawListEnd;
  DrawList.recording = 0;
  // The saved flags go too, or a pending DrawListResume or the end of DrawListPlay would turn
  // recording back on.
  DrawList.suspendSave = 0;
  DrawList.playSave = 0;
  DrawList.overflow = true;
  return false;
}

void Put(uint32_t word) { *DrawList.writePtr++ = word; }
void PutFloat(float f) { Put(std::bit_cast<uint32_t>(f)); }
void PutScreen(const DrawVertex& v) {
  Put(static_cast<uint32_t>(v.sx));
  Put(static_cast<uint32_t>(v.sy));
}

template <typename T>
uint32_t IdOf(std::vector<T>& table, T routine) {
  // A list stores the routine's index in place of its pointer, to fit one word. Entries are
  // appended and never moved, so ids in recorded lists keep their meaning.
  const auto found = std::find(table.begin(), table.end(), routine);
  if (found != table.end()) return static_cast<uint32_t>(found - table.begin());
  table.push_back(routine);
  return static_cast<uint32_t>(table.size() - 1);
}

void AddPositions(uint32_t code, DrawVertex** list, int32_t n, uint32_t colour) {
  if (!Reserve(3 + 2 * static_cast<uint32_t>(n), n)) return;
  Put(code);
  Put(static_cast<uint32_t>(n));
  Put(colour);
  for (int32_t i = 0; i < n; ++i) PutScreen(*list[i]);
}

void AddColoured(uint32_t code, DrawVertex** list, int32_t n) {
  if (!Reserve(2 + 5 * static_cast<uint32_t>(n), n)) return;
  Put(code);
  Put(static_cast<uint32_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    PutScreen(*list[i]);
    const auto* c = static_cast<const uint32_t*>(list[i]->attributes);
    // A vertex without attributes still writes its three words, because the reader works out the
    // length from n alone.
    for (int k = 0; k < 3; ++k) Put(c ? c[k] : 0);
  }
}

void AddTextured(uint32_t code, DrawVertex** list, int32_t n, uint32_t texture) {
  if (!Reserve(3 + 5 * static_cast<uint32_t>(n), n)) return;
  Put(code);
  Put(static_cast<uint32_t>(n));
  Put(texture);
  for (int32_t i = 0; i < n; ++i) {
    PutScreen(*list[i]);
    PutFloat(list[i]->w);
    const auto* uv = static_cast<const float*>(list[i]->attributes);
    PutFloat(uv ? uv[0] : 0.0f);
    PutFloat(uv ? uv[1] : 0.0f);
  }
}

// Stages n vertices of words per vertex from p; the attributes, when there are any, go into the slots.
const uint32_t* Stage(const uint32_t* p, uint32_t n, int kind) {
  // The next command overwrites this staging area, so a polygon has to be drawn before the next
  // call. The caller has checked n against kDrawListMaxVertices. With kind 0 only sx and sy are
  // set, and the other fields keep older values.
  for (uint32_t i = 0; i < n; ++i) {
    DrawVertex& v = DrawList.staging[i];
    DrawList.stagingList[i] = &v;
    v.sx = static_cast<int32_t>(*p++);
    v.sy = static_cast<int32_t>(*p++);
    auto& slot = DrawList.stagingAttributes[i];
    if (kind == 1) {  // colour words
      std::copy(p, p + 3, slot.begin());
      p += 3;
      v.attributes = slot.data();
    } else if (kind == 2) {  // w, u, v
      v.w = std::bit_cast<float>(*p++);
      slot[0] = *p++;
      slot[1] = *p++;
      v.attributes = slot.data();
    }
  }
  return p;
}

}  // namespace

void DrawListInit() {
  // Filled with end markers, a list that was never written plays as empty.
  DrawList.arena.assign(kDrawListArenaWords, kDrawListEnd);
  DrawList.writePtr = nullptr;
  DrawList.regionEnd = nullptr;
  DrawList.recording = DrawList.suspendSave = DrawList.playSave = 0;
  DrawList.overflow = false;
}

void DrawListFree() {
  DrawList.arena.clear();
  DrawList.arena.shrink_to_fit();
  // With a null write pointer Reserve refuses whatever is added afterwards.
  DrawList.writePtr = DrawList.regionEnd = nullptr;
  DrawList.recording = 0;
}

uint32_t* DrawListShadowList(int ball) { return ArenaStart() + ball * kDrawListShadowWords; }
uint32_t* DrawListDecorationList(int ball) {
  return ArenaStart() + kDrawListDecorationStart + ball * kDrawListDecorationWords;
}
uint32_t* DrawListFrameList() { return ArenaStart() + kDrawListFrameStart; }

// Taking the limit anew from p confines writing to the list p lies in. The recording flag is left
// as it is, and the old pointer is returned so that the caller can go back to it.
uint32_t* DrawListSetWritePtr(uint32_t* p) {
  uint32_t* previous = DrawList.writePtr;
  DrawList.writePtr = p;
  DrawList.regionEnd = RegionEnd(p);
  return previous;
}

uint32_t* DrawListGetWritePtr() { return DrawList.writePtr; }
void DrawListRecordOn() { DrawList.recording = 1; }
void DrawListRecordOff() { DrawList.recording = 0; }

void DrawListEnd() {
  // An overflow has already closed the list and cleared the flag, so no second marker follows.
  if (DrawList.recording != 1 || !Reserve(0, 0)) return;
  Put(kDrawListEnd);
}

void DrawListSuspend() {
  // There is one slot, so the pairs must not nest: a second suspend would save 0, and recording
  // would stay off after both resumes.
  DrawList.suspendSave = DrawList.recording;
  DrawList.recording = 0;
}

void DrawListResume() { DrawList.recording = DrawList.suspendSave; }

void DrawListAddCall(DrawListRoutine routine, uint32_t argument) {
  if (!Reserve(3, 0)) return;
  Put(kDrawListCall);
  Put(IdOf(DrawList.routines, routine));
  Put(argument);
}

void DrawListAddFlat(DrawVertex** list, int32_t n, uint32_t colour) { AddPositions(kDrawListFlat, list, n, colour); }

void DrawListAddShaded(DrawVertex** list, int32_t n, uint32_t third, RndSpanRoutine fourth) {
  if (!Reserve(4 + 2 * static_cast<uint32_t>(n), n)) return;
  Put(kDrawListShaded);
  // The routine id comes before the vertex count, unlike in the other polygon commands, so
  // DrawListPlay reads this one in a branch of its own.
  Put(IdOf(DrawList.spanRoutines, fourth));
  Put(static_cast<uint32_t>(n));
  Put(third);
  for (int32_t i = 0; i < n; ++i) PutScreen(*list[i]);
}

void DrawListAddGouraud(DrawVertex** list, int32_t n) { AddColoured(kDrawListGouraud, list, n); }
void DrawListAddGouraudDither(DrawVertex** list, int32_t n) { AddColoured(kDrawListGouraudDither, list, n); }
void DrawListAddTexture(DrawVertex** list, int32_t n, uint32_t texture) {
  AddTextured(kDrawListTexture, list, n, texture);
}
void DrawListAddTextureTrans(DrawVertex** list, int32_t n, uint32_t texture) {
  AddTextured(kDrawListTextureTrans, list, n, texture);
}

const uint32_t* DrawListPlay(const uint32_t* p) {
  DrawList.playSave = DrawList.recording;
  // Recording is off during playback, so that a DrawListEnd reached from a called routine writes
  // nothing into the arena.
  DrawList.recording = 0;
  DrawVertex** list = DrawList.stagingList.data();
  // Lists are written only here and always closed; a word that is no command ends the list all the same.
  for (;;) {
    const uint32_t code = *p++;
    if (code == kDrawListCall) {
      const uint32_t id = *p++, argument = *p++;
      // Both words are read before the id is tested, so an unknown id is skipped and the next
      // command still starts at the right word.
      if (id < DrawList.routines.size()) DrawList.routines[id](argument);
      continue;
    }
    if (code == kDrawListShaded) {
      const uint32_t id = *p++, n = *p++, colour = *p++;
      if (n > static_cast<uint32_t>(kDrawListMaxVertices)) break;
      p = Stage(p, n, 0);
      RndPolyShaded(list, static_cast<int32_t>(n), colour,
                    id < DrawList.spanRoutines.size() ? DrawList.spanRoutines[id] : nullptr);
      continue;
    }
    if (code < kDrawListFlat || code > kDrawListTextureTrans) break;
    const uint32_t n = *p++;
    if (n > static_cast<uint32_t>(kDrawListMaxVertices)) break;
    const auto count = static_cast<int32_t>(n);
    switch (code) {
      case kDrawListFlat: {
        const uint32_t colour = *p++;
        p = Stage(p, n, 0);
        RndPolyFlat(list, count, colour);
        break;
      }
      case kDrawListGouraud:
        p = Stage(p, n, 1);
        RndPolyGouraud(list, count);
        break;
      case kDrawListGouraudDither:
        p = Stage(p, n, 1);
        RndPolyGouraudDither(list, count);
        break;
      default: {
        const uint32_t texture = *p++;
        p = Stage(p, n, 2);
        if (code == kDrawListTexture)
          RndPolyTexture(list, count, texture);
        else
          RndPolyTextureTrans(list, count, texture);
      }
    }
  }
  DrawList.recording = DrawList.playSave;
  // After an end marker p stands just past it, so the caller can go on with a list recorded behind
  // it, such as the pieces SceneDrawBallsNode draws after the rails.
  return p;
}
