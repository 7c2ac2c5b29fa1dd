/*
 * Creates the DirectDraw object, then the buffers, clipper and pixel format of a display mode, and
 * releases them again. DDInit must succeed before DDSetMode, which can be called again for each
 * new mode and first drops the buffers of the last one. DDBufferMode records how the buffers were
 * made and so who owns the back buffer. Mind the two conventions: DDInit, DDSetMode and their
 * helpers return 0 for success, while the clipper functions at the end return 1.
 */
#include "display/dd_setup.h"

#include <bit>

#include "display/dd_access.h"
#include "display/dx_errors.h"
#include "display/wc_driver.h"
#include "physics/trace.h"
#include "render/ball_pixels.h"
#include "render/frame_prims.h"
#include "render/renderer_binding.h"
#include "render/renderer_calls.h"
#include "render/view.h"

PixelFormatRecord PixelFormat;
std::atomic<uint32_t> DDBufferMode{0};
DxSurface* FrontBuffer = nullptr;
DxObject* dd = nullptr;
DxSurface* BackBuffer = nullptr;
DDSetupState DDSetup;

namespace {
constexpr uint32_t kFullScreenCaps =
    DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_VIDEOMEMORY | DDSCAPS_3DDEVICE;

// A flip chain's back buffer belongs to the front buffer; one that was created by itself needs its
// own release.
bool BackBufferIsSeparate() { return BackBuffer && (DDBufferMode & kDDBufferFlipChain) == 0; }

// Releases the buffers and the clipper of the last mode; a flip chain takes its back buffers with it.
void ReleaseBuffers() {
  // Relies on DDBufferMode still describing the old buffers, so this must run before new ones are
  // made.
  if (BackBufferIsSeparate()) DxRelease(BackBuffer);
  BackBuffer = nullptr;
  DxRelease(FrontBuffer);
  FrontBuffer = nullptr;
  DxRelease(DDSetup.clipper);
  DDSetup.clipper = nullptr;
  // The record would otherwise point to a released surface.
  DDAccess.lockedSurface = nullptr;
}

uint32_t MakeFullScreenBuffers() {
  DDSurfaceDesc& desc = DDSetup.surfaceDesc;
  desc = DDSurfaceDesc{};
  desc.size = sizeof(DDSurfaceDesc);
  desc.flags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
  desc.caps = kFullScreenCaps;
  DDResult r = DDERR_GENERIC;
  // Tries three set-ups from best to plainest: two back buffers, one back buffer, then one without
  // the demand for video memory. Each is reached only when the one before failed.
  if (DDSetup.tripleAllowed) {
    desc.backBufferCount = 2;
    r = DxCreateSurface(dd, desc, &FrontBuffer);
    if (r == DD_OK)
      DDBufferMode = kDDBufferTriple;
    else
      DebugTrace(1, "SetDisplayMode: Can't do triple buffer (%s)--trying double", DDErrorString(r));
  }
  if (r != DD_OK) {
    desc.backBufferCount = 1;
    r = DxCreateSurface(dd, desc, &FrontBuffer);
    if (r == DD_OK) DDBufferMode = kDDBufferDouble;
  }
  if (r != DD_OK) {
    DebugTrace(1, "SetDisplayMode: Can't do double buffer (%s)--trying system memory", DDErrorString(r));
    desc.caps &= ~DDSCAPS_VIDEOMEMORY;
    r = DxCreateSurface(dd, desc, &FrontBuffer);
    if (r != DD_OK) {
      DebugTrace(1, "Can't create surface, %s", DDErrorString(r));
      return 1;
    }
    DDBufferMode = kDDBufferDoubleNoVideo;
  }
  // The back buffer came into being with the front buffer, so it is fetched here rather than
  // created.
  r = DxGetAttachedSurface(FrontBuffer, DDSCAPS_BACKBUFFER, &BackBuffer);
  if (r != DD_OK) {
    DebugTrace(1, "Can't attach BackBuffer surface, %s", DDErrorString(r));
    return 1;
  }
  return 0;
}

uint32_t MakeWindowedBuffers() {
  DDSurfaceDesc& desc = DDSetup.surfaceDesc;
  desc = DDSurfaceDesc{};
  desc.size = sizeof(DDSurfaceDesc);
  desc.flags = DDSD_CAPS;
  desc.caps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_3DDEVICE;
  DDResult r = DxCreateSurface(dd, desc, &FrontBuffer);
  if (r != DD_OK) {
    DebugTrace(1, "Debug, Front Buffer Allocation Failed, %s", DDErrorString(r));
    return 1;
  }
  // The back buffer has the desktop's size, not the window's, so that any window size fits.
  desc.flags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
  desc.width = DDSetup.desktopWidth;
  desc.height = DDSetup.desktopHeight;
  desc.caps = DDSCAPS_VIDEOMEMORY | DDSCAPS_3DDEVICE;
  r = DxCreateSurface(dd, desc, &BackBuffer);
  if (r == DD_OK) {
    DDBufferMode = kDDBufferWindowVideo;
  } else {
    DebugTrace(1, "Debug, Back Buffer Allocation Failed, trying offscreenplain, %s", DDErrorString(r));
    // The second try keeps the size but no longer insists on video memory.
    desc.caps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE;
    r = DxCreateSurface(dd, desc, &BackBuffer);
    if (r != DD_OK) {
      DebugTrace(1, "Debug, Back Buffer Allocation Failed, %s", DDErrorString(r));
      return 1;
    }
    DDBufferMode = kDDBufferWindowPlain;
  }
  const DxDisplayMode screen = DxScreenMode();
  DDSetup.desktopWidth = screen.width;
  DDSetup.desktopHeight = screen.height;
  return 0;
}

void ReadChannel(uint32_t mask, uint32_t& shift, uint32_t& bits) {
  // A mask of 0 has no lowest set bit: the count would be 32, and shifting by that is undefined.
  // The green mask 0x07E0 gives a shift of 5 and 6 bits.
  shift = mask ? static_cast<uint32_t>(std::countr_zero(mask)) : 0;
  bits = static_cast<uint32_t>(std::countr_one(mask >> shift));
}

void ReadPixelFormat() {
  const DDPixelFormat format = DxGetPixelFormat(FrontBuffer);
  // A palette mode has no channel masks to read, so the depth is the only field set.
  if (format.flags & DDPF_PALETTEINDEXED8) {
    PixelFormat.bitsPerPixel = 8;
    return;
  }
  PixelFormat.redMask = format.redMask;
  PixelFormat.greenMask = format.greenMask;
  PixelFormat.blueMask = format.blueMask;
  ReadChannel(format.redMask, PixelFormat.redShift, PixelFormat.redBits);
  ReadChannel(format.greenMask, PixelFormat.greenShift, PixelFormat.greenBits);
  ReadChannel(format.blueMask, PixelFormat.blueShift, PixelFormat.blueBits);
  // The depth is the sum of the colour bits, not the size of a pixel in memory: 5, 6 and 5 bits
  // give 16, while 5, 5 and 5 give 15.
  PixelFormat.bitsPerPixel = PixelFormat.redBits + PixelFormat.greenBits + PixelFormat.blueBits;
  DrawBallSetPixelFormat(PixelFormat);
}

uint32_t MakeClipper() {
  DDResult r = DxCreateClipper(dd, &DDSetup.clipper);
  if (r != DD_OK) {
    DebugTrace(1, "Debug, Clipper Allocation Failed, %s", DDErrorString(r));
    return 1;
  }
  // Tied to the window, the clipper follows its visible region, so windowed copies to the desktop
  // do not paint over other windows.
  r = DxClipperSetWindow(DDSetup.clipper, kDxMainWindow);
  if (r != DD_OK) {
    DebugTrace(1, "Debug, Clipper Set Window Handle Failed, %s", DDErrorString(r));
    return 1;
  }
  r = DxSetClipper(FrontBuffer, DDSetup.clipper);
  if (r != DD_OK) {
    DebugTrace(1, "Debug, Set Clipper Failed, %s", DDErrorString(r));
    return 1;
  }
  return 0;
}

// Picks the renderer's clear method on the locked back buffer's memory.
uint32_t MemorySpeedTest() {
  DebugTrace(1, "DDSetMode: trying memory speed test");
  DDSurfaceDesc& desc = DDSetup.surfaceDesc;
  desc.size = sizeof(DDSurfaceDesc);
  // The lock supplies the memory address that DrawSelectClearMethod is given; without it the whole
  // mode change fails.
  if (DxLock(BackBuffer, &desc, DDLOCK_WAIT) != DD_OK) return 1;
  if (DxDisplay.processorType >= 586) {
    DebugTrace(1, "Detected a Pentium-class or higher processor");
    DrawSelectClearMethod(desc.surface);
  } else {
    DebugTrace(1, "Detected a 486-class or less processor");
    FramePrims.clearMethod = 0;
  }
  return DxUnlock(BackBuffer) == DD_OK ? 0 : 1;
}
}  // namespace

