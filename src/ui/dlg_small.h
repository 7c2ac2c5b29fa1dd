// The small dialogs of the menus: the About box, the CD Audio panel, Video Statistics and Spot/Pocket Balls. UI thread only.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "platform/dialog.h"

struct DlgVersionInfo {
  std::string productName, productVersion, specialBuild, privateBuild;
};

struct DlgSmallState {
  // The program's version record; without one the About box says the version is unknown.
  std::optional<DlgVersionInfo> version = DlgVersionInfo{"Zandrel 2", "2.0", "Linux", "Release"};
  // The ball set posted with GM_EDIT_BALLS: the game thread reads it after the dialog has ended.
  std::array<uint8_t, 16> balls{};
};
extern DlgSmallState DlgSmall;

// Check box of each ball 1..15 in Spot/Pocket Balls.
inline constexpr std::array<int32_t, 16> kDlgBallBoxes = {0,    1033, 1036, 1037, 1038, 1039, 1040, 1041,
                                                          1042, 1043, 1044, 1049, 1046, 1047, 1048, 1045};

intptr_t DlgAboutProc(DlgWindow* dialog, uint32_t message, uintptr_t w, intptr_t l);
intptr_t DlgCDAudioProc(DlgWindow* dialog, uint32_t message, uintptr_t w, intptr_t l);
intptr_t DlgVideoStatsProc(DlgWindow* dialog, uint32_t message, uintptr_t w, intptr_t l);
intptr_t DlgSpotPocketBallsProc(DlgWindow* dialog, uint32_t message, uintptr_t w, intptr_t l);
