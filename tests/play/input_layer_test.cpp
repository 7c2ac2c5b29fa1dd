// The device layer itself, driven by the scripted source.
#include "input_fixture.h"

#include <vector>

namespace {

// These tests call the input layer directly: they feed events at once or queue them in a script
// run to a chosen time, then compare result codes, device states and buffered records. SetUp
// resets everything and creates the input object, but no device. Each test sets a device up with
// MakeDevice and acquires it itself, because acquisition decides which later calls and events are
// accepted. Read then takes the waiting records out of the buffer, so a second Read shows only
// what came after the first.
class InputLayerTest : public PlayInputTest {
 protected:
  void SetUp() override {
    PlayInputTest::SetUp();
    ASSERT_EQ(InputCreate(kInputVersion), kInputOk);
  }
  // Leaves the device unacquired, since the data format and buffer size are refused once it is
  // acquired. A failed ASSERT here returns from this helper only, so the calling test still runs
  // on.
  static void MakeDevice(InputDevice d, uint32_t level, uint32_t buffer) {
    ASSERT_EQ(InputDeviceCreate(d), kInputOk);
    ASSERT_EQ(InputDeviceSetDataFormat(d, d == InputDevice::Mouse ? InputFormat::Mouse : InputFormat::Keyboard),
              kInputOk);
    ASSERT_EQ(InputDeviceSetCooperativeLevel(d, level), kInputOk);
    ASSERT_EQ(InputDeviceSetBufferSize(d, buffer), kInputOk);
  }
  // The count goes in as the room available and comes back as the number of records delivered,
  // which the resize then trims to. Asking for the largest buffer size empties the buffer in one
  // call. EXPECT is used because gtest's fatal assertions need a function returning void.
  static std::vector<InputRecord> Read(InputDevice d, InputResult expected = kInputOk) {
    std::vector<InputRecord> records(kInputMaxBufferSize);
    uint32_t n = kInputMaxBufferSize;
    EXPECT_EQ(InputDeviceGetData(d, records.data(), n), expected);
    records.resize(n);
    return records;
  }
  static constexpr InputDevice kMouse = InputDevice::Mouse;
  static constexpr InputDevice kKeys = InputDevice::Keyboard;
};

TEST_F(InputLayerTest, ObjectVersionAndSetUpErrors) {
  // Drops the object SetUp made, so the next call meets a layer without one.
  InputRelease();
  EXPECT_EQ(InputDeviceCreate(kKeys), kInputErrNotInitialized);
  // One version is too old and one too new; neither attempt leaves an object that blocks the valid
  // call after them.
  EXPECT_EQ(InputCreate(0x0300), kInputErrOldVersion);
  EXPECT_EQ(InputCreate(0x0700), kInputErrBetaVersion);
  ASSERT_EQ(InputCreate(kInputVersion), kInputOk);
  ASSERT_EQ(InputDeviceCreate(kKeys), kInputOk);
  EXPECT_EQ(InputDeviceAcquire(kKeys), kInputErrInvalidParam);  // no data format yet
  EXPECT_EQ(InputDeviceSetDataFormat(kKeys, InputFormat::Mouse), kInputErrInvalidParam);
  // The level needs exactly one of exclusive and non-exclusive: both together fail here, and
  // neither fails in the next call.
  EXPECT_EQ(InputDeviceSetCooperativeLevel(kKeys, kInputExclusive | kInputNonExclusive | kInputForeground),
            kInputErrInvalidParam);
  EXPECT_EQ(InputDeviceSetCooperativeLevel(kKeys, kInputForeground), kInputErrInvalidParam);
  EXPECT_EQ(InputDeviceSetBufferSize(kKeys, kInputMaxBufferSize + 1), kInputErrInvalidParam);
  ASSERT_EQ(InputDeviceSetDataFormat(kKeys, InputFormat::Keyboard), kInputOk);
  ASSERT_EQ(InputDeviceAcquire(kKeys), kInputOk);
  // Acquisition freezes the format and the buffer size, but the cooperative level may still
  // change, as the last line shows.
  EXPECT_EQ(InputDeviceSetDataFormat(kKeys, InputFormat::Keyboard), kInputErrAcquired);
  EXPECT_EQ(InputDeviceSetBufferSize(kKeys, 64), kInputErrAcquired);
  EXPECT_EQ(InputDeviceSetCooperativeLevel(kKeys, kInputNonExclusive | kInputBackground), kInputOk);
}

TEST_F(InputLayerTest, AcquireAndUnacquireResults) {
  MakeDevice(kKeys, kInputNonExclusive | kInputForeground, 64);
  EXPECT_EQ(InputDeviceAcquire(kKeys), kInputOk);
  // Repeating an acquire or unacquire is no error: kInputFalse says that the device was already in
  // that state.
  EXPECT_EQ(InputDeviceAcquire(kKeys), kInputFalse);
  EXPECT_EQ(InputDeviceUnacquire(kKeys), kInputOk);
  EXPECT_EQ(InputDeviceUnacquire(kKeys), kInputFalse);
  InputKeyboardState state;
  EXPECT_EQ(InputDeviceGetKeyboardState(state), kInputErrNotAcquired);

  InputFeedFocus(false);
  EXPECT_EQ(InputDeviceAcquire(kKeys), kInputErrOtherAppHasPrio);  // a foreground device needs the focus
  // The level changes without the focus, and as a background device the keyboard can then be
  // acquired at once.
  ASSERT_EQ(InputDeviceSetCooperativeLevel(kKeys, kInputNonExclusive | kInputBackground), kInputOk);
  EXPECT_EQ(InputDeviceAcquire(kKeys), kInputOk);
}

TEST_F(InputLayerTest, KeyRecordsArePressAndReleaseOnlyWhileAcquired) {
  MakeDevice(kKeys, kInputNonExclusive | kInputForeground, 64);
  InputFeedKey(0x1E, true, kStartMs);  // before acquisition: in the state, not in the buffer
  ASSERT_EQ(InputDeviceAcquire(kKeys), kInputOk);
  // All three events are due by +20, so a single run delivers them, each with its own time stamp.
  ScriptedInputQueue({ScriptedKey(kStartMs + 5, 0x1F, true), ScriptedKey(kStartMs + 9, 0x1F, false),
                      ScriptedKey(kStartMs + 12, 0xC8, true)});
  ScriptedInputRunTo(kStartMs + 20);
  InputKeyboardState state;
  ASSERT_EQ(InputDeviceGetKeyboardState(state), kInputOk);
  // The state shows what is down now, whenever it was pressed: 0x1E from before the acquisition
  // counts, while 0x1F has come and gone.
  EXPECT_EQ(state[0x1E], 0x80);
  EXPECT_EQ(state[0x1F], 0);
  EXPECT_EQ(state[0xC8], 0x80);
  const auto records = Read(kKeys);
  // Three records for three events after the acquisition; 0x1E has none.
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].offset, 0x1Fu);
  EXPECT_EQ(records[0].data, 0x80u);
  EXPECT_EQ(records[0].timeMs, kStartMs + 5);
  EXPECT_EQ(records[1].data, 0u);
  EXPECT_EQ(records[2].offset, 0xC8u);
  EXPECT_LT(records[0].sequence, records[1].sequence);
  EXPECT_TRUE(Read(kKeys).empty());  // records are removed as they are read
}

