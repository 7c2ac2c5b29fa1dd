/*
 * Translates SDL events into the input layer's own key codes, button numbers and clock.
 * InputSdlInit registers a private event type and hands Wake to the input feed and the frame
 * mailbox, so that either can end the main loop's wait. InputFeedSdlEvent then takes each event: a
 * wake applies the mouse mode and cursor the layer wants, and the rest are translated and passed
 * on or dropped. The wake type and the clock offset are kept between events in InputSdl.
 */
#include "platform/sdl/input_sdl.h"

#include "physics/trace.h"
#include "platform/frame_mailbox.h"
#include "platform/input_feed.h"
#include "platform/time.h"

#include <array>
#include <cstdlib>

namespace {

struct InputSdlState {
  uint32_t wakeType = 0;  // 0 until registered
  int32_t clockOffset = 0;  // layer clock minus SDL's tick count
  bool offsetKnown = false;
};
InputSdlState InputSdl;

// Built at compile time and indexed by SDL scan code. Entries not set here stay 0, which
// InputFeedSdlEvent takes as a key to ignore.
constexpr std::array<uint8_t, SDL_NUM_SCANCODES> MakeScanCodes() {
  std::array<uint8_t, SDL_NUM_SCANCODES> t{};
  constexpr uint8_t letters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                                   0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  // SDL numbers the letters consecutively from A, so the array above is in alphabetical order: B
  // is index 1 and gets 0x30.
  for (int i = 0; i < 26; ++i) t[SDL_SCANCODE_A + i] = letters[i];
  // SDL places 0 after 9, so it is the tenth in the run and gets 0x0B.
  for (int i = 0; i < 10; ++i) t[SDL_SCANCODE_1 + i] = static_cast<uint8_t>(0x02 + i);  // 1..9, 0
  for (int i = 0; i < 10; ++i) t[SDL_SCANCODE_F1 + i] = static_cast<uint8_t>(0x3B + i);
  t[SDL_SCANCODE_RETURN] = 0x1C;
  t[SDL_SCANCODE_ESCAPE] = 0x01;
  t[SDL_SCANCODE_BACKSPACE] = 0x0E;
  t[SDL_SCANCODE_TAB] = 0x0F;
  t[SDL_SCANCODE_SPACE] = 0x39;
  t[SDL_SCANCODE_MINUS] = 0x0C;
  t[SDL_SCANCODE_EQUALS] = 0x0D;
  t[SDL_SCANCODE_LEFTBRACKET] = 0x1A;
  t[SDL_SCANCODE_RIGHTBRACKET] = 0x1B;
  t[SDL_SCANCODE_BACKSLASH] = 0x2B;
  t[SDL_SCANCODE_NONUSHASH] = 0x2B;
  t[SDL_SCANCODE_SEMICOLON] = 0x27;
  t[SDL_SCANCODE_APOSTROPHE] = 0x28;
  t[SDL_SCANCODE_GRAVE] = 0x29;
  t[SDL_SCANCODE_COMMA] = 0x33;
  t[SDL_SCANCODE_PERIOD] = 0x34;
  t[SDL_SCANCODE_SLASH] = 0x35;
  t[SDL_SCANCODE_CAPSLOCK] = 0x3A;
  // F11 and later keys do not continue the run above, which ends with F10 at 0x44.
  t[SDL_SCANCODE_F11] = 0x57;
  t[SDL_SCANCODE_F12] = 0x58;
  t[SDL_SCANCODE_F13] = 0x64;
  t[SDL_SCANCODE_F14] = 0x65;
  t[SDL_SCANCODE_F15] = 0x66;
  t[SDL_SCANCODE_PRINTSCREEN] = 0xB7;
  t[SDL_SCANCODE_SCROLLLOCK] = 0x46;
  t[SDL_SCANCODE_PAUSE] = 0xC5;
  t[SDL_SCANCODE_INSERT] = 0xD2;
  t[SDL_SCANCODE_HOME] = 0xC7;
  t[SDL_SCANCODE_PAGEUP] = 0xC9;
  t[SDL_SCANCODE_DELETE] = 0xD3;
  t[SDL_SCANCODE_END] = 0xCF;
  t[SDL_SCANCODE_PAGEDOWN] = 0xD1;
  t[SDL_SCANCODE_RIGHT] = 0xCD;
  t[SDL_SCANCODE_LEFT] = 0xCB;
  t[SDL_SCANCODE_DOWN] = 0xD0;
  t[SDL_SCANCODE_UP] = 0xC8;
  t[SDL_SCANCODE_NUMLOCKCLEAR] = 0x45;
  t[SDL_SCANCODE_KP_DIVIDE] = 0xB5;
  t[SDL_SCANCODE_KP_MULTIPLY] = 0x37;
  t[SDL_SCANCODE_KP_MINUS] = 0x4A;
  t[SDL_SCANCODE_KP_PLUS] = 0x4E;
  t[SDL_SCANCODE_KP_ENTER] = 0x9C;
  t[SDL_SCANCODE_KP_1] = 0x4F;
  t[SDL_SCANCODE_KP_2] = 0x50;
  t[SDL_SCANCODE_KP_3] = 0x51;
  t[SDL_SCANCODE_KP_4] = 0x4B;
  t[SDL_SCANCODE_KP_5] = 0x4C;
  t[SDL_SCANCODE_KP_6] = 0x4D;
  t[SDL_SCANCODE_KP_7] = 0x47;
  t[SDL_SCANCODE_KP_8] = 0x48;
  t[SDL_SCANCODE_KP_9] = 0x49;
  t[SDL_SCANCODE_KP_0] = 0x52;
  t[SDL_SCANCODE_KP_PERIOD] = 0x53;
  t[SDL_SCANCODE_KP_EQUALS] = 0x8D;
  t[SDL_SCANCODE_KP_COMMA] = 0xB3;
  t[SDL_SCANCODE_NONUSBACKSLASH] = 0x56;
  t[SDL_SCANCODE_APPLICATION] = 0xDD;
  t[SDL_SCANCODE_STOP] = 0x95;
  t[SDL_SCANCODE_INTERNATIONAL1] = 0x73;
  t[SDL_SCANCODE_INTERNATIONAL2] = 0x70;
  t[SDL_SCANCODE_INTERNATIONAL3] = 0x7D;
  t[SDL_SCANCODE_INTERNATIONAL4] = 0x79;
  t[SDL_SCANCODE_INTERNATIONAL5] = 0x7B;
  t[SDL_SCANCODE_LCTRL] = 0x1D;
  t[SDL_SCANCODE_LSHIFT] = 0x2A;
  t[SDL_SCANCODE_LALT] = 0x38;
  t[SDL_SCANCODE_LGUI] = 0xDB;
  t[SDL_SCANCODE_RCTRL] = 0x9D;
  t[SDL_SCANCODE_RSHIFT] = 0x36;
  t[SDL_SCANCODE_RALT] = 0xB8;
  t[SDL_SCANCODE_RGUI] = 0xDC;
  return t;
}
constexpr std::array<uint8_t, SDL_NUM_SCANCODES> kScanCodes = MakeScanCodes();

// SDL stamps events with its own tick count; the layer counts on PlatformTimeMs. The two run on different
// monotonic clocks that drift slowly apart, so the offset follows the drift but ignores the 1 ms of rounding.
uint32_t LayerTime(uint32_t sdlTimestamp) {
  // At layer time 5000 and SDL tick 1200 the offset is 3800, and an event stamped 1190 becomes
  // 4990. The signed type allows the layer's clock to be behind SDL's.
  const auto measured = static_cast<int32_t>(PlatformTimeMs() - SDL_GetTicks());
  // With 3800 stored, a measured 3801 is ignored and 3802 replaces it. Following every 1 ms wobble
  // could put two events out of order.
  if (!InputSdl.offsetKnown || std::abs(measured - InputSdl.clockOffset) > 1) {
    InputSdl.clockOffset = measured;
    InputSdl.offsetKnown = true;
  }
  return sdlTimestamp + static_cast<uint32_t>(InputSdl.clockOffset);
}

// Only pushes an event, which SDL allows from any thread; the work itself is done when the main
// thread takes it from the queue.
void Wake() {
  if (InputSdl.wakeType == 0) return;
  SDL_Event event{};
  event.type = InputSdl.wakeType;
  SDL_PushEvent(&event);
}

// SDL's buttons as the layer numbers them: left, right, middle, then the first extra button.
int LayerButton(uint8_t sdlButton) {
  // SDL numbers the middle button before the right one, so the order has to be mapped. Buttons
  // without a number here give -1 and are dropped by the caller.
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    case SDL_BUTTON_X1:
      return 3;
    default:
      return -1;
  }
}

}  // namespace

