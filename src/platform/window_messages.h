// The window message numbers that the window host, the dialogs and the main window share.
#pragma once

#include <cstdint>

inline constexpr uint32_t WM_DESTROY = 0x0002;
inline constexpr uint32_t WM_SHOWWINDOW = 0x0018;
inline constexpr uint32_t WM_NOTIFY = 0x004E;
inline constexpr uint32_t WM_INITDIALOG = 0x0110;
inline constexpr uint32_t WM_COMMAND = 0x0111;  // a menu or control command: w the command id
inline constexpr uint32_t WM_TIMER = 0x0113;
inline constexpr uint32_t WM_HSCROLL = 0x0114;
inline constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
inline constexpr uint32_t WM_USER = 0x0400;