uint32_t DDInit() {
  DxObject* object = nullptr;
  if (DrvFlags.direct3DScene) {
    // A separate 3D-only device, if there is one, takes the place of the primary display.
    DxEnumerateDevices([&](uint32_t device) {
      // Returning true goes on to the next device, false ends the search. Device 0 is the primary
      // display and is left for the fallback below.
      if (device == 0) return true;
      DxObject* candidate = nullptr;
      if (DxCreate(device, &candidate) != DD_OK) return true;
      if ((DxGetCaps(candidate) & DDCAPS_3D) == 0) {
        DxRelease(candidate);
        return true;
      }
      object = candidate;
      DDSetup.tripleAllowed = 0;
      DrvFlags.separate3DDevice = 1;
      // Set before the cooperative level is chosen, so a separate 3D device runs full screen
      // whatever was asked for.
      DDSetup.fullScreen = 1;
      return false;
    });
  }
  // Reached when no 3D scene is wanted or no separate device with 3D support was found.
  if (!object) {
    DDSetup.tripleAllowed = 1;
    DrvFlags.separate3DDevice = 0;
    if (DxCreate(0, &object) != DD_OK) return 1;
  }
  dd = object;
  // Changing the display mode and flipping need exclusive access; a windowed game shares the
  // desktop.
  const uint32_t level = DDSetup.fullScreen ? DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT : DDSCL_NORMAL;
  const DDResult r = DxSetCooperativeLevel(dd, kDxMainWindow, level);
  if (r != DD_OK) {
    DebugTrace(1, "SetCooperativeLevel Failure, %s", DDErrorString(r));
    return 1;
  }
  // The desktop size is taken now because windowed back buffers are created with it later.
  const DxDisplayMode screen = DxScreenMode();
  DDSetup.desktopWidth = screen.width;
  DDSetup.desktopHeight = screen.height;
  DrawInitTables();
  return 0;
}

