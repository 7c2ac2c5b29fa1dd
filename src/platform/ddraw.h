// The display surfaces the game draws on: CPU memory surfaces at 8 bits (with a palette) and 16 bits
// (5-6-5, or 5-5-5 where a test asks for it), a flip chain that rotates its buffers, locks, fills, copies
// and colour-keyed blits clipped to a clipper, palettes, and virtual display modes over an emulated
// desktop. Results are the DirectX result codes that the display code branches on.
//
// Whatever becomes visible (a flip, a blit to the visible primary, a palette change on it) is handed to
// the frame mailbox, from which the window host of the main thread presents it.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

using DDResult = uint32_t;

inline constexpr DDResult DD_OK = 0;
inline constexpr DDResult DDERR_GENERIC = 0x80004005;
inline constexpr DDResult DDERR_UNSUPPORTED = 0x80004001;
inline constexpr DDResult DDERR_INVALIDPARAMS = 0x80070057;
inline constexpr DDResult DDERR_OUTOFMEMORY = 0x8007000E;
inline constexpr DDResult DDERR_INVALIDMODE = 0x88760078;
inline constexpr DDResult DDERR_INVALIDPIXELFORMAT = 0x88760091;
inline constexpr DDResult DDERR_INVALIDRECT = 0x88760096;
inline constexpr DDResult DDERR_OUTOFVIDEOMEMORY = 0x8876017C;
inline constexpr DDResult DDERR_SURFACEBUSY = 0x887601AE;
inline constexpr DDResult DDERR_SURFACELOST = 0x887601C2;
inline constexpr DDResult DDERR_WASSTILLDRAWING = 0x8876021C;
inline constexpr DDResult DDERR_NOEXCLUSIVEMODE = 0x887600E1;
inline constexpr DDResult DDERR_NOTFLIPPABLE = 0x88760246;
inline constexpr DDResult DDERR_NOTLOCKED = 0x88760248;
inline constexpr DDResult DDERR_NOTPALETTIZED = 0x8876024D;

// Surface description flags and capabilities.
inline constexpr uint32_t DDSD_CAPS = 0x1;
inline constexpr uint32_t DDSD_HEIGHT = 0x2;
inline constexpr uint32_t DDSD_WIDTH = 0x4;
inline constexpr uint32_t DDSD_BACKBUFFERCOUNT = 0x20;
inline constexpr uint32_t DDSCAPS_BACKBUFFER = 0x4;
inline constexpr uint32_t DDSCAPS_COMPLEX = 0x8;
inline constexpr uint32_t DDSCAPS_FLIP = 0x10;
inline constexpr uint32_t DDSCAPS_OFFSCREENPLAIN = 0x40;
inline constexpr uint32_t DDSCAPS_PRIMARYSURFACE = 0x200;
inline constexpr uint32_t DDSCAPS_SYSTEMMEMORY = 0x800;
inline constexpr uint32_t DDSCAPS_3DDEVICE = 0x2000;
inline constexpr uint32_t DDSCAPS_VIDEOMEMORY = 0x4000;

inline constexpr uint32_t DDSCL_FULLSCREEN = 0x1;
inline constexpr uint32_t DDSCL_ALLOWREBOOT = 0x2;
inline constexpr uint32_t DDSCL_NORMAL = 0x8;
inline constexpr uint32_t DDSCL_EXCLUSIVE = 0x10;

inline constexpr uint32_t DDBLT_ASYNC = 0x200;
inline constexpr uint32_t DDBLT_COLORFILL = 0x400;
inline constexpr uint32_t DDBLT_KEYSRC = 0x8000;
inline constexpr uint32_t DDBLT_WAIT = 0x1000000;

inline constexpr uint32_t DDLOCK_WAIT = 0x1;
inline constexpr uint32_t DDLOCK_READONLY = 0x10;
inline constexpr uint32_t DDLOCK_NOSYSLOCK = 0x800;

inline constexpr uint32_t DDPF_PALETTEINDEXED8 = 0x20;
inline constexpr uint32_t DDPF_RGB = 0x40;

inline constexpr uint32_t DDCAPS_3D = 0x1;

