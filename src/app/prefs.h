// The user's preferences: read from the preference store at start-up, written at the logon and at exit,
// restored to built-in defaults on a first run or when a value is missing or of the wrong type.
#pragma once

#include "app/shell.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <string>

inline constexpr const char* kPrefRegistryKey = "Software\\Morvane\\Zandrel 2 Preview\\Current Version";

// The fourteen options the preference pages edit, one byte each, in this order.
struct PrefOptions {
  uint8_t background = 0;
  uint8_t autoLineup = 1;
  uint8_t autoDistance = 0;
  uint8_t musicVolume = 0;  // music on or off
  uint8_t effectsVolume = 1;  // sound effects on or off
  uint8_t mouseSensitivity = 4;  // 0..10
  uint8_t adversaryView = 1;  // 0, 1 or 2
  uint8_t lightedBalls = 1;
  uint8_t noTextures = 1;
  uint8_t shadedTable = 1;
  uint8_t autoZoom = 1;
  uint8_t tableColor = 0;  // 0..3
  uint8_t pentiumOptimization = 0;  // write combining
  uint8_t use3DHardware = 0;
  bool operator==(const PrefOptions&) const = default;
};
static_assert(sizeof(PrefOptions) == 14);

struct PrefFont {
  int32_t size = 8;  // a point size, or a font height when negative
  uint32_t weight = 700;
  uint32_t charset = 0;
  uint32_t italic = 0;
  std::string name;  // at most kPrefFontNameMax characters
  bool operator==(const PrefFont&) const = default;
};
inline constexpr size_t kPrefFontNameMax = 63;

enum PrefSceneKind : uint8_t { kPrefScene8Bit, kPrefScene16Bit, kPrefSceneDirect3D };

struct PrefState {
  uint8_t gameRunning = 0;  // 1 from the logon until a clean exit
  PrefOptions options;      // the applied copy: set through PrefSetOptions, read through PrefCurrentOptions
  std::mutex optionsLock;
  uint32_t fullScreen = 0;  // start full screen (in the mode Gfx.mode asks for)
  uint32_t maximized = 0;
  AppRect windowRect{0, 0, 640, 480};
  PrefFont statusFont, chatFont;
  uint32_t chatWindowHeight = 3;  // lines
  std::array<std::string, 3> sceneFiles;  // by PrefSceneKind
  std::string playerName;
  uint32_t tableChoice = 0;  // 0 Amateur, 1 Professional, 2 Championship, 3 custom
  uint32_t tableSpeed = 9830, tableRailSpeed = 11796, tablePocketSize = 4096, tableCushionCut = 0;
};
extern PrefState Prefs;

// The data folder into AppInstallDir; 0 (after fatal message 94) when there is none.
uint32_t PrefGetInstallPath();

// 0 when the preference key can neither be opened nor created (after fatal message 94), else 1.
// Runs on the UI thread before the game thread starts.
uint32_t PrefRead();
// 1 when every value was written and saved, else 0.
uint32_t PrefWrite();
void PrefSetDefaults();

PrefOptions PrefCurrentOptions();
void PrefSetOptions(const PrefOptions& options);
void PrefApplyOptions();
void PrefApplyEffectsVolume();
void PrefApplyMusic();