uint8_t InputSdlScanCode(SDL_Scancode scancode) {
  // The range is checked because the code is used directly as an array index.
  return scancode >= 0 && scancode < SDL_NUM_SCANCODES ? kScanCodes[scancode] : 0;
}

void InputSdlInit() {
  // Counts as the mouse reports them: no pointer acceleration or scaling between the mouse and the stroke.
  SDL_SetHint(SDL_HINT_MOUSE_RELATIVE_MODE_WARP, "0");
  SDL_SetHint(SDL_HINT_MOUSE_RELATIVE_SYSTEM_SCALE, "0");
  // SDL does not take event types back, so a second call keeps the first one. If none can be had,
  // the type stays 0 and Wake does nothing.
  if (InputSdl.wakeType == 0) {
    const Uint32 type = SDL_RegisterEvents(1);
    if (type != static_cast<Uint32>(-1)) InputSdl.wakeType = type;
  }
  // The next event then takes a fresh offset, even one within 1 ms of the old.
  InputSdl.offsetKnown = false;
  InputFeedSetWake(Wake);
  FrameMailboxSetWake(Wake);  // a new frame is presented without waiting out the event wait
}

void InputSdlApplyRequests() {
  const InputMainThreadWants wants = InputFeedWants();
  // SDL's present state is compared first, so calling this on every wake costs no needless mode
  // switch. After a failure the states still differ, and the next call tries again.
  if ((SDL_GetRelativeMouseMode() == SDL_TRUE) != wants.relativeMouse &&
      SDL_SetRelativeMouseMode(wants.relativeMouse ? SDL_TRUE : SDL_FALSE) != 0)
    DebugTrace(0, "SDL_SetRelativeMouseMode: %s", SDL_GetError());
  if ((SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE) != wants.cursorVisible)
    SDL_ShowCursor(wants.cursorVisible ? SDL_ENABLE : SDL_DISABLE);
}

