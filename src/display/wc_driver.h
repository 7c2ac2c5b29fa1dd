// Write-combining control for the video memory of the display buffers. The driver that would do it does
// not exist on this system: loading it fails, so the rest does nothing, and the preference stays harmless.
#pragma once

#include <cstdint>

struct WCDriverState {
  uint32_t loaded = 0;      // never set here: the driver cannot be opened
  uint32_t preference = 0;  // the "Pentium Pro/II Optimization" switch, copied from the options
};
extern WCDriverState WCDriver;

// 0 success or already loaded; 7 when the driver cannot be opened (always, here).
uint32_t WC_LoadVXD();
void WC_UnLoadVXD();
// The driver's status; 0 when it is not loaded.
uint32_t WC_FindVideoBaseAndSize(const uintptr_t* addresses, uint32_t count, uint32_t size);
void WC_Enable();
// Gathers the buffer addresses after a mode set; 1, or 0 when a lock or unlock failed.
int DDEnableWriteCombining();
