/*
 * Answers each CD call with 0 at once, holding no state and ignoring the reason given to suspend
 * and resume.
 */
#include "display/cd_audio.h"

uint32_t CDPlay() { return 0; }
uint32_t CDClose() { return 0; }
uint32_t CDStop() { return 0; }
uint32_t CDPause() { return 0; }
uint32_t CDEject() { return 0; }
uint32_t CDNextTrack() { return 0; }
uint32_t CDPrevTrack() { return 0; }
uint32_t CDSuspend(uint32_t) { return 0; }
uint32_t CDResume(uint32_t) { return 0; }
uint32_t CDGetState() { return 0; }
