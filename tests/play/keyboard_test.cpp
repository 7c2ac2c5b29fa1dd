// The keyboard reader, the held-key test and the device wrapper's failure paths, on scripted input.
#include "input_fixture.h"
#include "support/trace_capture.h"

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Input is followed here from the scripted source through the device wrapper to what the game
// sees: key codes from KeyRead, held actions, mouse movement, state flags and traced messages.
// SetUp runs PlayInputInit, after which both devices are acquired and reading can begin. Frame
// delivers the events that are due and then makes one KeyRead, which returns at most one press;
// further presses wait in a ring for later frames. Tests switch input off and on, take the focus
// away or force a call to fail, and then check what the next read gives.
constexpr uint8_t kLCtrl = 0x1D, kRCtrl = 0x9D, kLShift = 0x2A, kRAlt = 0xB8, kS = 0x1F, kD = 0x20, kA = 0x1E;

class KeyboardTest : public PlayInputTest {
 protected:
  void SetUp() override {
    PlayInputTest::SetUp();
    PlayInputInit();
  }
  // One frame: the scripted events due by now + 16 ms, then one KeyRead.
  KeyCode Frame() {
    now += 16;
    ScriptedInputRunTo(now);
    return KeyRead();
  }
  // Collects one code per frame, so a case can also check that the frames after the last press are
  // empty.
  std::vector<KeyCode> Frames(int count) {
    std::vector<KeyCode> keys;
    for (int i = 0; i < count; ++i) keys.push_back(Frame());
    return keys;
  }
  // Runs with the script: events queued after the first frame are timed from here, as kStartMs is
  // then already past.
  uint32_t now = kStartMs;
};