void DDTerm() {
  DebugTrace(1, "DDTerm");
  // The renderer is shut down first, while the surfaces still exist.
  DrvCallTerm();
  DebugTrace(1, "DDTerm: DrvTerm complete.");
  // Releasing a flip chain's front buffer takes the back buffer with it, so a second release is
  // right only for a separate one.
  const bool separateBack = BackBufferIsSeparate();
  if (FrontBuffer) {
    DxRelease(FrontBuffer);
    FrontBuffer = nullptr;
    DebugTrace(1, "DDTerm: FrontBuffer released");
  }
  if (separateBack) {
    DxRelease(BackBuffer);
    DebugTrace(1, "DDTerm: BackBuffer released");
  }
  BackBuffer = nullptr;
  if (DDSetup.palette) {
    DxRelease(DDSetup.palette);
    DDSetup.palette = nullptr;
    DebugTrace(1, "DDTerm: Palette released");
  }
  if (DDSetup.clipper) {
    DxRelease(DDSetup.clipper);
    DDSetup.clipper = nullptr;
    DebugTrace(1, "DDTerm: Clipper released");
  }
  // The object goes last, after the surfaces, palette and clipper created from it.
  DxRelease(dd);
  dd = nullptr;
  DDAccess.lockedSurface = nullptr;
  DebugTrace(1, "DDTerm complete");
}