TEST_F(InputLayerTest, AFullBufferLosesNewRecordsAndSaysSoOnce) {
  MakeDevice(kKeys, kInputNonExclusive | kInputForeground, 64);
  ASSERT_EQ(InputDeviceAcquire(kKeys), kInputOk);
  // Codes 1 to 70 go into a buffer of 64: the first 64 stay, so the last record is code 64, and
  // codes 65 to 70 are lost.
  for (uint32_t i = 0; i < 70; ++i) InputFeedKey(static_cast<uint8_t>(i + 1), true, kStartMs + i);
  // kInputFalse reports the loss together with the records that were kept.
  const auto records = Read(kKeys, kInputFalse);
  ASSERT_EQ(records.size(), 64u);
  EXPECT_EQ(records.back().offset, 64u);
  // 0x39 is 57, already pressed in the loop and never released, yet a second press still makes a
  // record. The plain kInputOk shows that the earlier read cleared the overflow report.
  InputFeedKey(0x39, true, kStartMs + 80);
  EXPECT_EQ(Read(kKeys, kInputOk).size(), 1u);
}

TEST_F(InputLayerTest, FocusLossReportsInputLostOnceThenNotAcquired) {
  MakeDevice(kKeys, kInputNonExclusive | kInputForeground, 64);
  MakeDevice(kMouse, kInputExclusive | kInputForeground, 128);
  ASSERT_EQ(InputDeviceAcquire(kKeys), kInputOk);
  ASSERT_EQ(InputDeviceAcquire(kMouse), kInputOk);
  InputFeedKey(0x1D, true, kStartMs);
  InputFeedMouseMotion(3, 4, kStartMs);
  // The focus is back before anything is read, yet the loss is still reported below: regaining the
  // focus does not acquire a device again.
  InputFeedFocus(false);
  InputFeedFocus(true);

  uint32_t n = 8;
  InputRecord records[8];
  EXPECT_EQ(InputDeviceGetData(kKeys, records, n), kInputErrInputLost);
  EXPECT_EQ(InputDeviceGetData(kKeys, records, n), kInputErrNotAcquired);
  InputMouseState mouse;
  // Each device keeps its own loss report, and a state read uses it up just as a data read does.
  EXPECT_EQ(InputDeviceGetMouseState(mouse), kInputErrInputLost);
  EXPECT_EQ(InputDeviceGetMouseState(mouse), kInputErrNotAcquired);

  ASSERT_EQ(InputDeviceAcquire(kKeys), kInputOk);
  ASSERT_EQ(InputDeviceAcquire(kMouse), kInputOk);
  EXPECT_TRUE(Read(kKeys).empty());  // what was pending at the loss is gone
  InputKeyboardState keys;
  ASSERT_EQ(InputDeviceGetKeyboardState(keys), kInputOk);
  EXPECT_EQ(keys[0x1D], 0);  // its release can never be seen
  // The motion of 3, 4 fed before the loss is not carried over into the new acquisition.
  ASSERT_EQ(InputDeviceGetMouseState(mouse), kInputOk);
  EXPECT_EQ(mouse.x, 0);
  EXPECT_EQ(mouse.y, 0);
}

