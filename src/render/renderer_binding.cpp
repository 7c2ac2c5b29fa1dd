/*
 * Tries the three renderer libraries in turn and keeps the first that loads, initialises and is
 * allowed. DrvAttach runs DrvLoadLibrary for each name, and a library that loads but is refused
 * goes through DrvDetach before anything else is loaded. The handle, the entry points and the mode
 * rows live in RndDriver, while DrvFlags keeps what was learnt about the hardware.
 */
#include "render/renderer_binding.h"

#include "app/shell.h"
#include "display/dd_setup.h"
#include "render/cue_model.h"
#include "render/renderer_calls.h"
#include "render/scene_file.h"
#include "physics/trace.h"
#include "platform/shared_library.h"

#include <cstdlib>

DrvFlagsRecord DrvFlags;
RndDriverState RndDriver;

RndLoader RndSystemLoader() {
  return {PlatformLibraryOpen, PlatformLibrarySymbol, PlatformLibraryClose};
}

namespace {

void Unload() {
  RndDriver.loader.close(RndDriver.library);
  RndDriver.library = nullptr;
  // Cleared with the handle, so a later call finds null instead of an address in an unloaded
  // library.
  RndDriver.entry = {};
}

bool LookUpEntryPoints() {
  RndEntryPoints& e = RndDriver.entry;
  void* address = nullptr;
#define RND_ENTRY_LOOKUP(name)                                                \
  if (!(address = RndDriver.loader.symbol(RndDriver.library, #name))) return false; \
  e.name = reinterpret_cast<name##Fn>(address);
  RND_ENTRY_POINTS(RND_ENTRY_LOOKUP)
#undef RND_ENTRY_LOOKUP
  return true;
}

void BuildModeRows() {
  // A failed load keeps the rows for the next library; DrvDetach drops them.
  if (RndDriver.modeRowsBuilt) return;
  RndDriver.modeRows.clear();
  for (uint32_t i = 0; DDSetup.modeList && i < DDSetup.modeCount; ++i) {
    const DisplayMode& m = DDSetup.modeList[i];
    RndDriver.modeRows.push_back({m.width, m.height, m.bitsPerPixel, m.refreshHz, m.bitsPerPixel, 0});
  }
  RndDriver.modeRowsBuilt = true;
}

void SetHardware(uint8_t detected, uint8_t compatible, uint8_t inUse) {
  // Findings only add up across attempts, so a refused library still leaves its mark here.
  DrvFlags.hwDetected |= detected;
  DrvFlags.hwCompatible |= compatible;
  if (inUse) {
    DrvFlags.hwRendererInUse = 1;
    DrvFlags.direct3DScene = 1;
  }
}

}  // namespace

DrvInfo* DrvLoadLibrary(const char* fileName, uint32_t bitsPerPixel) {
  const std::filesystem::path path = AppInstallDir / fileName;
  RndDriver.library = RndDriver.loader.open(path);
  if (!RndDriver.library) {
    DebugTrace(2, "Couldn't find requested DLL %s", path.c_str());
    return nullptr;
  }
  // A library that fails is unloaded at once, so the next attempt never loads over a live handle.
  if (!LookUpEntryPoints()) {
    Unload();
    return nullptr;
  }
  BuildModeRows();
  DrvInfo* info = RndDriver.entry.DrvInit(RndDriver.modeRows.data(), static_cast<uint32_t>(RndDriver.modeRows.size()),
                                          DrvAllocCallback, DrvReleaseCallback, bitsPerPixel);
  // DrvClose is not called for a library whose DrvInit gave nothing.
  if (!info) Unload();
  return info;
}

DrvInfo* DrvAttach(uint32_t bitsPerPixel) {
  const bool allowed = !DrvFlags.no3DHardware;
  if (DrvInfo* info = DrvLoadLibrary(kRendSpecLibrary, bitsPerPixel)) {
    SetHardware(1, 1, allowed);
    if (allowed) return info;
    DrvDetach();
  }
  if (DrvInfo* info = DrvLoadLibrary(kRendD3DLibrary, bitsPerPixel)) {
    // Read before DrvDetach, which unloads the library that supplied info.
    const bool compatible = info->deviceCompatible != 0;
    SetHardware(1, compatible, allowed && compatible);
    if (allowed && compatible) return info;
    DrvDetach();
  }
  DrvInfo* info = DrvLoadLibrary(kRendSoftLibrary, bitsPerPixel);
  if (!info) return nullptr;
  if (DrvFlags.separate3DDevice) {
    DrvDetach();  // refused: not left loaded for the caller's retry to load again
    return nullptr;
  }
  DrvFlags.hwRendererInUse = 0;
  DrvFlags.direct3DScene = 0;
  return info;
}

void DrvDetach() {
  if (!RndDriver.library) return;
  // The texture sets belong to this library: given back now, so no handle of them reaches the next one.
  SceneCueUnloadTextures();
  if (SceneTextures.loaded) RndUnloadTextures(SceneTextures.set);
  SceneTextures.loaded = false;
  SceneTextures.set = 0;
  // DrvClose has to come before Unload, which clears the entry table it is called through.
  RndDriver.entry.DrvClose();
  Unload();
  RndDriver.modeRows.clear();
  RndDriver.modeRowsBuilt = false;
}

// Pairs with DrvReleaseCallback: malloc here, free there.
void* DrvAllocCallback(size_t size) { return std::malloc(size); }

void DrvReleaseCallback(void* block) { std::free(block); }