void InputFeedSdlEvent(const SDL_Event& event) {
  // The type is known only at run time and so cannot be a case below. The test against 0 keeps an
  // unregistered type from matching an event.
  if (InputSdl.wakeType != 0 && event.type == InputSdl.wakeType) {
    InputSdlApplyRequests();
    return;
  }
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const uint8_t scan = InputSdlScanCode(event.key.keysym.scancode);
      // Repeats are dropped so that a held key gives one press and one release.
      if (event.key.repeat == 0 && scan != 0)
        InputFeedKey(scan, event.type == SDL_KEYDOWN, LayerTime(event.key.timestamp));
      break;
    }
    case SDL_MOUSEMOTION:
      InputFeedMouseMotion(event.motion.xrel, event.motion.yrel, LayerTime(event.motion.timestamp));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const int button = LayerButton(event.button.button);
      if (button >= 0)
        InputFeedMouseButton(static_cast<uint32_t>(button), event.type == SDL_MOUSEBUTTONDOWN,
                             LayerTime(event.button.timestamp));
      break;
    }
    case SDL_WINDOWEVENT:
      // Both changes are passed on, so the layer knows when key and button releases may be going
      // to another window.
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) InputFeedFocus(false);
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) InputFeedFocus(true);
      break;
    default:
      break;
  }
}