struct DDPixelFormat {
  uint32_t flags = 0;  // DDPF_PALETTEINDEXED8 or DDPF_RGB
  uint32_t rgbBitCount = 0;
  uint32_t redMask = 0, greenMask = 0, blueMask = 0;
};

// One surface description serves creation requests and lock answers, as the display code expects.
struct DDSurfaceDesc {
  uint32_t size = 0;
  uint32_t flags = 0;
  uint32_t width = 0, height = 0;
  int32_t pitch = 0;
  uint32_t backBufferCount = 0;
  uint32_t caps = 0;
  void* surface = nullptr;
  DDPixelFormat pixelFormat;
};

struct DDRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct DDPoint {
  int32_t x = 0, y = 0;
};

struct DDPaletteEntry {
  uint8_t red = 0, green = 0, blue = 0, flags = 0;
};

struct DDBltFx {
  uint32_t size = 0;
  uint32_t fillColor = 0;  // the raw pixel value: a palette index at 8 bits, a packed colour above
};

struct DxDisplayMode {
  uint32_t width = 0, height = 0, bitsPerPixel = 0, refreshHz = 0;
};

// Window handles: the main window and whatever dialog view areas the clipper may be tied to.
using DxWindow = uint32_t;
inline constexpr DxWindow kDxMainWindow = 1;

struct DxObject;
struct DxSurface;
struct DxPalette;
struct DxClipper;
struct DxDC;

// Operations whose next answers a test can script (DxScriptAnswer); a scripted DD_OK runs the operation.
enum class DxOp {
  Create,
  SetCooperativeLevel,
  SetDisplayMode,
  CreateSurface,
  GetAttachedSurface,
  CreateClipper,
  ClipperSetWindow,
  SetClipper,
  Lock,
  Unlock,
  Flip,
  Blt,
  GetBltStatus,
  Restore,
  GetDC,
  CreatePalette,
  SetPalette,
  SetEntries,
  Count
};

// Frames handed to the window while they flow: a pause of more than kDxFrameCountGapMs starts a new count.
// With the trace on, once a second, how many were handed and how many of them the window took.
struct DxFrameCount {
  bool counting = false;
  uint32_t startMs = 0, lastMs = 0;
  uint32_t handed = 0;        // since startMs
  uint32_t takenAtStart = 0;  // the mailbox's count of taken frames at startMs
};
inline constexpr uint32_t kDxFrameCountGapMs = 250;

// The platform's display state. The emulated desktop defaults to 1024x768 at 16 bits; the window host
// sets it from the real screen. The fault fields are for tests.
struct DxDisplayState {
  std::mutex mutex;  // the game thread and, briefly, the UI thread both call in
  DxDisplayMode desktop{1024, 768, 16, 0};
  bool rgb555 = false;        // 16-bit surfaces packed 5-5-5 instead of 5-6-5
  uint32_t pitchPadding = 0;  // extra bytes per row, so that code using width for pitch shows
  uint32_t processorType = 586;
  std::vector<uint32_t> extraDeviceCaps;  // further display devices after the primary, by their caps
  bool modeSet = false;                   // a full-screen mode is in effect
  DxDisplayMode mode;
  DxSurface* visible = nullptr;  // the primary surface the window shows
  uint32_t liveObjects = 0;      // objects, surfaces, palettes, clippers and DCs not yet released
  std::array<std::deque<DDResult>, static_cast<size_t>(DxOp::Count)> scripted;
  std::array<uint32_t, static_cast<size_t>(DxOp::Count)> calls{};
  // Consulted by every CreateSurface before it is made; a non-zero answer refuses the request.
  std::function<DDResult(const DDSurfaceDesc&)> createSurfaceAnswer;
  // Every live surface, so that a released palette or clipper is detached from whatever still holds it.
  std::vector<DxSurface*> surfaces;
  std::map<DxWindow, DDRect> clientRects;  // in screen coordinates: a window's client area
  DxFrameCount frameCount;
};
extern DxDisplayState DxDisplay;

// Back to the defaults with no objects alive (tests; the objects themselves must be released first).
void DxDisplayReset();
void DxScriptAnswer(DxOp op, DDResult result);
uint32_t DxCallCount(DxOp op);

