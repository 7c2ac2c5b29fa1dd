// The SDL feed of the input layer: synthetic SDL events in, the game's key codes and mouse records out.
#include "play/di_devices.h"
#include "play/keyboard.h"
#include "play/keymap.h"
#include "play/mouse.h"
#include "platform/input_feed.h"
#include "platform/sdl/input_sdl.h"
#include "platform/time.h"
#include "support/trace_capture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

// Builds SDL events by hand and passes them to InputFeedSdlEvent, then reads the result through
// the game's own keyboard and mouse calls. SDL is started once for the whole suite, while the
// input state is reset for each test.
class InputSdlTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // SDL reads this variable while it starts its video part, so it must be set before SDL_Init.
    // The 1 replaces a value already in the environment, which lets the suite run without a
    // display.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  }
  static void TearDownTestSuite() { SDL_Quit(); }
  void SetUp() override {
    InputFeedReset();
    DIDevices = {};
    Keyboard = {};
    Mouse = {};
    KeyMapInit();
    InputSdlInit();
    PlayInputInit();
    // Handles whatever start-up or an earlier test left in SDL's queue, so a test's own Drain
    // meets just the events it caused.
    Drain();
  }
  void TearDown() override {
    PlayInputTerm();
    InputFeedReset();
  }
  // Hands SDL's queue to the feed, as the main loop does.
  static void Drain() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) InputFeedSdlEvent(event);
  }
  // The event starts zeroed and just the scancode is filled in. The layout-dependent key symbol
  // stays unknown, so the feed has to work from the key's position. A repeat other than 0 marks
  // SDL's auto-repeat.
  static SDL_Event Key(SDL_Scancode code, bool down, uint8_t repeat = 0) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.timestamp = SDL_GetTicks();
    e.key.keysym.scancode = code;
    e.key.repeat = repeat;
    return e;
  }
  // The time stamp is a parameter here because the stroke test places its events at chosen
  // distances from each other.
  static SDL_Event Motion(int32_t dx, int32_t dy, uint32_t timestamp) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.timestamp = timestamp;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    return e;
  }
  static SDL_Event Button(uint8_t button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.timestamp = SDL_GetTicks();
    e.button.button = button;
    return e;
  }
  static SDL_Event Focus(bool gained) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    return e;
  }
};

TEST_F(InputSdlTest, ScanCodesFollowTheKeyPosition) {
  // Right-hand and navigation keys carry bit 0x80 on top of a base code: left Ctrl is 0x1D and
  // right Ctrl 0x9D, keypad 7 is 0x47. Volume Up has no code in the game and must give 0.
  const std::vector<std::pair<SDL_Scancode, uint8_t>> cases = {
      {SDL_SCANCODE_A, 0x1E},        {SDL_SCANCODE_Z, 0x2C},        {SDL_SCANCODE_Q, 0x10},
      {SDL_SCANCODE_1, 0x02},        {SDL_SCANCODE_0, 0x0B},        {SDL_SCANCODE_F10, 0x44},
      {SDL_SCANCODE_F11, 0x57},      {SDL_SCANCODE_ESCAPE, 0x01},   {SDL_SCANCODE_LCTRL, 0x1D},
      {SDL_SCANCODE_RCTRL, 0x9D},    {SDL_SCANCODE_LALT, 0x38},     {SDL_SCANCODE_RALT, 0xB8},
      {SDL_SCANCODE_LSHIFT, 0x2A},   {SDL_SCANCODE_RSHIFT, 0x36},   {SDL_SCANCODE_KP_ENTER, 0x9C},
      {SDL_SCANCODE_UP, 0xC8},       {SDL_SCANCODE_PAGEDOWN, 0xD1}, {SDL_SCANCODE_PRINTSCREEN, 0xB7},
      {SDL_SCANCODE_INSERT, 0xD2},   {SDL_SCANCODE_KP_7, 0x47},     {SDL_SCANCODE_LEFTBRACKET, 0x1A},
      {SDL_SCANCODE_VOLUMEUP, 0x00},
  };
  for (const auto& [sdl, scan] : cases) EXPECT_EQ(InputSdlScanCode(sdl), scan) << SDL_GetScancodeName(sdl);
}

TEST_F(InputSdlTest, KeysReachTheGameAsKeyCodesWithoutRepeats) {
  for (const SDL_Event& e : {Key(SDL_SCANCODE_RCTRL, true), Key(SDL_SCANCODE_S, true),
                             Key(SDL_SCANCODE_S, true, 1), Key(SDL_SCANCODE_S, false),
                             Key(SDL_SCANCODE_VOLUMEUP, true)})
    InputFeedSdlEvent(e);
  // Ctrl alone reads as 0x200. With it held, S (scan code 0x1F) reads as 0x200 + 0x1F = 0x21F. The
  // repeat, the release and the unmapped key add nothing to read.
  EXPECT_EQ(KeyRead(), 0x200u);
  EXPECT_EQ(KeyRead(), 0x21Fu);
  EXPECT_EQ(KeyActionOf(0x21F), 27);
  EXPECT_EQ(KeyRead(), kKeyNoKey);
  EXPECT_EQ(KeyActionHeld(27), 0);  // S is up again, Ctrl still down
}