TEST_F(InputLayerTest, BackgroundDevicesKeepTheirAcquisitionAcrossAFocusLoss) {
  MakeDevice(kKeys, kInputNonExclusive | kInputBackground, 64);
  ASSERT_EQ(InputDeviceAcquire(kKeys), kInputOk);
  InputFeedFocus(false);
  // kInputFalse means still acquired; had the focus loss taken the device, this would be kInputOk.
  EXPECT_EQ(InputDeviceAcquire(kKeys), kInputFalse);
}

TEST_F(InputLayerTest, MouseStateAccumulatesUntilRead) {
  MakeDevice(kMouse, kInputExclusive | kInputForeground, 128);
  InputFeedMouseMotion(50, 50, kStartMs);  // not acquired: not counted
  ASSERT_EQ(InputDeviceAcquire(kMouse), kInputOk);
  // X adds up to 2 + 5 = 7 and Y to -3 + 0 = -3 before the first read.
  ScriptedInputQueue({ScriptedMotion(kStartMs + 1, 2, -3), ScriptedMotion(kStartMs + 2, 5, 0),
                      ScriptedButton(kStartMs + 3, 1, true)});
  ScriptedInputRunTo(kStartMs + 4);
  InputMouseState state;
  ASSERT_EQ(InputDeviceGetMouseState(state), kInputOk);
  EXPECT_EQ(state.x, 7);
  EXPECT_EQ(state.y, -3);
  EXPECT_EQ(state.buttons[1], 0x80);
  // A read sets the movement back to zero but leaves the buttons, which are levels rather than
  // sums.
  ASSERT_EQ(InputDeviceGetMouseState(state), kInputOk);
  EXPECT_EQ(state.x, 0);
  EXPECT_EQ(state.buttons[1], 0x80);  // still held
}

