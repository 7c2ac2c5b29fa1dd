// Extension points of the SDL window host, for the other SDL-side modules of the platform layer (the
// menu bar and its kin): they see every window event after the input layer has, and one overlay is drawn
// over each presented frame.
#pragma once

#include <SDL.h>

using WindowEventHandler = void (*)(const SDL_Event& event);
using WindowOverlayDrawer = void (*)(SDL_Renderer* renderer);

// Handlers run on the main thread, in the order added, after the host's own handling of the event.
void WindowHostAddEventHandler(WindowEventHandler handler);
// Drawn after the frame and before presenting; nullptr removes it.
void WindowHostSetOverlayDrawer(WindowOverlayDrawer drawer);
// Rows at the top of the window that the overlay covers (the windowed menu bar): the frame goes below them.
// A window grows or shrinks by the change, so that its client area keeps its size, as a menu bar's does.
void WindowHostSetTopInset(int pixels);
int WindowHostTopInset();
// The window covers the desktop for a full-screen frame.
bool WindowHostFullScreen();
SDL_Window* WindowHostWindow();
SDL_Renderer* WindowHostRenderer();