TEST_F(InputSdlTest, MouseMotionAndButtonsReachTheGame) {
  const uint32_t t = SDL_GetTicks();
  for (const SDL_Event& e : {Motion(3, 0, t), Motion(0, 0, t), Motion(-1, 7, t), Button(SDL_BUTTON_RIGHT, true)})
    InputFeedSdlEvent(e);
  MouseMotion delta;
  // One read returns the sum of all motion since the last: dx is 3 + 0 - 1 = 2 and dy is 0 + 0 + 7
  // = 7.
  EXPECT_EQ(MouseRead(delta), 2u);  // the right button is button 2
  EXPECT_EQ(delta.dx, 2);
  EXPECT_EQ(delta.dy, 7);
  InputFeedSdlEvent(Button(SDL_BUTTON_RIGHT, false));
  EXPECT_EQ(MouseRead(delta), 0u);
}

TEST_F(InputSdlTest, StrokeSamplesKeepSdlTimeStampsOnTheLayerClock) {
  MouseStrokeReset();
  // Taken after the stroke reset, so the first sample at t + 1 lies at least 1 ms into the stroke.
  const uint32_t t = SDL_GetTicks();
  InputFeedSdlEvent(Motion(0, -4, t + 1));
  InputFeedSdlEvent(Motion(5, 0, t + 9));  // no vertical motion: no sample
  InputFeedSdlEvent(Motion(0, -6, t + 17));
  // The events are stamped up to 17 ms ahead of now, so the test waits 30 ms for the clock to pass
  // them. The loop compares a signed difference, which still ends correctly when the 32-bit
  // millisecond counter wraps.
  const uint32_t wait = PlatformTimeMs() + 30;
  while (static_cast<int32_t>(PlatformTimeMs() - wait) < 0) SDL_Delay(1);  // let the cells pass
  MouseReadStroke(MouseDelta);
  const MouseSample a = Mouse.stroke[0];
  const MouseSample b = Mouse.stroke[1];
  // Samples hold the running total with the sign turned: -4 gives 4, then -6 more gives 10. The
  // stamps t + 1 and t + 17 must stay 16 ms apart.
  EXPECT_EQ(a.y, 4);
  EXPECT_EQ(b.y, 10);
  EXPECT_EQ(Mouse.stroke[2].y, kMouseSampleEmpty);
  EXPECT_EQ(b.timeMs - a.timeMs, 16u);
  EXPECT_GE(a.timeMs, 1u);     // never before the flush that started the stroke
  EXPECT_LT(a.timeMs, 1000u);  // on the same clock as the flush
}

TEST_F(InputSdlTest, FocusLossTakesTheDevicesUntilTheGameReacquires) {
  InputFeedSdlEvent(Key(SDL_SCANCODE_A, true));
  InputFeedSdlEvent(Focus(false));
  InputFeedSdlEvent(Key(SDL_SCANCODE_A, false));  // the release SDL synthesises around the loss
  EXPECT_EQ(KeyRead(), kKeyNoKey);                // lost, and re-acquiring needs the focus
  EXPECT_FALSE(InputFeedWants().relativeMouse);
  InputFeedSdlEvent(Focus(true));
  // Switching off and on again makes the game re-acquire its devices now that the focus is back.
  // The read below then returns D (0x20) and not the A pressed before the loss.
  PlayInputSetActive(0);
  PlayInputSetActive(1);
  InputFeedSdlEvent(Key(SDL_SCANCODE_D, true));
  EXPECT_EQ(KeyRead(), 0x020u);
}

TEST_F(InputSdlTest, TheCaptureIsAppliedOnTheMainThreadThroughTheWakeEvent) {
  PlayInputSetActive(0);
  Drain();
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
  // Capturing starts before the request, so a refusal of relative mode during the Drain below is
  // caught.
  TraceCapture trace;
  PlayInputSetActive(1);  // the game thread asks...
  // The cursor is still shown: the request alone must not touch SDL's mouse state, which changes
  // on the thread that drains the events.
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
  Drain();  // ...and the main loop's next pass applies it
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  // The dummy video driver has no relative mode: the refusal is traced, nothing else changes.
  EXPECT_TRUE(SDL_GetRelativeMouseMode() == SDL_TRUE || trace.Contains("SDL_SetRelativeMouseMode"));
  PlayInputSetActive(0);
  Drain();
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
  EXPECT_EQ(SDL_GetRelativeMouseMode(), SDL_FALSE);
}

}  // namespace
