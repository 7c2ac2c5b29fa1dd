// The main thread's window. The main thread opens it, then calls WindowHostPump once per turn of its loop:
// a turn handles the window's events and presents the newest finished frame from the frame mailbox
// (full screen on a desktop-sized window keeping the aspect ratio, windowed scaled to the window).
// The drawing thread never talks to the host; it only publishes frames (see ddraw.h).
// The headless build has no window: it "presents" into memory, so tests can read the picture back.
#pragma once

#include <cstdint>
#include <vector>

// Opens the window with a client area of the given size and reports it as the main window's client
// rectangle; the emulated desktop takes the screen's size. False, with a message on stderr, on failure.
bool WindowHostOpen(const char* title, int clientWidth, int clientHeight);
void WindowHostClose();

// One turn of the main loop; waits a few milliseconds at most. False once the user asked to close.
bool WindowHostPump();

// The picture shown now, 0x00RRGGBB, rows of the window's width. False when nothing was presented yet.
bool WindowHostReadPicture(std::vector<uint32_t>& pixels, int& width, int& height);
