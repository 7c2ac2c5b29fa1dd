// Opens the game's window, shows a test pattern drawn through the display layer on a drawing thread,
// checks that the window shows exactly that, and closes. Exit status 0 when the picture was right.
//   display_pattern_window [--full-screen] [--seconds N]
// Full screen uses an 8-bit mode (the palette path), windowed the 16-bit desktop (the colour lookup).
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/time.h"
#include "platform/window_host.h"
#include "support/display_pattern.h"

int main(int argc, char** argv) {
  bool fullScreen = false;
  uint32_t showMs = 2000;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--full-screen") == 0) {
      fullScreen = true;
    } else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
      showMs = static_cast<uint32_t>(std::atof(argv[++i]) * 1000);
    } else {
      std::fprintf(stderr, "usage: %s [--full-screen] [--seconds N]\n", argv[0]);
      return 2;
    }
  }
  if (!WindowHostOpen("Zandrel 2 display test", 640, 480)) return 1;

  std::atomic<bool> drawn{false};
  std::atomic<bool> drawnOk{false};
  std::thread drawer([&] {
    drawnOk = PatternStartDisplay(fullScreen, 640, 480, fullScreen ? 8 : 16) == 0 && PatternDrawFrame();
    drawn = true;
  });
  bool open = true;
  while (open && !drawn) open = WindowHostPump();
  drawer.join();
  const uint32_t start = PlatformTimeMs();
  do open = WindowHostPump() && open;
  while (open && PlatformTimeMs() - start < showMs);

  std::vector<uint32_t> picture;
  int width = 0, height = 0;
  int mismatches = -1;
  if (drawnOk && WindowHostReadPicture(picture, width, height)) {
    Frame shape;
    shape.width = 640;
    shape.height = 480;
    shape.fullScreen = fullScreen;
    mismatches = PatternMismatches(picture, width, height, FramePlacement(shape, width, height), 640, 480);
  }
  DDTerm();
  WindowHostClose();
  if (mismatches != 0) {
    std::fprintf(stderr, "display test: the window did not show the pattern (%d pixels wrong)\n", mismatches);
    return 1;
  }
  std::printf("display test: the %dx%d window showed the pattern\n", width, height);
  return 0;
}
