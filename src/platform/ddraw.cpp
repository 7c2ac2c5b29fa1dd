/*
 * Carries out DirectDraw-style calls in ordinary memory: surfaces are byte vectors, and drawing on
 * the visible one ends in PostVisible, which copies it into the frame mailbox for the window host.
 * All state hangs off the global DxDisplay and is guarded by its mutex. The public functions take
 * that mutex, while the helpers in the unnamed namespace expect it to be held already. Many calls
 * first ask Scripted for a prepared answer, so failures can be provoked. A full-screen client
 * creates the object, takes the exclusive level, sets a mode, creates the primary flip chain, then
 * draws and flips.
 */
#include "platform/ddraw.h"

#include <algorithm>
#include <cstring>

#include "physics/trace.h"
#include "platform/frame_mailbox.h"
#include "platform/time.h"

// cooperativeFlags holds the last level that was set. Its exclusive bit is what permits a mode
// change and a flip chain, and giving that bit up ends the mode.
struct DxObject {
  uint32_t caps = 0;
  uint32_t cooperativeFlags = 0;
};

struct DxPalette {
  std::array<DDPaletteEntry, 256> entries{};
};

// A window clipper stores no rectangle: ClipRects looks up the client area at each blit, so a
// resized window takes effect without touching the clipper.
struct DxClipper {
  DxWindow window = 0;  // 0: the clip list holds
  std::vector<DDRect> list;
};

// Serves as a handle whose address is compared with the dc field of its surface; it holds no
// pixels of its own.
struct DxDC {
  DxSurface* surface = nullptr;
};

// A surface owns its DC, and a front owns its back buffers. The palette and clipper are only
// borrowed, so releasing one of those must first clear the pointers to it here.
struct DxSurface {
  uint32_t caps = 0;
  uint32_t width = 0, height = 0;
  // Bytes from one row to the next, which can exceed width times pixel size; rows must be stepped
  // by this value.
  uint32_t pitch = 0;
  DDPixelFormat format;
  std::vector<uint8_t> pixels;  // a flip rotates these between the members of a chain
  bool locked = false;
  bool lost = false;
  DxDC* dc = nullptr;
  DxPalette* palette = nullptr;
  DxClipper* clipper = nullptr;
  bool hasKey = false;
  uint32_t key = 0;
  std::vector<DxSurface*> backBuffers;  // on the front of a flip chain
  DxSurface* chainFront = nullptr;      // on a back buffer of a flip chain
};

// The mutex in here is a plain std::mutex, so a function already holding it must not call another
// that locks it, or the thread blocks on itself.
DxDisplayState DxDisplay;

