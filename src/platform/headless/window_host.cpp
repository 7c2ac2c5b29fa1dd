/*
 * Plays the window host in memory: each pump takes at most one frame from the mailbox and scales
 * it into a picture that can be read back. Opening sets the windowed size and the main window's
 * client rectangle; reading fails until a frame has been presented.
 */
#include "platform/window_host.h"

#include "platform/ddraw.h"
#include "platform/frame_picture.h"

namespace {
struct HeadlessHost {
  bool open = false;
  int windowWidth = 0, windowHeight = 0;  // the windowed size
  int width = 0, height = 0;              // the size now (the desktop's while full screen)
  bool presented = false;
  std::vector<uint32_t> picture;
  std::vector<uint32_t> frameXrgb;
};
HeadlessHost Host;

// Scales the frame into the picture by nearest sample, as the real host's renderer does.
void Present(const Frame& frame) {
  const DxDisplayMode desktop = DxDesktop();
  Host.width = frame.fullScreen ? static_cast<int>(desktop.width) : Host.windowWidth;
  Host.height = frame.fullScreen ? static_cast<int>(desktop.height) : Host.windowHeight;
  FrameToXrgb(frame, Host.frameXrgb);
  // Cleared first, so the area outside the placed frame stays 0.
  Host.picture.assign(static_cast<size_t>(Host.width) * Host.height, 0);
  const PictureRect place = FramePlacement(frame, Host.width, Host.height);
  for (int y = 0; y < place.height; ++y) {
    // Samples at the centre of each target row: for 480 rows shown on 960, rows 0 and 1 take
    // source row 0 and row 2 takes (5 * 480) / 1920 = 1. The result stays below the frame's
    // height.
    const int64_t sy = (int64_t{2} * y + 1) * frame.height / (int64_t{2} * place.height);
    for (int x = 0; x < place.width; ++x) {
      const int64_t sx = (int64_t{2} * x + 1) * frame.width / (int64_t{2} * place.width);
      Host.picture[static_cast<size_t>(place.y + y) * Host.width + place.x + x] =
          Host.frameXrgb[static_cast<size_t>(sy) * frame.width + sx];
    }
  }
  Host.presented = true;
}
}  // namespace

bool WindowHostOpen(const char*, int clientWidth, int clientHeight) {
  Host = HeadlessHost{};
  Host.open = true;
  Host.windowWidth = Host.width = clientWidth;
  Host.windowHeight = Host.height = clientHeight;
  DxWindowSetClientRect(kDxMainWindow, {0, 0, clientWidth, clientHeight});
  return true;
}

void WindowHostClose() { Host = HeadlessHost{}; }

bool WindowHostPump() {
  if (!Host.open) return false;
  if (const Frame* frame = FrameMailboxTake()) Present(*frame);
  return true;
}

// Copies the last picture out; on failure the arguments are left untouched.
bool WindowHostReadPicture(std::vector<uint32_t>& pixels, int& width, int& height) {
  if (!Host.presented) return false;
  pixels = Host.picture;
  width = Host.width;
  height = Host.height;
  return true;
}
