// Renderer-library binding: attaches one of the three renderer libraries of the install folder in its
// fallback order, looks up its 33 entry points, and records what was found in the renderer-selection flags.
// Game thread only.
#pragma once

#include "render/rnd_abi.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

struct DrvFlagsRecord {
  uint8_t no3DHardware = 0;
  uint8_t direct3DScene = 0;
  uint8_t hwDetected = 0;
  uint8_t hwCompatible = 0;
  uint8_t hwRendererInUse = 0;
  uint8_t separate3DDevice = 0;
};
extern DrvFlagsRecord DrvFlags;

inline constexpr const char* kRendSpecLibrary = "rendspec.so";
inline constexpr const char* kRendD3DLibrary = "rendd3d.so";
inline constexpr const char* kRendSoftLibrary = "rendsoft.so";

// How libraries are opened; tests put in-process fakes behind it.
struct RndLoader {
  std::function<void*(const std::filesystem::path& path)> open;  // nullptr: cannot be loaded
  std::function<void*(void* library, const char* name)> symbol;
  std::function<void(void* library)> close;
};
// dlopen by absolute path.
RndLoader RndSystemLoader();

struct RndEntryPoints {
#define RND_ENTRY_FIELD(name) name##Fn name = nullptr;
  RND_ENTRY_POINTS(RND_ENTRY_FIELD)
#undef RND_ENTRY_FIELD
};

struct RndDriverState {
  void* library = nullptr;
  RndEntryPoints entry;          // all null while no library is loaded
  std::vector<DrvModeRow> modeRows;
  bool modeRowsBuilt = false;
  RndLoader loader = RndSystemLoader();
};
extern RndDriverState RndDriver;

// The kept library's info, or 0 when none of the three could be attached.
DrvInfo* DrvAttach(uint32_t bitsPerPixel);
// Loads one library of the install folder, looks up its entry points and initialises it; 0 on failure,
// with nothing left loaded.
DrvInfo* DrvLoadLibrary(const char* fileName, uint32_t bitsPerPixel);
// Closes and unloads the library, if any, and forgets the mode rows.
void DrvDetach();
void* DrvAllocCallback(size_t size);
void DrvReleaseCallback(void* block);