TEST_F(InputLayerTest, MotionRecordsOnePerAxisAndCellOnlyForNonZeroMotion) {
  MakeDevice(kMouse, kInputExclusive | kInputForeground, 128);
  FakeTimeSetMs(16000);  // a cell boundary
  ASSERT_EQ(InputDeviceAcquire(kMouse), kInputOk);
  // The times decide the cells: 16001 to 16007 fall in the first, 16009 to 16014 in the next.
  ScriptedInputQueue({ScriptedMotion(16001, 0, 2), ScriptedMotion(16003, 0, 3), ScriptedMotion(16007, 1, 0),
                      ScriptedMotion(16009, 0, -4), ScriptedMotion(16010, 0, 4),  // a cell whose Y adds up to 0
                      ScriptedMotion(16012, 2, 0), ScriptedButton(16013, 0, true), ScriptedMotion(16014, 0, 1)});
  ScriptedInputRunTo(16007);
  EXPECT_TRUE(Read(kMouse).empty());  // the cell is still open
  ScriptedInputRunTo(16030);
  const auto records = Read(kMouse);
  struct Expected {
    uint32_t offset;
    int32_t data;
    uint32_t timeMs;
  };
  // In the first cell Y is 2 + 3 = 5, stamped 16003 for its last motion, and X is 1 at 16007; X
  // comes out first although it is later. In the next cell Y is -4 + 4 = 0 and gives no record.
  // The button at 16013 pushes out the waiting X of 2 ahead of itself, so the Y motion at 16014
  // gets a record of its own after it.
  const Expected expected[] = {{kInputMouseX, 1, 16007},  {kInputMouseY, 5, 16003},         {kInputMouseX, 2, 16012},
                               {kInputMouseButton0, 0x80, 16013}, {kInputMouseY, 1, 16014}};
  ASSERT_EQ(records.size(), std::size(expected));
  for (size_t i = 0; i < records.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(records[i].offset, expected[i].offset);
    // The record holds its data unsigned, so the cast brings back the sign of a motion.
    EXPECT_EQ(static_cast<int32_t>(records[i].data), expected[i].data);
    EXPECT_EQ(records[i].timeMs, expected[i].timeMs);
  }
}

TEST_F(InputLayerTest, AFlushEmptiesTheBufferAndLaterRecordsAreNeverStampedBeforeIt) {
  MakeDevice(kMouse, kInputExclusive | kInputForeground, 128);
  ASSERT_EQ(InputDeviceAcquire(kMouse), kInputOk);
  InputFeedMouseMotion(0, 5, kStartMs + 1);
  FakeTimeSetMs(kStartMs + 20);
  // A null buffer with the largest count asks for a flush, and the count comes back as the number
  // of records thrown away, here the one motion.
  uint32_t n = UINT32_MAX;
  EXPECT_EQ(InputDeviceGetData(kMouse, nullptr, n), kInputOk);
  EXPECT_EQ(n, 1u);
  InputFeedMouseMotion(0, 6, kStartMs + 19);  // stamped just before the flush, delivered after it
  // Moves the clock on so that the motion's cell has closed and its record can be read. The stamp
  // is then raised from +19 to +20, the time of the flush.
  FakeTimeSetMs(kStartMs + 40);
  const auto records = Read(kMouse);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].timeMs, kStartMs + 20);
}

TEST_F(InputLayerTest, RelativeModeIsWantedWhileTheMouseIsAcquiredExclusively) {
  // Static, so that the callback can reach it without a capture; the reset below keeps a repeated
  // run in the same process from starting at the old count.
  static int wakes = 0;
  wakes = 0;
  InputFeedSetWake([] { ++wakes; });
  MakeDevice(kMouse, kInputExclusive | kInputForeground, 128);
  EXPECT_FALSE(InputFeedWants().relativeMouse);
  ASSERT_EQ(InputDeviceAcquire(kMouse), kInputOk);
  EXPECT_TRUE(InputFeedWants().relativeMouse);
  InputSetCursorVisible(false);
  EXPECT_FALSE(InputFeedWants().cursorVisible);
  // One wake for the relative mode coming on, one for the cursor being hidden.
  EXPECT_EQ(wakes, 2);
  InputFeedFocus(false);
  EXPECT_FALSE(InputFeedWants().relativeMouse);
  EXPECT_EQ(wakes, 3);
  // The device was lost with the focus, so the new level applies from the next acquire, and a
  // non-exclusive mouse does not ask for relative mode.
  ASSERT_EQ(InputDeviceSetCooperativeLevel(kMouse, kInputNonExclusive | kInputForeground), kInputOk);
  InputFeedFocus(true);
  ASSERT_EQ(InputDeviceAcquire(kMouse), kInputOk);
  EXPECT_FALSE(InputFeedWants().relativeMouse);
}

TEST_F(InputLayerTest, AForcedResultAnswersTheNextCallOnly) {
  MakeDevice(kKeys, kInputNonExclusive | kInputForeground, 64);
  InputFeedForceResult(kKeys, InputCall::Acquire, kInputErrGeneric);
  EXPECT_EQ(InputDeviceAcquire(kKeys), kInputErrGeneric);
  // kInputOk rather than kInputFalse: the forced failure did not acquire the device behind the
  // caller's back.
  EXPECT_EQ(InputDeviceAcquire(kKeys), kInputOk);
}

}  // namespace