namespace {
using Lock = std::lock_guard<std::mutex>;

// A scripted answer for this call of op, or DD_OK to carry it out.
DDResult Scripted(DxOp op) {
  // The call is counted before the queue is looked at, so calls given a scripted answer count too.
  // Answers are used up in order, one per call: after DD_OK and then DDERR_SURFACELOST are queued,
  // the first call is carried out, the second fails and the third is carried out again.
  const auto index = static_cast<size_t>(op);
  ++DxDisplay.calls[index];
  auto& queue = DxDisplay.scripted[index];
  if (queue.empty()) return DD_OK;
  const DDResult result = queue.front();
  queue.pop_front();
  return result;
}

// The mode counts only while modeSet is true; leaving full screen just clears that flag and the
// old values stay behind unused.
DxDisplayMode ScreenMode() { return DxDisplay.modeSet ? DxDisplay.mode : DxDisplay.desktop; }

// Full screen the main window covers the whole mode; windowed its client area is what the host reports.
DDRect ClientRect(DxWindow window) {
  if (window == kDxMainWindow && DxDisplay.modeSet)
    return {0, 0, static_cast<int32_t>(DxDisplay.mode.width), static_cast<int32_t>(DxDisplay.mode.height)};
  // find is used so that asking about an unknown window does not add an entry for it, as
  // operator[] would.
  const auto it = DxDisplay.clientRects.find(window);
  return it == DxDisplay.clientRects.end() ? DDRect{} : it->second;
}

uint32_t BytesPerPixel(const DxSurface* s) { return s->format.rgbBitCount == 8 ? 1 : 2; }

// Every depth other than 8 is treated as 16 bits. The green mask tells the two layouts apart
// later: 0x03E0 has five green bits, 0x07E0 has six.
DDPixelFormat FormatForDepth(uint32_t bitsPerPixel) {
  if (bitsPerPixel == 8) return {DDPF_PALETTEINDEXED8 | DDPF_RGB, 8, 0, 0, 0};
  if (DxDisplay.rgb555) return {DDPF_RGB, 16, 0x7C00, 0x03E0, 0x001F};
  return {DDPF_RGB, 16, 0xF800, 0x07E0, 0x001F};
}

// Registers the surface in DxDisplay.surfaces, which is how releasing a palette or clipper finds
// its users and how a DC handle is checked.
DxSurface* NewSurface(uint32_t caps, uint32_t width, uint32_t height, uint32_t bitsPerPixel) {
  auto* s = new DxSurface;
  s->caps = caps;
  s->width = width;
  s->height = height;
  s->format = FormatForDepth(bitsPerPixel);
  // The row is rounded up to a multiple of 8 and the padding is added after that. A 13-pixel row
  // of 16 bits is 26 bytes: (26 + 7) / 8 * 8 = 32. The format must be set before this line because
  // BytesPerPixel reads it.
  s->pitch = (width * BytesPerPixel(s) + 7) / 8 * 8 + DxDisplay.pitchPadding;
  s->pixels.assign(static_cast<size_t>(s->pitch) * height, 0);
  DxDisplay.surfaces.push_back(s);
  ++DxDisplay.liveObjects;
  return s;
}

void DeleteSurface(DxSurface* s) {
  // Without this PostVisible would go on reading a freed surface; with no visible surface it posts
  // nothing.
  if (DxDisplay.visible == s) DxDisplay.visible = nullptr;
  // A DC still out dies with its surface, and it has its own place in liveObjects.
  if (s->dc) {
    delete s->dc;
    --DxDisplay.liveObjects;
  }
  DxDisplay.surfaces.erase(std::remove(DxDisplay.surfaces.begin(), DxDisplay.surfaces.end(), s),
                           DxDisplay.surfaces.end());
  delete s;
  --DxDisplay.liveObjects;
}

bool IsVisible(const DxSurface* s) { return s && s == DxDisplay.visible; }

DDRect WholeSurface(const DxSurface* s) {
  return {0, 0, static_cast<int32_t>(s->width), static_cast<int32_t>(s->height)};
}

// Right and bottom are exclusive, so a rectangle ending exactly at the width or height fits. Empty
// and inverted rectangles are refused.
bool Inside(const DDRect& r, const DxSurface* s) {
  return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom &&
         r.right <= static_cast<int32_t>(s->width) && r.bottom <= static_cast<int32_t>(s->height);
}

// Rectangles that do not meet give an inverted result: columns 0 to 10 and 20 to 30 yield left 20,
// right 10. Callers must test left < right and top < bottom before using it.
DDRect Intersect(const DDRect& a, const DDRect& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

// Measures stretches of about a second. The frame that opens a stretch is not counted, so frames
// arriving 10 ms apart from 0 to 1000 ms report 100 handed, provided the gap limit is not below 10
// ms.
void CountHandedFrame() {
  DxFrameCount& c = DxDisplay.frameCount;
  const uint32_t now = PlatformTimeMs();
  const uint32_t taken = FrameMailbox.taken.load(std::memory_order_relaxed);
  // A pause longer than the gap limit starts a new stretch without a report, so idle time does not
  // lower the rate. The unsigned subtraction still gives the right interval when the millisecond
  // clock wraps.
  if (!c.counting || now - c.lastMs > kDxFrameCountGapMs) {
    c = {true, now, now, 0, taken};
    return;
  }
  ++c.handed;
  c.lastMs = now;
  if (now - c.startMs < 1000) return;
  DebugTrace(1, "display: %u frames handed to the window and %u shown in %u ms", c.handed, taken - c.takenAtStart,
             now - c.startMs);
  // The frame just counted also marks the start of the next stretch, and the fresh taken value
  // keeps shown frames from being counted twice.
  c = {true, now, now, 0, taken};
}

// Hands what the screen shows to the window host: the whole mode full screen, the main window's client
// area of the desktop-sized primary when windowed.
void PostVisible() {
  // The caller holds the device lock. All the early returns come before FrameMailboxBeginWrite, so
  // a write that has begun is always published.
  const DxSurface* s = DxDisplay.visible;
  // A locked screen is being drawn on outside this lock; its unlock shows the result.
  if (!s || s->locked) return;
  const DDRect area = Intersect(ClientRect(kDxMainWindow), WholeSurface(s));
  if (area.right <= area.left || area.bottom <= area.top) return;
  Frame& frame = FrameMailboxBeginWrite();
  const uint32_t bytes = BytesPerPixel(s);
  frame.width = static_cast<uint32_t>(area.right - area.left);
  frame.height = static_cast<uint32_t>(area.bottom - area.top);
  // Both 16-bit layouts use two bytes per pixel, so the host is told 15 for the five-bit green one
  // to be able to unpack it.
  frame.bitsPerPixel = bytes == 1 ? 8 : (s->format.greenMask == 0x03E0 ? 15 : 16);
  frame.fullScreen = DxDisplay.modeSet;
  // Rows in the frame are packed with no pitch, so each is copied separately. A 640x480 frame of
  // 16 bits has 1280 bytes a row and 614400 in all.
  const size_t rowBytes = static_cast<size_t>(frame.width) * bytes;
  frame.pixels.resize(rowBytes * frame.height);
  for (uint32_t y = 0; y < frame.height; ++y) {
    const uint8_t* row =
        &s->pixels[static_cast<size_t>(area.top + y) * s->pitch + static_cast<size_t>(area.left) * bytes];
    std::memcpy(&frame.pixels[y * rowBytes], row, rowBytes);
  }
  // A surface without a palette gets the system colours; 16-bit frames have the table filled as
  // well. Each entry is packed as 0x00RRGGBB, so red 255, green 128, blue 0 becomes 0xFF8000.
  const auto entries = s->palette ? s->palette->entries : DxSystemPalette();
  for (size_t i = 0; i < 256; ++i)
    frame.palette[i] = (uint32_t{entries[i].red} << 16) | (uint32_t{entries[i].green} << 8) | entries[i].blue;
  FrameMailboxPublish();
  CountHandedFrame();
}

// The rectangles of the destination that a blit may write: the clipper's, within the surface.
std::vector<DDRect> ClipRects(const DxSurface* dest) {
  std::vector<DDRect> rects;
  // With no clipper the whole surface may be written, which is why DxBlt then insists that the
  // destination rectangle lies inside it.
  if (!dest->clipper) {
    rects.push_back(WholeSurface(dest));
    return rects;
  }
  if (dest->clipper->window) {
    rects.push_back(ClientRect(dest->clipper->window));
  } else {
    rects = dest->clipper->list;
  }
  // Rectangles left empty or inverted stay in the result, and the blit skips them. An empty clip
  // list gives no rectangles, so a blit writes nothing and still succeeds.
  for (DDRect& r : rects) r = Intersect(r, WholeSurface(dest));
  return rects;
}

uint32_t ReadPixel(const uint8_t* at, uint32_t bytes) {
  if (bytes == 1) return *at;
  // memcpy reads the two bytes without requiring the address to be aligned for a uint16_t.
  uint16_t value;
  std::memcpy(&value, at, 2);
  return value;
}

void WritePixel(uint8_t* at, uint32_t bytes, uint32_t value) {
  if (bytes == 1) {
    *at = static_cast<uint8_t>(value);
    return;
  }
  // Higher bits are dropped, so a fill colour of 0x12345 is stored as 0x2345 on a 16-bit surface.
  const auto v16 = static_cast<uint16_t>(value);
  std::memcpy(at, &v16, 2);
}

// The first row pixel by pixel, the others copied from it.
void Fill(DxSurface* dest, const DDRect& r, uint32_t colour) {
  // r must be non-empty and inside the surface; DxBlt intersects it with the clip rectangles and
  // checks it before calling.
  const uint32_t bytes = BytesPerPixel(dest);
  uint8_t* first = &dest->pixels[static_cast<size_t>(r.top) * dest->pitch + static_cast<size_t>(r.left) * bytes];
  for (int32_t x = r.left; x < r.right; ++x) WritePixel(first + static_cast<size_t>(x - r.left) * bytes, bytes, colour);
  const size_t rowBytes = static_cast<size_t>(r.right - r.left) * bytes;
  for (int32_t y = r.top + 1; y < r.bottom; ++y)
    std::memcpy(first + static_cast<size_t>(y - r.top) * dest->pitch, first, rowBytes);
}

// Copies source rectangle sr onto destination rectangle dr (stretching by nearest sample), writing only
// inside clip; source pixels equal to the key are skipped when keyed.
void Copy(DxSurface* dest, const DDRect& dr, const std::vector<uint8_t>& sourcePixels, uint32_t sourcePitch,
          const DDRect& sr, const DDRect& clip, bool keyed, uint32_t key) {
  // The pixel size is taken from the destination and used for the source too, so both must have
  // the same depth. clip must lie inside both dr and the surface, and sr inside the source.
  const uint32_t bytes = BytesPerPixel(dest);
  // 64-bit values keep the products in the stretch formula from overflowing.
  const int64_t dw = dr.right - dr.left, dh = dr.bottom - dr.top;
  const int64_t sw = sr.right - sr.left, sh = sr.bottom - sr.top;
  // Unscaled the nearest sample is the pixel at the same offset; a present is this case, row by row.
  const bool unscaled = dw == sw && dh == sh;
  for (int32_t y = clip.top; y < clip.bottom; ++y) {
    // Samples at the centre of each destination pixel: stretching 2 rows to 4 reads rows 0, 0, 1,
    // 1, and shrinking 4 to 2 reads rows 1 and 3. The quotient stays below sh, so the sample never
    // leaves the source rectangle.
    const int64_t sy = unscaled ? sr.top + (y - dr.top) : sr.top + ((2 * (y - dr.top) + 1) * sh) / (2 * dh);
    // Whole rows can be copied only without a key, since a keyed copy must decide pixel by pixel
    // what to leave alone.
    if (unscaled && !keyed) {
      std::memcpy(&dest->pixels[static_cast<size_t>(y) * dest->pitch + static_cast<size_t>(clip.left) * bytes],
                  &sourcePixels[static_cast<size_t>(sy) * sourcePitch +
                                static_cast<size_t>(sr.left + (clip.left - dr.left)) * bytes],
                  static_cast<size_t>(clip.right - clip.left) * bytes);
      continue;
    }
    for (int32_t x = clip.left; x < clip.right; ++x) {
      const int64_t sx = unscaled ? sr.left + (x - dr.left) : sr.left + ((2 * (x - dr.left) + 1) * sw) / (2 * dw);
      const uint32_t value =
          ReadPixel(&sourcePixels[static_cast<size_t>(sy) * sourcePitch + static_cast<size_t>(sx) * bytes], bytes);
      // The raw stored values are compared, not colours, so the key must be in the surface's own
      // pixel format.
      if (keyed && value == key) continue;
      WritePixel(&dest->pixels[static_cast<size_t>(y) * dest->pitch + static_cast<size_t>(x) * bytes], bytes, value);
    }
  }
}
}  // namespace

// Surfaces, palettes and other objects already made are not freed, and liveObjects keeps counting
// them; their holders must still release them. Nothing is visible until another primary surface is
// created.
void DxDisplayReset() {
  Lock lock(DxDisplay.mutex);
  DxDisplay.desktop = {1024, 768, 16, 0};
  DxDisplay.rgb555 = false;
  DxDisplay.pitchPadding = 0;
  DxDisplay.processorType = 586;
  DxDisplay.extraDeviceCaps.clear();
  DxDisplay.modeSet = false;
  DxDisplay.mode = {};
  DxDisplay.visible = nullptr;
  for (auto& queue : DxDisplay.scripted) queue.clear();
  DxDisplay.calls.fill(0);
  DxDisplay.createSurfaceAnswer = nullptr;
  DxDisplay.clientRects.clear();
  DxDisplay.frameCount = {};
}

// Each queued answer serves one later call of that operation; further calls are carried out
// normally once the queue is empty.
void DxScriptAnswer(DxOp op, DDResult result) {
  Lock lock(DxDisplay.mutex);
  DxDisplay.scripted[static_cast<size_t>(op)].push_back(result);
}

// Calls turned away before they reach Scripted, such as DxLock on a null surface, are not in the
// count.
uint32_t DxCallCount(DxOp op) {
  Lock lock(DxDisplay.mutex);
  return DxDisplay.calls[static_cast<size_t>(op)];
}

// The desktop's colour depth is left as it is, and surfaces already created keep their size.
void DxSetDesktopSize(uint32_t width, uint32_t height, uint32_t refreshHz) {
  Lock lock(DxDisplay.mutex);
  DxDisplay.desktop.width = width;
  DxDisplay.desktop.height = height;
  DxDisplay.desktop.refreshHz = refreshHz;
}

DxDisplayMode DxDesktop() {
  Lock lock(DxDisplay.mutex);
  return DxDisplay.desktop;
}

DxDisplayMode DxScreenMode() {
  Lock lock(DxDisplay.mutex);
  return ScreenMode();
}

// Takes no lock, which lets PostVisible and DxDCGetPixels call it while they hold the mutex.
std::array<DDPaletteEntry, 256> DxSystemPalette() {
  static constexpr std::array<DDPaletteEntry, 20> kStatic = {{
      {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},   {0, 0, 128, 0},
      {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0}, {192, 220, 192, 0}, {166, 202, 240, 0},
      {255, 251, 240, 0}, {160, 160, 164, 0}, {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},
      {255, 255, 0, 0},   {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0},
  }};
  std::array<DDPaletteEntry, 256> entries{};
  // The first ten colours fill entries 0 to 9 and the last ten entries 246 to 255, so white lands
  // on 255. The 236 entries between stay zero.
  for (size_t i = 0; i < 10; ++i) {
    entries[i] = kStatic[i];
    entries[246 + i] = kStatic[10 + i];
  }
  return entries;
}

void DxWindowSetClientRect(DxWindow window, const DDRect& rect) {
  Lock lock(DxDisplay.mutex);
  DxDisplay.clientRects[window] = rect;
  // The client area decides which part of a windowed primary is shown, so a move or resize needs a
  // new frame even though no pixel changed.
  if (window == kDxMainWindow) PostVisible();
}

DDRect DxWindowClientRect(DxWindow window) {
  Lock lock(DxDisplay.mutex);
  return ClientRect(window);
}

void DxEnumerateDevices(const std::function<bool(uint32_t device)>& callback) {
  // The numbers are gathered under the lock and the callback runs after it is let go, so the
  // callback may itself call DxCreate. Two extra devices give 0, 1 and 2.
  std::vector<uint32_t> devices{0};
  {
    Lock lock(DxDisplay.mutex);
    for (uint32_t i = 0; i < DxDisplay.extraDeviceCaps.size(); ++i) devices.push_back(i + 1);
  }
  for (uint32_t device : devices)
    if (!callback(device)) return;
}

DDResult DxCreate(uint32_t device, DxObject** out) {
  Lock lock(DxDisplay.mutex);
  *out = nullptr;
  if (const DDResult r = Scripted(DxOp::Create)) return r;
  // Extra devices are numbered from 1, one above their index: with two of them, device 2 reads
  // extraDeviceCaps[1] and device 3 is refused.
  if (device > DxDisplay.extraDeviceCaps.size()) return DDERR_INVALIDPARAMS;
  auto* dd = new DxObject;
  dd->caps = device == 0 ? 0 : DxDisplay.extraDeviceCaps[device - 1];
  ++DxDisplay.liveObjects;
  *out = dd;
  return DD_OK;
}

uint32_t DxGetCaps(DxObject* dd) {
  Lock lock(DxDisplay.mutex);
  return dd ? dd->caps : 0;
}

// Frees only the object itself; surfaces, palettes and clippers made through it have their own
// release calls.
void DxRelease(DxObject* dd) {
  if (!dd) return;
  Lock lock(DxDisplay.mutex);
  // Giving up the object gives back the desktop's own mode.
  if (dd->cooperativeFlags & DDSCL_EXCLUSIVE) DxDisplay.modeSet = false;
  delete dd;
  --DxDisplay.liveObjects;
}

DDResult DxSetCooperativeLevel(DxObject* dd, DxWindow, uint32_t flags) {
  Lock lock(DxDisplay.mutex);
  if (!dd) return DDERR_INVALIDPARAMS;
  if (const DDResult r = Scripted(DxOp::SetCooperativeLevel)) return r;
  // Exclusive access is accepted only together with full screen.
  if ((flags & DDSCL_EXCLUSIVE) != 0 && (flags & DDSCL_FULLSCREEN) == 0) return DDERR_INVALIDPARAMS;
  // Must run before the flags are replaced, because it compares the old level with the new one.
  if ((dd->cooperativeFlags & DDSCL_EXCLUSIVE) && !(flags & DDSCL_EXCLUSIVE)) DxDisplay.modeSet = false;
  dd->cooperativeFlags = flags;
  return DD_OK;
}

void DxEnumDisplayModes(DxObject*, const std::function<bool(const DxDisplayMode&)>& callback) {
  static constexpr std::array<std::array<uint32_t, 2>, 9> kSizes = {{{640, 480},
                                                                     {800, 600},
                                                                     {1024, 768},
                                                                     {1152, 864},
                                                                     {1280, 960},
                                                                     {1400, 1050},
                                                                     {1600, 1200},
                                                                     {1920, 1440},
                                                                     {2048, 1536}}};
  // DxDesktop locks and unlocks by itself, so the callback runs without the mutex. On a 1024x768
  // desktop the callback is offered three sizes at two depths, six modes in all.
  const DxDisplayMode desktop = DxDesktop();
  for (const auto& size : kSizes) {
    const bool fits = size[0] <= desktop.width && size[1] <= desktop.height;
    if (!fits && size[0] != 640) continue;  // 640x480 is always offered, scaled down if need be
    for (uint32_t bits : {8u, 16u})
      if (!callback({size[0], size[1], bits, desktop.refreshHz})) return;
  }
}

DDResult DxSetDisplayMode(DxObject* dd, uint32_t width, uint32_t height, uint32_t bitsPerPixel, uint32_t refreshHz) {
  bool listed = false;
  // This search must finish before the lock below is taken, since the enumeration locks the same
  // mutex. Returning false at the first match stops it, so listed is not overwritten by a later
  // mode. A refresh rate of 0 accepts whatever is offered.
  DxEnumDisplayModes(dd, [&](const DxDisplayMode& m) {
    listed = m.width == width && m.height == height && m.bitsPerPixel == bitsPerPixel &&
             (refreshHz == 0 || refreshHz == m.refreshHz);
    return !listed;
  });
  Lock lock(DxDisplay.mutex);
  if (const DDResult r = Scripted(DxOp::SetDisplayMode)) return r;
  if (!dd) return DDERR_INVALIDPARAMS;
  if (!(dd->cooperativeFlags & DDSCL_EXCLUSIVE)) return DDERR_NOEXCLUSIVEMODE;
  if (!listed) return DDERR_INVALIDMODE;
  // Existing surfaces are not resized; a primary created from now on takes this size and depth.
  DxDisplay.modeSet = true;
  DxDisplay.mode = {width, height, bitsPerPixel, refreshHz};
  return DD_OK;
}

DDResult DxCreateSurface(DxObject* dd, const DDSurfaceDesc& desc, DxSurface** out) {
  Lock lock(DxDisplay.mutex);
  *out = nullptr;
  if (!dd) return DDERR_INVALIDPARAMS;
  if (const DDResult r = Scripted(DxOp::CreateSurface)) return r;
  // This hook runs with the mutex held, so it must not call functions here that lock. DD_OK from
  // it lets the creation go on.
  if (DxDisplay.createSurfaceAnswer)
    if (const DDResult r = DxDisplay.createSurfaceAnswer(desc)) return r;
  if (!(desc.flags & DDSD_CAPS)) return DDERR_INVALIDPARAMS;
  const DxDisplayMode screen = ScreenMode();
  if (desc.caps & DDSCAPS_PRIMARYSURFACE) {
    const bool chain = (desc.caps & DDSCAPS_FLIP) != 0;
    uint32_t backCount = 0;
    if (chain) {
      // A flip chain needs both the exclusive level and a mode set beforehand. A missing back
      // buffer count is taken as 0 and refused; only 1 or 2 will do.
      if (!(dd->cooperativeFlags & DDSCL_EXCLUSIVE) || !DxDisplay.modeSet) return DDERR_NOEXCLUSIVEMODE;
      backCount = (desc.flags & DDSD_BACKBUFFERCOUNT) ? desc.backBufferCount : 0;
      if (backCount < 1 || backCount > 2 || !(desc.caps & DDSCAPS_COMPLEX)) return DDERR_INVALIDPARAMS;
    }
    DxSurface* front = NewSurface(desc.caps, screen.width, screen.height, screen.bitsPerPixel);
    for (uint32_t i = 0; i < backCount; ++i) {
      DxSurface* back = NewSurface(DDSCAPS_BACKBUFFER | (desc.caps & ~DDSCAPS_PRIMARYSURFACE), screen.width,
                                   screen.height, screen.bitsPerPixel);
      // This link marks the surface as part of the chain, so releasing it alone does nothing.
      back->chainFront = front;
      front->backBuffers.push_back(back);
    }
    // The newest primary replaces any earlier one as the surface being shown. Its memory is
    // zeroed, so the frame posted next is black.
    DxDisplay.visible = front;
    *out = front;
    PostVisible();
    return DD_OK;
  }
  // Off-screen surfaces must state both dimensions, each from 1 to 8192. Their depth always
  // follows the screen mode, so they can be blitted to a primary made in that mode.
  const uint32_t sized = DDSD_WIDTH | DDSD_HEIGHT;
  if ((desc.flags & sized) != sized || desc.width == 0 || desc.height == 0 || desc.width > 8192 || desc.height > 8192)
    return DDERR_INVALIDPARAMS;
  *out = NewSurface(desc.caps, desc.width, desc.height, screen.bitsPerPixel);
  return DD_OK;
}

void DxRelease(DxSurface* surface) {
  if (!surface) return;
  Lock lock(DxDisplay.mutex);
  if (surface->chainFront) return;  // a chain's back buffers go with its front
  // DeleteSurface changes DxDisplay.surfaces but not this vector, so the loop stays valid while it
  // frees the members.
  for (DxSurface* back : surface->backBuffers) DeleteSurface(back);
  DeleteSurface(surface);
}

DDResult DxGetAttachedSurface(DxSurface* front, uint32_t caps, DxSurface** out) {
  Lock lock(DxDisplay.mutex);
  *out = nullptr;
  if (!front) return DDERR_INVALIDPARAMS;
  if (const DDResult r = Scripted(DxOp::GetAttachedSurface)) return r;
  // caps must equal the back buffer bit exactly. The result is the first back buffer, still owned
  // by the front.
  if (caps != DDSCAPS_BACKBUFFER || front->backBuffers.empty()) return DDERR_INVALIDPARAMS;
  *out = front->backBuffers.front();
  return DD_OK;
}

DDPixelFormat DxGetPixelFormat(const DxSurface* surface) {
  Lock lock(DxDisplay.mutex);
  return surface ? surface->format : DDPixelFormat{};
}

DDResult DxLock(DxSurface* surface, DDSurfaceDesc* desc, uint32_t) {
  Lock lock(DxDisplay.mutex);
  if (!surface) return DDERR_INVALIDPARAMS;
  if (const DDResult r = Scripted(DxOp::Lock)) return r;
  if (surface->lost) return DDERR_SURFACELOST;
  if (surface->locked || surface->dc) return DDERR_SURFACEBUSY;
  // The mutex is released on return, so the caller draws without it. This flag protects the memory
  // meanwhile: blits and flips answer busy and PostVisible skips the surface.
  surface->locked = true;
  desc->flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  desc->width = surface->width;
  desc->height = surface->height;
  desc->pitch = static_cast<int32_t>(surface->pitch);
  desc->caps = surface->caps;
  // Points straight at the pixels. It is good only until the unlock, because a later flip moves
  // this memory to another surface.
  desc->surface = surface->pixels.data();
  desc->pixelFormat = surface->format;
  return DD_OK;
}

DDResult DxUnlock(DxSurface* surface) {
  Lock lock(DxDisplay.mutex);
  if (!surface) return DDERR_INVALIDPARAMS;
  if (const DDResult r = Scripted(DxOp::Unlock)) return r;
  if (!surface->locked) return DDERR_NOTLOCKED;
  // Must be cleared before PostVisible, which does nothing for a locked surface.
  surface->locked = false;
  if (IsVisible(surface)) PostVisible();  // a frame drawn straight to the screen shows when it is let go
  return DD_OK;
}

// Neither counted nor scripted; DxSetLost is how the lost state is produced.
DDResult DxIsLost(const DxSurface* surface) {
  Lock lock(DxDisplay.mutex);
  if (!surface) return DDERR_INVALIDPARAMS;
  return surface->lost ? DDERR_SURFACELOST : DD_OK;
}

DDResult DxRestore(DxSurface* surface) {
  Lock lock(DxDisplay.mutex);
  if (!surface) return DDERR_INVALIDPARAMS;
  if (const DDResult r = Scripted(DxOp::Restore)) return r;
  // Only the marks are cleared, for the front and its back buffers together; the pixels are not
  // touched.
  surface->lost = false;
  for (DxSurface* back : surface->backBuffers) back->lost = false;
  return DD_OK;
}

void DxSetLost(DxSurface* surface) {
  Lock lock(DxDisplay.mutex);
  surface->lost = true;
  for (DxSurface* back : surface->backBuffers) back->lost = true;
}

DDResult DxFlip(DxSurface* front) {
  Lock lock(DxDisplay.mutex);
  if (!front) return DDERR_INVALIDPARAMS;
  if (const DDResult r = Scripted(DxOp::Flip)) return r;
  if (front->backBuffers.empty()) return DDERR_NOTFLIPPABLE;
  if (front->lost) return DDERR_SURFACELOST;
  if (front->locked || front->dc) return DDERR_SURFACEBUSY;
  // All busy checks come before the first swap, so a refused flip leaves the chain as it was.
  for (DxSurface* back : front->backBuffers)
    if (back->locked || back->dc) return DDERR_SURFACEBUSY;
  // The surfaces keep their places in the chain; their memory moves one place towards the front.
  DxSurface* previous = front;
  // With memory A in the front and B and C behind it, the swaps give B, A, C and then B, C, A. The
  // vectors trade their storage, so no pixels are copied.
  for (DxSurface* back : front->backBuffers) {
    std::swap(previous->pixels, back->pixels);
    previous = back;
  }
  if (IsVisible(front)) PostVisible();
  return DD_OK;
}

DDResult DxFlipToGDISurface(DxObject*) {
  // Menus and dialogs are drawn over whatever is presented, so showing the current front is enough.
  Lock lock(DxDisplay.mutex);
  PostVisible();
  return DD_OK;
}

DDResult DxBlt(DxSurface* dest, const DDRect* destRect, DxSurface* source, const DDRect* sourceRect, uint32_t flags,
               const DDBltFx* fx) {
  Lock lock(DxDisplay.mutex);
  if (!dest) return DDERR_INVALIDPARAMS;
  if (const DDResult r = Scripted(DxOp::Blt)) return r;
  if (dest->lost || (source && source->lost)) return DDERR_SURFACELOST;
  if (dest->locked || (source && source->locked)) return DDERR_SURFACEBUSY;
  // A null rectangle stands for the whole surface, here and for the source.
  const DDRect dr = destRect ? *destRect : WholeSurface(dest);
  if (dr.left >= dr.right || dr.top >= dr.bottom) return DDERR_INVALIDRECT;
  // With a clipper the destination may reach past the surface, because the clip rectangles are
  // trimmed to it.
  if (!dest->clipper && !Inside(dr, dest)) return DDERR_INVALIDRECT;
  const std::vector<DDRect> clips = ClipRects(dest);
  if (flags & DDBLT_COLORFILL) {
    if (!fx) return DDERR_INVALIDPARAMS;
    for (const DDRect& clip : clips) {
      const DDRect r = Intersect(clip, dr);
      if (r.left < r.right && r.top < r.bottom) Fill(dest, r, fx->fillColor);
    }
  } else {
    if (!source) return DDERR_INVALIDPARAMS;
    // Copy does not convert between depths, so a mismatch has to stop here.
    if (source->format.rgbBitCount != dest->format.rgbBitCount) return DDERR_INVALIDPIXELFORMAT;
    const DDRect sr = sourceRect ? *sourceRect : WholeSurface(source);
    if (!Inside(sr, source)) return DDERR_INVALIDRECT;
    // A copy within one surface reads from a snapshot, so overlapping rectangles come out right.
    const std::vector<uint8_t> snapshot = source == dest ? source->pixels : std::vector<uint8_t>{};
    const std::vector<uint8_t>& from = source == dest ? snapshot : source->pixels;
    // Asking for a keyed copy from a surface that never got a key gives a plain copy.
    const bool keyed = (flags & DDBLT_KEYSRC) != 0 && source->hasKey;
    for (const DDRect& clip : clips) {
      // Copy receives the full dr as well as the clipped r, so a partly hidden stretch keeps the
      // same scale and alignment as an unclipped one.
      const DDRect r = Intersect(clip, dr);
      if (r.left < r.right && r.top < r.bottom) Copy(dest, dr, from, source->pitch, sr, r, keyed, source->key);
    }
  }
  // Posted once after all clip rectangles are done, so the host never gets a half-finished blit.
  if (IsVisible(dest)) PostVisible();
  return DD_OK;
}

DDResult DxGetBltStatus(DxSurface*) {
  Lock lock(DxDisplay.mutex);
  return Scripted(DxOp::GetBltStatus);  // blits finish before they return
}

void DxSetColorKey(DxSurface* surface, uint32_t key) {
  Lock lock(DxDisplay.mutex);
  // Nothing here clears the mark again; a later call just replaces the key.
  surface->hasKey = true;
  surface->key = key;
}

DDResult DxGetDC(DxSurface* surface, DxDC** out) {
  Lock lock(DxDisplay.mutex);
  *out = nullptr;
  if (!surface) return DDERR_INVALIDPARAMS;
  if (const DDResult r = Scripted(DxOp::GetDC)) return r;
  if (surface->lost) return DDERR_SURFACELOST;
  if (surface->locked || surface->dc) return DDERR_SURFACEBUSY;
  // One DC at a time: until it is released, DxLock, DxFlip and another DxGetDC answer busy.
  surface->dc = new DxDC{surface};
  ++DxDisplay.liveObjects;
  *out = surface->dc;
  return DD_OK;
}

DDResult DxReleaseDC(DxSurface* surface, DxDC* dc) {
  Lock lock(DxDisplay.mutex);
  if (!surface) return DDERR_INVALIDPARAMS;
  if (!dc || surface->dc != dc) return DDERR_INVALIDPARAMS;  // a foreign DC leaves the real one out
  delete dc;
  --DxDisplay.liveObjects;
  surface->dc = nullptr;
  // What was drawn through the DC reaches the window only now.
  if (IsVisible(surface)) PostVisible();
  return DD_OK;
}

bool DxDCGetPixels(DxDC* dc, DxDCPixels& out) {
  Lock lock(DxDisplay.mutex);
  // A released DC is a stale handle: it is looked up among the live surfaces, never dereferenced.
  const auto holder = std::find_if(DxDisplay.surfaces.begin(), DxDisplay.surfaces.end(),
                                   [dc](const DxSurface* s) { return dc && s->dc == dc; });
  if (holder == DxDisplay.surfaces.end()) return false;
  DxSurface* s = *holder;
  // Gives direct access to the surface's memory, used after the lock is released. The open DC
  // blocks flips, so the memory stays with this surface; the palette is a copy.
  out.pixels = s->pixels.data();
  out.width = s->width;
  out.height = s->height;
  out.pitch = s->pitch;
  out.format = s->format;
  out.palette = s->palette ? s->palette->entries : DxSystemPalette();
  return true;
}

DDResult DxScreenWrite16(const uint16_t* pixels, uint32_t pitchPixels, const DDRect& rect, DDPoint at) {
  Lock lock(DxDisplay.mutex);
  DxSurface* screen = DxDisplay.visible;
  if (!screen || BytesPerPixel(screen) != 2) return DDERR_INVALIDPIXELFORMAT;
  const int32_t width = rect.right - rect.left, height = rect.bottom - rect.top;
  // Only the size of rect is used: pixels points at the pixel that belongs at the target position.
  // With at.x = -5 and a width of 20, columns 0 to 14 are written, and the first is read from
  // source column 5.
  const DDRect target = Intersect({at.x, at.y, at.x + width, at.y + height}, WholeSurface(screen));
  for (int32_t y = target.top; y < target.bottom; ++y)
    for (int32_t x = target.left; x < target.right; ++x)
      WritePixel(&screen->pixels[static_cast<size_t>(y) * screen->pitch + static_cast<size_t>(x) * 2], 2,
                 pixels[static_cast<size_t>(y - at.y) * pitchPixels + static_cast<size_t>(x - at.x)]);
  PostVisible();
  return DD_OK;
}

DDResult DxCreatePalette(DxObject*, const std::array<DDPaletteEntry, 256>& entries, DxPalette** out) {
  Lock lock(DxDisplay.mutex);
  *out = nullptr;
  if (const DDResult r = Scripted(DxOp::CreatePalette)) return r;
  *out = new DxPalette{entries};
  ++DxDisplay.liveObjects;
  return DD_OK;
}

void DxRelease(DxPalette* palette) {
  if (!palette) return;
  Lock lock(DxDisplay.mutex);
  // Clears every borrowed pointer before the palette is freed; those surfaces use the system
  // colours from their next frame on.
  for (DxSurface* s : DxDisplay.surfaces)
    if (s->palette == palette) s->palette = nullptr;
  delete palette;
  --DxDisplay.liveObjects;
}

DDResult DxSetEntries(DxPalette* palette, uint32_t start, uint32_t count, const DDPaletteEntry* entries) {
  Lock lock(DxDisplay.mutex);
  if (!palette) return DDERR_INVALIDPARAMS;
  if (const DDResult r = Scripted(DxOp::SetEntries)) return r;
  // start is checked first so that 256 - start cannot wrap. From start 250, 6 entries are accepted
  // and 7 refused.
  if (start > 256 || count > 256 - start) return DDERR_INVALIDPARAMS;
  std::copy(entries, entries + count, palette->entries.begin() + start);
  // The screen's colours change at once, as a hardware palette does.
  if (DxDisplay.visible && DxDisplay.visible->palette == palette) PostVisible();
  return DD_OK;
}

// Returns a copy, so later changes to the palette do not show in it. The palette must not be null.
std::array<DDPaletteEntry, 256> DxGetEntries(const DxPalette* palette) {
  Lock lock(DxDisplay.mutex);
  return palette->entries;
}

DDResult DxSetPalette(DxSurface* surface, DxPalette* palette) {
  Lock lock(DxDisplay.mutex);
  if (!surface) return DDERR_INVALIDPARAMS;
  if (const DDResult r = Scripted(DxOp::SetPalette)) return r;
  if (surface->lost) return DDERR_SURFACELOST;
  if (BytesPerPixel(surface) != 1) return DDERR_NOTPALETTIZED;
  // The surface does not own the palette. Null detaches it, which brings back the system colours.
  surface->palette = palette;
  if (IsVisible(surface)) PostVisible();
  return DD_OK;
}

DDResult DxCreateClipper(DxObject*, DxClipper** out) {
  Lock lock(DxDisplay.mutex);
  *out = nullptr;
  if (const DDResult r = Scripted(DxOp::CreateClipper)) return r;
  *out = new DxClipper;
  ++DxDisplay.liveObjects;
  return DD_OK;
}

void DxRelease(DxClipper* clipper) {
  if (!clipper) return;
  Lock lock(DxDisplay.mutex);
  // Surfaces must let go of the clipper before it is freed, since blits read it through them.
  for (DxSurface* s : DxDisplay.surfaces)
    if (s->clipper == clipper) s->clipper = nullptr;
  delete clipper;
  --DxDisplay.liveObjects;
}

DDResult DxClipperSetWindow(DxClipper* clipper, DxWindow window) {
  Lock lock(DxDisplay.mutex);
  if (!clipper) return DDERR_INVALIDPARAMS;
  if (const DDResult r = Scripted(DxOp::ClipperSetWindow)) return r;
  // 0 is the mark for using the clip list, so it cannot be given as a window.
  if (window == 0) return DDERR_INVALIDPARAMS;
  clipper->window = window;
  return DD_OK;
}

DDResult DxClipperSetClipList(DxClipper* clipper, const std::vector<DDRect>& rects) {
  Lock lock(DxDisplay.mutex);
  if (!clipper) return DDERR_INVALIDPARAMS;
  // Switches the clipper from following a window to the list; without it ClipRects would go on
  // ignoring the rectangles.
  clipper->window = 0;
  clipper->list = rects;
  return DD_OK;
}

DDResult DxSetClipper(DxSurface* surface, DxClipper* clipper) {
  Lock lock(DxDisplay.mutex);
  if (!surface) return DDERR_INVALIDPARAMS;
  if (const DDResult r = Scripted(DxOp::SetClipper)) return r;
  // Null removes the clipper, after which destination rectangles must again lie wholly inside the
  // surface.
  surface->clipper = clipper;
  return DD_OK;
}
