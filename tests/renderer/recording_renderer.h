// A renderer library in-process that records every call the program makes, with scripted answers for the
// frame calls; and the software library bound the same way, for pictures.
#pragma once

#include "render/renderer_binding.h"
#include "render/view.h"
#include "rendsoft.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

// One call as the library received it. Tests compare words as a whole, so the order the stubs push
// them in is part of what is tested.
struct RecordedCall {
  std::string name;
  std::vector<int64_t> words;  // the arguments; for polygons n, the extra words, then per vertex sx, sy, attributes
};

// The log together with the answers the stubs give. Both live in one object, so assigning a fresh
// one clears the calls and restores the default answers at once.
struct RecordingRenderer {
  std::vector<RecordedCall> calls;
  RndFrameDesc ownFrame{};
  bool managesFrame = false;  // lock, unlock and swap answer non-zero
  // Returned unchanged by DrvSetMode and DrvSetWindowRes, so a test can set any answer, negative
  // ones included.
  int32_t setModeAnswer = 0, windowResAnswer = 0;

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& c : calls) names.push_back(c.name);
    return names;
  }
};
// The stubs are lambdas without captures, as plain function pointers require, so they can reach
// their state only through a global. Being inline, it is one object for all the test sources that
// include it.
inline RecordingRenderer Recorder;

namespace recording_detail {
// With attributes at 0 the vertex's attributes pointer is not read and may be null; otherwise it
// must point to at least that many 32-bit words. A flat triangle gives 1 + 1 + 3 * 2 = 8 words, a
// textured one 1 + 1 + 3 * (2 + 1 + 2) = 17.
inline void Polygon(const char* name, DrawVertex** list, int32_t n, std::vector<int64_t> extra, int attributes,
                    bool floats) {
  RecordedCall c{name, {n}};
  c.words.insert(c.words.end(), extra.begin(), extra.end());
  for (int32_t i = 0; i < n; ++i) {
    c.words.push_back(list[i]->sx);
    c.words.push_back(list[i]->sy);
    if (floats) {
      // The bits of w are kept rather than its value, so a comparison is exact and no fraction is
      // lost in an integer word.
      uint32_t w;
      std::memcpy(&w, &list[i]->w, 4);
      c.words.push_back(w);
    }
    // Read as unsigned, so an attribute holding -1 is recorded as 4294967295.
    const auto* a = static_cast<const uint32_t*>(list[i]->attributes);
    for (int k = 0; k < attributes; ++k) c.words.push_back(a[k]);
  }
  Recorder.calls.push_back(std::move(c));
}
inline void Note(const char* name, std::vector<int64_t> words = {}) { Recorder.calls.push_back({name, std::move(words)}); }
}  // namespace recording_detail