uint32_t DDEnumDisplayModes(DisplayMode* list, uint32_t capacity) {
  DDSetup.modeList = list;
  DDSetup.modeCapacity = capacity;
  DDSetup.modeCount = 0;
  // The callback writes an entry before it checks the limit, so an empty list must be turned away
  // here.
  if (capacity == 0) return 0;
  DxEnumDisplayModes(dd, [](const DxDisplayMode& mode) {
    DDSetup.modeList[DDSetup.modeCount++] = {mode.width, mode.height, mode.bitsPerPixel, mode.refreshHz};
    // False stops the enumeration once the list is full; further modes are left out without a sign
    // to the caller.
    return DDSetup.modeCount < DDSetup.modeCapacity;
  });
  return DDSetup.modeCount;
}

// The steps build on each other: the pixel format is read from the new front buffer, the clipper
// is attached to it, the renderer is told the format, and the speed test locks the new back
// buffer. A failure returns at once and leaves the earlier steps in place.
uint32_t DDSetMode(uint32_t width, uint32_t height, uint32_t bitsPerPixel, uint32_t refreshHz) {
  // A hardware renderer overrides the depth the caller asked for.
  if (DrvFlags.hwRendererInUse) bitsPerPixel = 16;
  if (DDSetup.fullScreen) {
    DebugTrace(1, "Full Screen Mode %dx%d at %d bpp, %d Hz", width, height, bitsPerPixel, refreshHz);
    const DDResult r = DxSetDisplayMode(dd, width, height, bitsPerPixel, refreshHz);
    if (r != DD_OK) {
      DebugTrace(1, "SetDisplayMode Failed, %s, width, height, bpp = %d,%d,%d", DDErrorString(r), width, height,
                 bitsPerPixel);
      return 1;
    }
  }
  ReleaseBuffers();
  if (const uint32_t failed = DDSetup.fullScreen ? MakeFullScreenBuffers() : MakeWindowedBuffers()) return failed;
  ReadPixelFormat();
  // From here on the depth that was found counts, not the one requested; the two can differ, above
  // all in a window.
  ViewState.bitDepth = PixelFormat.bitsPerPixel;
  // Read back from the system because a windowed game keeps the desktop's mode whatever size was
  // passed in.
  const DxDisplayMode screen = DxScreenMode();
  DDSetup.screenWidth = screen.width;
  DDSetup.screenHeight = screen.height;
  if (MakeClipper()) return 1;
  if (!DrvCallSetMode(DDSetup.screenWidth, DDSetup.screenHeight, PixelFormat.bitsPerPixel)) {
    DebugTrace(1, "DrvSetMode failed!");
    return 1;
  }
  if (MemorySpeedTest()) return 1;
  DDEnableWriteCombining();
  DebugTrace(1, "DDSetMode done");
  return 0;
}

void DDSetDrawRect(const GfxRect* rect) {
  // DDPresent copies this rectangle, so it has to agree with the viewport set on the next line.
  // That call takes width before height.
  DDSetup.drawRect = *rect;
  ViewSetupViewportFull({rect->x, rect->y, rect->width, rect->height});
}

int DDAttachClipper(int attach) {
  // Detaching keeps the clipper object in DDSetup, so a later call with 1 can attach it again.
  if (DxSetClipper(FrontBuffer, attach ? DDSetup.clipper : nullptr) == DD_OK) return 1;
  DebugTrace(1, "Debug, Set Clipper Failed");
  return 0;
}

int DDSetClippperRegion(const std::vector<DDRect>& rects) {
  return DxClipperSetClipList(DDSetup.clipper, rects) == DD_OK ? 1 : 0;
}

int DDSetClipperWindow(DxWindow window) { return DxClipperSetWindow(DDSetup.clipper, window) == DD_OK ? 1 : 0; }