TEST_F(KeyboardTest, KeyEventsBecomeOneKeyCodePerFrameWithModifiers) {
  struct Case {
    const char* what;
    std::vector<ScriptedInputEvent> events;  // all within the first frame
    std::vector<KeyCode> frames;
  };
  // The events of a case share this time, so their order in the list decides. A code is the key
  // plus its modifiers: with Ctrl as 0x200, S (0x1F) becomes 0x21F, and a modifier pressed alone
  // gives just its own bit. AltGr 0x100 and Shift 0x400 make 0x500, and D then gives 0x520.
  const uint32_t t = kStartMs + 1;
  const Case cases[] = {
      {"Ctrl then S", {ScriptedKey(t, kLCtrl, true), ScriptedKey(t, kS, true)}, {0x200, 0x21F, 0}},
      {"releases give nothing",
       {ScriptedKey(t, kS, true), ScriptedKey(t, kS, false), ScriptedKey(t, kA, false)},
       {0x01F, 0}},
      {"two presses in one frame come out on two frames", {ScriptedKey(t, kS, true), ScriptedKey(t, kD, true)},
       {0x01F, 0x020, 0}},
      {"a released modifier no longer counts",
       {ScriptedKey(t, kRCtrl, true), ScriptedKey(t, kRCtrl, false), ScriptedKey(t, kS, true)},
       {0x200, 0x01F, 0}},
      {"AltGr and Shift together",
       {ScriptedKey(t, kRAlt, true), ScriptedKey(t, kLShift, true), ScriptedKey(t, kD, true)},
       {0x100, 0x500, 0x520}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Switching off and on drops held modifiers as well as waiting keys. The first case never
    // releases Ctrl, and without this the S of the second would read as 0x21F.
    PlayInputSetActive(0);
    PlayInputSetActive(1);
    ScriptedInputQueue(c.events);
    EXPECT_EQ(Frames(static_cast<int>(c.frames.size())), c.frames);
    ScriptedInputReset();
  }
}

TEST_F(KeyboardTest, KeysFindTheirActionsAndHeldKeysNeedTheirModifiers) {
  ScriptedInputQueue({ScriptedKey(kStartMs + 1, kLCtrl, true), ScriptedKey(kStartMs + 2, kS, true)});
  EXPECT_EQ(KeyActionOf(Frame()), kKeyNoAction);  // Ctrl alone
  EXPECT_EQ(KeyActionOf(Frame()), 27);            // Save Game/Position
  // Action 27 needs S and Ctrl, and both are down.
  EXPECT_EQ(KeyActionHeld(27), 1);
  EXPECT_EQ(KeyActionHeld(39), 1);  // modifiers the code does not carry are not tested
  ScriptedInputQueue({ScriptedKey(now + 1, kLCtrl, false)});
  // Only delivers the release; S stays down. Action 27 then fails for want of Ctrl, while action
  // 39, which is S alone, stays held.
  Frame();
  EXPECT_EQ(KeyActionHeld(27), 0);
  EXPECT_EQ(KeyActionHeld(39), 1);
  EXPECT_EQ(KeyActionHeld(19), 0);  // unassigned
}

TEST_F(KeyboardTest, MouseButtonActionsAreHeldByTheFramesButtons) {
  ScriptedInputQueue({ScriptedButton(kStartMs + 1, 0, true)});
  Frame();
  // Frame reads keys only. A mouse button action is judged by the buttons in MouseDelta, which
  // change when MouseRead fills it.
  MouseRead(MouseDelta);
  EXPECT_EQ(KeyActionHeld(48), 1);
  ScriptedInputQueue({ScriptedButton(now + 1, 0, false)});
  Frame();
  EXPECT_EQ(KeyActionHeld(48), 1);  // until the next mouse read
  MouseRead(MouseDelta);
  EXPECT_EQ(KeyActionHeld(48), 0);
}

TEST_F(KeyboardTest, AnOverflowedReadDropsItsBatch) {
  for (uint32_t i = 0; i < 70; ++i) InputFeedKey(kS, i % 2 == 0, kStartMs + 1);
  // Half of the events are presses, yet none comes out: a read that reports an overflow discards
  // the records it did receive too. That batch is only part of what was waiting, so the next call
  // still finds a press.
  EXPECT_EQ(KeyRead(), kKeyNoKey);
  EXPECT_EQ(Keyboard.pending, 0u);
  EXPECT_EQ(KeyRead(), 0x01Fu);  // the records after the batch come through
}

TEST_F(KeyboardTest, SwitchingInputOffEmptiesTheRingUnlessTheChatTypes) {
  ScriptedInputQueue({ScriptedKey(kStartMs + 1, kS, true), ScriptedKey(kStartMs + 1, kD, true)});
  // Both presses arrive in this frame; S is returned and D stays in the ring, where the switch can
  // drop it.
  EXPECT_EQ(Frame(), 0x01Fu);
  PlayInputSetActive(0);
  EXPECT_EQ(Keyboard.inputActive, 0u);
  EXPECT_EQ(DIDevices.keyboardAcquired, 0u);
  EXPECT_EQ(DIDevices.mouseAcquired, 0u);
  // Switching off also gives the pointer back: relative mode ends and the cursor shows, and
  // switching on reverses both.
  EXPECT_FALSE(InputFeedWants().relativeMouse);
  EXPECT_TRUE(InputFeedWants().cursorVisible);
  PlayInputSetActive(1);
  EXPECT_EQ(KeyRead(), kKeyNoKey);  // D went with the ring
  EXPECT_TRUE(InputFeedWants().relativeMouse);
  EXPECT_FALSE(InputFeedWants().cursorVisible);

  ScriptedInputQueue({ScriptedKey(now + 1, kA, true), ScriptedKey(now + 1, kD, true)});
  EXPECT_EQ(Frame(), 0x01Eu);
  // With this set, the same call leaves the ring alone, so the waiting D is still delivered.
  Keyboard.chatTyping = 1;
  PlayInputSetActive(1);
  EXPECT_EQ(KeyRead(), 0x020u);  // kept for the chat console
}

TEST_F(KeyboardTest, AfterAFocusLossEachReadReacquires) {
  TraceCapture trace;
  // The press, the loss and the return of the focus all fall within one frame, so the read meets a
  // keyboard that has the focus but is no longer acquired.
  ScriptedInputQueue({ScriptedKey(kStartMs + 1, kS, true), ScriptedFocus(kStartMs + 2, false),
                      ScriptedFocus(kStartMs + 3, true)});
  EXPECT_EQ(Frame(), kKeyNoKey);  // this read re-acquires; its events are lost
  EXPECT_EQ(DIDevices.keyboardAcquired, 1u);
  ScriptedInputQueue({ScriptedKey(now + 1, kD, true)});
  EXPECT_EQ(Frame(), 0x020u);

  // The state read re-acquires and answers with a fresh state.
  ScriptedInputQueue({ScriptedFocus(now + 1, false), ScriptedFocus(now + 2, true)});
  // Runs the script without Frame, whose KeyRead would re-acquire the keyboard before the state
  // read could.
  ScriptedInputRunTo(now + 3);
  // A stale value, planted to show that the state read overwrites the array.
  Keyboard.immediate[kD] = 0x80;
  EXPECT_EQ(DIKeyboardGetState(Keyboard.immediate), 1);
  EXPECT_EQ(Keyboard.immediate[kD], 0);
  EXPECT_EQ(DIDevices.keyboardAcquired, 1u);

  // Still without the focus: the re-acquire fails and is traced.
  InputFeedFocus(false);
  EXPECT_EQ(KeyRead(), kKeyNoKey);
  EXPECT_TRUE(trace.Contains("Keyboard error!  Could not re-acquire!"));
  EXPECT_TRUE(trace.Contains("DIKeyboardAcquire - Acquire Failed, 80070005"));
  EXPECT_TRUE(trace.Contains("DI error: (DIERR_ACCESSDENIED)"));
  EXPECT_EQ(DIDevices.keyboardAcquired, 1u);  // a failed acquire leaves the flag as it was
  // The result is 1 even without the focus, so it does not tell a caller whether the keyboard is
  // acquired; the array simply shows no key down.
  EXPECT_EQ(DIKeyboardGetState(Keyboard.immediate), 1);
  EXPECT_EQ(Keyboard.immediate[kD], 0);
}

TEST_F(KeyboardTest, WhileTheRemapperListensTheKeyboardOutlivesAFocusLoss) {
  // Argument 1 makes the keyboard a background device, which is why the D below arrives without
  // the focus; 0 makes it a foreground device again.
  EXPECT_EQ(DIKeyboardSetCooperative(1), 1);  // accepted while acquired
  InputFeedFocus(false);
  ScriptedInputQueue({ScriptedKey(kStartMs + 1, kD, true)});
  EXPECT_EQ(Frame(), 0x020u);
  EXPECT_EQ(DIKeyboardSetCooperative(0), 1);
  // The focus has to come back first, so that taking it away again is a fresh loss for the
  // foreground device.
  InputFeedFocus(true);
  InputFeedFocus(false);
  EXPECT_EQ(Frame(), kKeyNoKey);  // a foreground device again: lost with the focus
}

TEST_F(KeyboardTest, CreationFailuresAreTracedAndLeaveNoInput) {
  struct Case {
    InputDevice device;
    InputCall call;
    const char* trace;
  };
  const Case cases[] = {
      {InputDevice::Mouse, InputCall::Create, "DirectInputCreate Failed"},
      {InputDevice::Keyboard, InputCall::DeviceCreate, "FAILED: CreateDevice(SysKeyboard)"},
      {InputDevice::Keyboard, InputCall::SetDataFormat, "FAILED: SetDataFormat(SysKeyboard, dfDIKeyboard)"},
      {InputDevice::Keyboard, InputCall::SetCooperativeLevel, "FAILED: SetCooperativeLevel(SysKeyboard)"},
      {InputDevice::Keyboard, InputCall::SetBufferSize, "FAILED: SetProperty(SysKeyboard, dfDIKeyboard)"},
      {InputDevice::Mouse, InputCall::DeviceCreate, "CreateDevice(SysMouse)"},
      {InputDevice::Mouse, InputCall::SetDataFormat, "SetDataFormat(SysMouse, dfDIMouse)"},
      {InputDevice::Mouse, InputCall::SetCooperativeLevel, "SetCooperativeLevel(SysMouse)"},
      {InputDevice::Mouse, InputCall::SetBufferSize, "Set buffer size(SysMouse)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trace);
    // Ends the input started by SetUp or the previous round, so that PlayInputInit makes every
    // creation call again and meets the forced result.
    PlayInputTerm();
    InputFeedForceResult(c.device, c.call, kInputErrGeneric);
    TraceCapture trace;
    PlayInputInit();
    EXPECT_TRUE(trace.Contains(c.trace));
    // A failed Create leaves no object for either device. Its row names the mouse, so the keyboard
    // has to be marked missing by the call instead.
    const bool keyboardMissing = c.device == InputDevice::Keyboard || c.call == InputCall::Create;
    const bool mouseMissing = c.device == InputDevice::Mouse;
    EXPECT_EQ(DIDevices.keyboardReady, keyboardMissing ? 0u : 1u);
    EXPECT_EQ(DIDevices.mouseReady, mouseMissing ? 0u : 1u);
    InputFeedKey(kS, true, now);
    InputFeedMouseMotion(0, 9, now);
    MouseMotion delta;
    MouseRead(delta);
    // The failure of one device leaves the other working: its key or its motion of 9 still comes
    // through.
    EXPECT_EQ(KeyRead(), keyboardMissing ? kKeyNoKey : 0x01Fu);
    EXPECT_EQ(delta.dy, mouseMissing ? 0 : 9);
    // Lets S up, so that the next round again starts with a press.
    InputFeedKey(kS, false, now);
  }
}

TEST_F(KeyboardTest, UnacquireFailuresAreTraced) {
  TraceCapture trace;
  InputFeedForceResult(InputDevice::Keyboard, InputCall::Unacquire, kInputErrGeneric);
  InputFeedForceResult(InputDevice::Mouse, InputCall::Unacquire, kInputErrGeneric);
  PlayInputSetActive(0);
  // 80004005 is the generic failure code in hex. The keyboard's failure does not stop the call
  // from going on to the mouse, whose own message follows.
  EXPECT_TRUE(trace.Contains("DIKeyboardAcquire - Unacquire Failed, 80004005"));
  EXPECT_TRUE(trace.Contains("DI error: (DIERR_GENERIC)"));
  EXPECT_TRUE(trace.Contains("DIMouseAcquire - Unacquire Failed, 80004005"));
  // The flag is cleared only by an unacquire that succeeds.
  EXPECT_EQ(DIDevices.keyboardAcquired, 1u);
}

TEST_F(KeyboardTest, ErrorTexts) {
  EXPECT_STREQ(DIErrorText(kInputErrInputLost), "DI error: (DIERR_INPUTLOST)");
  EXPECT_STREQ(DIErrorText(kInputErrNotAcquired), "DI error: (DIERR_NOTACQUIRED)");
  EXPECT_STREQ(DIErrorText(kInputErrOtherAppHasPrio), "DI error: (DIERR_ACCESSDENIED)");
  EXPECT_STREQ(DIErrorText(kInputErrBetaVersion), "DI error: (DIERR_BETADIRECTINPUTVERSION)");
  EXPECT_STREQ(DIErrorText(1), "DI error: (DI_NOTATTACHED)");
  EXPECT_STREQ(DIErrorText(2), "DI error: (DI_POLLEDDEVICE)");
  // Success and unknown codes give null, so a caller must check before printing the text.
  EXPECT_EQ(DIErrorText(kInputOk), nullptr);
  EXPECT_EQ(DIErrorText(0x80001234), nullptr);
}

// The UI thread switches input off and on while the game thread reads: the layer's lock keeps the ring whole.
TEST_F(KeyboardTest, SwitchingFromAnotherThreadWhileReading) {
  std::atomic<bool> done{false};
  std::thread ui([&] {
    // The last value of i is 1999, which is odd, so the thread leaves input switched on.
    for (int i = 0; i < 2000; ++i) PlayInputSetActive(i % 2);
    done = true;
  });
  uint32_t reads = 0;
  while (!done) {
    // Presses and releases alternate, so there is a press to find whenever the keyboard is
    // acquired.
    InputFeedKey(kS, reads % 2 == 0, now);
    const KeyCode key = KeyRead();
    // A switch may swallow the key, but no other code may appear. EXPECT matters here: an early
    // return would destroy a thread that has not been joined, which ends the program.
    EXPECT_TRUE(key == kKeyNoKey || key == 0x01F) << key;
    {
      // The other thread can empty the ring at any moment, so the count is read under the layer's
      // lock; the block frees it before the next KeyRead.
      std::lock_guard lock(InputLayerMutex());
      EXPECT_LE(Keyboard.pending, kKeyRingSize);
    }
    ++reads;
  }
  ui.join();
}

}  // namespace