// Scripted answers must be set after this call, because it replaces the whole recorder.
inline void BindRecordingRenderer() {
  using namespace recording_detail;
  Recorder = RecordingRenderer{};
  RndEntryPoints& e = RndDriver.entry;
  // Entries not assigned below stay null.
  e = {};
  e.RndPolyFlat = [](DrawVertex** l, int32_t n, uint32_t c) { Polygon("Flat", l, n, {c}, 0, false); return 0; };
  e.RndPolyShaded = [](DrawVertex** l, int32_t n, uint32_t c, RndSpanRoutine s) {
    Polygon("Shaded", l, n, {c, static_cast<int64_t>(reinterpret_cast<intptr_t>(s))}, 0, false);
    return 0;
  };
  e.RndPolyGouraud = [](DrawVertex** l, int32_t n) { Polygon("Gouraud", l, n, {}, 3, false); return 0; };
  e.RndPolyGouraudDither = [](DrawVertex** l, int32_t n) { Polygon("GouraudDither", l, n, {}, 3, false); return 0; };
  e.RndPolyTexture = [](DrawVertex** l, int32_t n, uint32_t t) { Polygon("Texture", l, n, {t}, 2, true); return 0; };
  e.RndPolyTextureTrans = [](DrawVertex** l, int32_t n, uint32_t t) {
    Polygon("TextureTrans", l, n, {t}, 2, true);
    return 0;
  };
  e.RndLine = [](const int32_t* a, const int32_t* b, uint32_t c) {
    Note("Line", {a[0], a[1], b[0], b[1], c});
    return 1;
  };
  e.RndSetOverdraw = [](uint32_t f) { Note("SetOverdraw", {f}); return 0; };
  e.RndILockFrameBuffer = [] { Note("ILock"); return 0; };
  e.RndIUnlockFrameBuffer = [] { Note("IUnlock"); return 0; };
  // A null answer makes RndLockFrame fall back to locking the display surface itself.
  e.RndLockFrameBuffer = [](uint32_t s) -> RndFrameDesc* {
    Note("LockFrameBuffer", {s});
    return Recorder.managesFrame ? &Recorder.ownFrame : nullptr;
  };
  e.RndUnlockFrameBuffer = [] { Note("UnlockFrameBuffer"); return Recorder.managesFrame ? 1 : 0; };
  e.RndSwapBuffers = [] { Note("SwapBuffers"); return Recorder.managesFrame ? 1 : 0; };
  e.RndBufferSetup = [](void* base, void* origin, uint32_t pitch, uint32_t w, uint32_t h, uint32_t clear) -> void* {
    Note("BufferSetup", {static_cast<int64_t>(reinterpret_cast<intptr_t>(base)),
                         static_cast<int64_t>(reinterpret_cast<intptr_t>(origin)), pitch, w, h, clear});
    return origin;
  };
  e.DrvSetMode = [](uint32_t d) { Note("DrvSetMode", {d}); return Recorder.setModeAnswer; };
  e.DrvSetWindowRes = [](uint32_t w, uint32_t h) { Note("DrvSetWindowRes", {w, h}); return Recorder.windowResAnswer; };
  // Not recorded, so colour look-ups do not disturb the expected calls. Index 10 gives 30.
  e.RndGetIndexedCol = [](uint8_t i) { return uint32_t{i} * 3u; };
  // The path itself becomes the call's name, with no words.
  e.RndLoadTextures = [](uint32_t* set, const char* path) {
    Note(path);
    *set = 5;
    return 0;
  };
  // The handle shows which arguments made it: set 5, number 2, sub 1 give 327680 + 512 + 1 =
  // 328193. Number and sub must stay below 256 or they run into the field above.
  e.RndGetTextureHandle = [](uint32_t set, uint32_t number, uint32_t sub) {
    Note("GetTextureHandle", {set, number, sub});
    return set << 16 | number << 8 | sub;
  };
  e.RndUnloadTextures = [](uint32_t set) { Note("UnloadTextures", {set}); return 0; };
}

// The software library's entry points, as the loader would bind them.
inline void BindSoftRenderer() {
  RndEntryPoints& e = RndDriver.entry;
// Each name in the list supplies the table member, the function pointer type and the symbol looked
// up, so the three cannot drift apart.
#define BIND_SOFT(name) e.name = reinterpret_cast<name##Fn>(RndSoftSymbol(#name));
  RND_ENTRY_POINTS(BIND_SOFT)
#undef BIND_SOFT
}

// A 320 x 240 viewport, centred, focal length 320, near plane at 2, with the recording renderer bound.
inline void SetUpRecordingViewport() {
  // Both states are reset before the projection is filled in, since the reset would wipe it.
  // Binding comes last and empties the recorder, so a test starts with no calls.
  RndDriver = RndDriverState{};
  ViewState = ViewStateRecord{};
  ViewState.projCentreX = 160;
  ViewState.projCentreY = 120;
  ViewState.focal = 320.0;
  ViewSetupViewport(nullptr, 0, {0, 0, 320, 240});
  BindRecordingRenderer();
}