// The window host sets the desktop from the real screen (its depth stays the emulated one).
void DxSetDesktopSize(uint32_t width, uint32_t height, uint32_t refreshHz);
DxDisplayMode DxDesktop();
// Screen metrics: the full-screen mode while one is set, else the desktop.
DxDisplayMode DxScreenMode();
// The 20 colours the system keeps in entries 0..9 and 246..255 of an 8-bit screen (others are black).
std::array<DDPaletteEntry, 256> DxSystemPalette();

void DxWindowSetClientRect(DxWindow window, const DDRect& rect);
DDRect DxWindowClientRect(DxWindow window);

// Devices: 0 is the primary display; the callback answers false to stop.
void DxEnumerateDevices(const std::function<bool(uint32_t device)>& callback);
DDResult DxCreate(uint32_t device, DxObject** out);
uint32_t DxGetCaps(DxObject* dd);
void DxRelease(DxObject* dd);
DDResult DxSetCooperativeLevel(DxObject* dd, DxWindow window, uint32_t flags);
// The 4:3 modes from 640x480 up to the desktop size, each at 8 and 16 bits; the callback answers false to stop.
void DxEnumDisplayModes(DxObject* dd, const std::function<bool(const DxDisplayMode&)>& callback);
DDResult DxSetDisplayMode(DxObject* dd, uint32_t width, uint32_t height, uint32_t bitsPerPixel, uint32_t refreshHz);

DDResult DxCreateSurface(DxObject* dd, const DDSurfaceDesc& desc, DxSurface** out);
// Releasing the front of a flip chain releases its back buffers with it.
void DxRelease(DxSurface* surface);
DDResult DxGetAttachedSurface(DxSurface* front, uint32_t caps, DxSurface** out);
DDPixelFormat DxGetPixelFormat(const DxSurface* surface);
DDResult DxLock(DxSurface* surface, DDSurfaceDesc* desc, uint32_t flags);
DDResult DxUnlock(DxSurface* surface);
DDResult DxIsLost(const DxSurface* surface);
DDResult DxRestore(DxSurface* surface);
void DxSetLost(DxSurface* surface);  // what a switch away from the screen does; tests call it
DDResult DxFlip(DxSurface* front);
DDResult DxFlipToGDISurface(DxObject* dd);
DDResult DxBlt(DxSurface* dest, const DDRect* destRect, DxSurface* source, const DDRect* sourceRect, uint32_t flags,
               const DDBltFx* fx);
DDResult DxGetBltStatus(DxSurface* surface);
void DxSetColorKey(DxSurface* surface, uint32_t key);
DDResult DxGetDC(DxSurface* surface, DxDC** out);
DDResult DxReleaseDC(DxSurface* surface, DxDC* dc);
// What GDI drawing through a DC sees of its surface: the pixels stay put while the DC is out (a flip or a
// lock of that surface is refused meanwhile). The palette is the surface's, or the system's when it has none.
struct DxDCPixels {
  uint8_t* pixels = nullptr;
  uint32_t width = 0, height = 0, pitch = 0;
  DDPixelFormat format;
  std::array<DDPaletteEntry, 256> palette{};
};
bool DxDCGetPixels(DxDC* dc, DxDCPixels& out);
// Writes a 16-bit picture onto the visible screen at (x, y), clipped to it (the screen DC of a dialog view).
DDResult DxScreenWrite16(const uint16_t* pixels, uint32_t pitchPixels, const DDRect& rect, DDPoint at);

DDResult DxCreatePalette(DxObject* dd, const std::array<DDPaletteEntry, 256>& entries, DxPalette** out);
void DxRelease(DxPalette* palette);
DDResult DxSetEntries(DxPalette* palette, uint32_t start, uint32_t count, const DDPaletteEntry* entries);
std::array<DDPaletteEntry, 256> DxGetEntries(const DxPalette* palette);
DDResult DxSetPalette(DxSurface* surface, DxPalette* palette);

DDResult DxCreateClipper(DxObject* dd, DxClipper** out);
void DxRelease(DxClipper* clipper);
DDResult DxClipperSetWindow(DxClipper* clipper, DxWindow window);
DDResult DxClipperSetClipList(DxClipper* clipper, const std::vector<DDRect>& rects);
// A null clipper detaches.
DDResult DxSetClipper(DxSurface* surface, DxClipper* clipper);
