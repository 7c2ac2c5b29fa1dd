// Mouse motion, acceleration, capture and the stroke speed.
#include "input_fixture.h"
#include "support/trace_capture.h"

#include <cctype>
#include <cmath>
#include <string>
#include <vector>

namespace {

// The shot speed is 24 * Mouse.speed * stroke speed * scale, with 256000 standing for one count
// per ms. At speed 320 that gives 24 * 320 * 256000 / 16777216 = 117.1875.
constexpr double kNormalScale = 1.0 / 16777216.0;  // the stroke's scale outside Fine Tune and Amplify

class MouseTest : public PlayInputTest {
 protected:
  void Start() { PlayInputInit(); }
  // Feeds one motion at the current time and reads it back, so the result includes acceleration
  // and whatever earlier motion was still waiting.
  static MouseMotion ReadAfter(int32_t dx, int32_t dy) {
    InputFeedMouseMotion(dx, dy, PlatformTimeMs());
    MouseMotion delta;
    MouseRead(delta);
    return delta;
  }
  // Writes a stroke history directly: (y, ms) pairs, oldest first.
  static void History(const std::vector<std::pair<int32_t, uint32_t>>& samples) {
    // Unused slots must hold the empty mark, or samples from an earlier history would be taken as
    // part of this one.
    for (MouseSample& s : Mouse.stroke) s = {kMouseSampleEmpty, 0};
    Mouse.strokeWrite = 0;
    for (const auto& [y, t] : samples) {
      Mouse.stroke[Mouse.strokeWrite] = {y, t};
      // The index wraps, so a history longer than the ring overwrites its oldest samples, as live
      // input would.
      Mouse.strokeWrite = (Mouse.strokeWrite + 1) % kMouseStrokeSamples;
    }
  }
  // `count` samples `stepMs` apart, each `stepY` further forward, after `from`.
  static std::vector<std::pair<int32_t, uint32_t>> Run(std::pair<int32_t, uint32_t> from, int count, int32_t stepY,
                                                       uint32_t stepMs) {
    std::vector<std::pair<int32_t, uint32_t>> samples;
    // Starts at 1, so from itself is not included; callers that need it as a sample join it in
    // front.
    for (int i = 1; i <= count; ++i) samples.push_back({from.first + i * stepY, from.second + i * stepMs});
    return samples;
  }
};

TEST_F(MouseTest, AccelerationGrowsWithTheSquareAndKeepsTheSign) {
  Start();
  MouseSetAcceleration(1);
  // The result is n + n * n / 64 in whole numbers, with the sign put back: 7 gains 49 / 64 = 0, 8
  // gains 1 and 64 gains 64. For 1 << 20 the square term passes the 32-bit range, so the result
  // stops at INT32_MAX.
  const std::vector<std::pair<int32_t, int32_t>> cases = {
      {0, 0}, {1, 1}, {7, 7}, {8, 9}, {9, 10}, {64, 128}, {-64, -128}, {-8, -9}, {1 << 20, INT32_MAX}};
  for (const auto& [in, out] : cases) {
    EXPECT_EQ(ReadAfter(in, 0).dx, out) << in;
  }
  EXPECT_EQ(ReadAfter(0, -64).dy, -128);
  MouseSetAcceleration(0);
  EXPECT_EQ(ReadAfter(64, 0).dx, 64);
}

TEST_F(MouseTest, OutsideTheCaptureTheFrameHasNoMotionButKeepsTheLastButtons) {
  Start();
  // Button 1 is reported as bit 1, hence the 2 from the read.
  InputFeedMouseButton(1, true, kStartMs);
  EXPECT_EQ(MouseRead(MouseDelta), 2u);
  PlayInputSetActive(0);
  EXPECT_EQ(Mouse.captured, 0u);
  InputFeedMouseMotion(5, 5, kStartMs);
  EXPECT_EQ(MouseRead(MouseDelta), 2u);
  EXPECT_EQ(MouseDelta.dx, 0);
  EXPECT_EQ(MouseDelta.dy, 0);
  PlayInputSetActive(1);
  // Gives 3 and not 8: the motion fed while the capture was off is dropped, not saved for later.
  EXPECT_EQ(ReadAfter(3, 4).dx, 3);
}

TEST_F(MouseTest, PolledMotionIsAddedToTheNextReadOnce) {
  Start();
  EXPECT_EQ(MousePoll(), 0);
  InputFeedMouseMotion(2, -1, kStartMs);
  // The poll takes the motion out of the device, so it has to be kept for the next read: 2 from
  // the poll and 1 fed later make 3.
  EXPECT_NE(MousePoll(), 0);
  InputFeedMouseMotion(1, 0, kStartMs);
  MouseRead(MouseDelta);
  EXPECT_EQ(MouseDelta.dx, 3);
  EXPECT_EQ(MouseDelta.dy, -1);
  MouseRead(MouseDelta);
  EXPECT_EQ(MouseDelta.dx, 0);
  MouseFlush();
}

TEST_F(MouseTest, ALostMouseIsReacquiredByTheReadThatFindsIt) {
  Start();
  TraceCapture trace;
  InputFeedFocus(false);
  InputFeedFocus(true);
  InputFeedMouseMotion(0, 4, kStartMs);  // not acquired any more: not counted
  EXPECT_EQ(ReadAfter(0, 0).dy, 0);
  EXPECT_EQ(ReadAfter(0, 6).dy, 6);  // re-acquired by the read before
  // With the focus away the first read notices the loss, tries to acquire and fails. The read
  // after it finds a device that is simply not acquired, which is traced as a different error.
  InputFeedFocus(false);
  EXPECT_EQ(ReadAfter(0, 6).dy, 0);
  EXPECT_TRUE(trace.Contains("DIGetMouseState - Input Lost and could not reacquire"));
  EXPECT_TRUE(trace.Contains("DIMouseAcquire - Acquire Failed, 80070005"));
  EXPECT_EQ(ReadAfter(0, 6).dy, 0);
  EXPECT_TRUE(trace.Contains("DIGetMouseState - GetDeviceState Error = 8007000c"));
}

TEST_F(MouseTest, TheStrokeHistoryIsReacquiredAfterALoss) {
  Start();
  TraceCapture trace;
  MouseStrokeReset();
  InputFeedFocus(false);
  InputFeedFocus(true);
  MouseReadStroke(MouseDelta);  // re-acquires and reads again
  EXPECT_FALSE(trace.Contains("DIGetMouseHistory"));
  InputFeedMouseMotion(0, -5, kStartMs + 1);
  FakeTimeSetMs(kStartMs + 20);
  MouseReadStroke(MouseDelta);
  // Forward motion arrives as negative y and the history stores the negated sum, so a push of -5
  // is kept as 5.
  EXPECT_EQ(Mouse.stroke[0].y, 5);
  InputFeedFocus(false);
  MouseReadStroke(MouseDelta);
  EXPECT_TRUE(trace.Contains("DIGetMouseHistory - Input Lost and could not reacquire"));
}

TEST_F(MouseTest, HistoryRecordsOverflowIsTracedAndTheRecordsStillCount) {
  Start();
  MouseStrokeReset();
  TraceCapture trace;
  // The buffer keeps the first 128 of the 140 records and loses the last 12. The newest sample
  // therefore has y 128 and the time of record 127, 8 * 127 ms after the base.
  for (uint32_t i = 0; i < 140; ++i) InputFeedMouseMotion(0, -1, kStartMs + 8 * i);
  FakeTimeSetMs(kStartMs + 8 * 141);
  MouseReadStroke(MouseDelta);
  EXPECT_TRUE(trace.Contains("DIGetMouseHistory - ERROR - Buffer Overflow"));
  EXPECT_EQ(DIDevices.historyY, -128);
  // strokeWrite is the next slot to fill, so the newest sample is one behind it; adding the ring
  // size first keeps the index from going below zero.
  const MouseSample newest = Mouse.stroke[(Mouse.strokeWrite + kMouseStrokeSamples - 1) % kMouseStrokeSamples];
  EXPECT_EQ(newest.y, 128);
  EXPECT_EQ(newest.timeMs, 8u * 127);
}

// A faulty device's motion records near the integer limits: the running sum and its negation saturate.
TEST_F(MouseTest, HistoryNearTheIntegerLimitsSaturates) {
  struct Case {
    std::vector<int32_t> motions;
    int32_t sum, newest;
  };
  // Negating INT32_MIN does not fit in 32 bits, so the sample becomes INT32_MAX. In the second
  // case the sum itself stops at INT32_MAX, and its negation fits.
  const Case cases[] = {
      {{INT32_MIN}, INT32_MIN, INT32_MAX},
      {{INT32_MAX, INT32_MAX}, INT32_MAX, -INT32_MAX},
  };
  for (const Case& c : cases) {
    Start();
    MouseStrokeReset();
    for (size_t i = 0; i < c.motions.size(); ++i) InputFeedMouseMotion(0, c.motions[i], kStartMs + 20 * i);
    FakeTimeSetMs(kStartMs + 20 * (c.motions.size() + 1));
    MouseReadStroke(MouseDelta);
    EXPECT_EQ(DIDevices.historyY, c.sum) << c.motions.size();
    EXPECT_EQ(Mouse.stroke[(Mouse.strokeWrite + kMouseStrokeSamples - 1) % kMouseStrokeSamples].y, c.newest);
  }
}

TEST_F(MouseTest, StrokeSpeedFromHistories) {
  struct Case {
    const char* what;
    std::vector<std::pair<int32_t, uint32_t>> samples;
    double speed;
  };
  auto join = [](std::vector<std::pair<int32_t, uint32_t>> a, const std::vector<std::pair<int32_t, uint32_t>>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // Speeds are counts per ms times 256000, and 16 is the floor when no time span can be measured.
  // The long run moves 40 counts per 20 ms at its end, so 2 * 256000; its slower start lies
  // outside the 200 ms. The 32 samples in the ring span only 155 ms, so there it is the
  // overwriting that removes the slow start. The case with 384000 is 30 counts over 20 ms.
  const Case cases[] = {
      {"no motion", {}, 16.0},
      {"one sample", {{7, 3}}, 16.0},
      {"steady, a count per ms", join({{0, 0}}, Run({0, 0}, 9, 10, 10)), 256000.0},
      {"only the last forward run counts", {{0, 0}, {50, 10}, {100, 20}, {90, 30}, {100, 40}, {110, 50}}, 256000.0},
      {"a pause ends the run", {{0, 0}, {40, 10}, {80, 20}, {80, 30}, {90, 40}, {100, 50}}, 256000.0},
      {"a long run is measured over its last 200 ms",
       join(join({{0, 0}}, Run({0, 0}, 14, 10, 20)), Run({140, 280}, 15, 40, 20)), 512000.0},
      {"the ring holds 32 samples",
       join(Run({-1000, 0}, 10, 1, 5), Run({-990, 50}, 32, 10, 5)), 512000.0},
      {"samples on the newest millisecond add nothing", {{0, 0}, {10, 10}, {20, 20}, {30, 20}}, 384000.0},
      {"all samples on one millisecond", {{0, 20}, {10, 20}, {20, 20}}, 16.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    History(c.samples);
    const double speed = MouseStrokeSpeed();
    // Samples sharing one millisecond give a time span of zero, which must not turn into an
    // infinite or undefined speed.
    EXPECT_TRUE(std::isfinite(speed));
    EXPECT_DOUBLE_EQ(speed, c.speed);
  }
}

TEST_F(MouseTest, ShotSpeedScalesWithTheMouseSpeedAndStopsAt500) {
  // The result is exactly that for 256000, so the fraction of the stroke speed is dropped before
  // scaling.
  EXPECT_DOUBLE_EQ(MouseShotSpeed(256000.9, kNormalScale), 117.1875);  // S = 320, one count per ms
  MouseSetSensitivity(0);
  EXPECT_DOUBLE_EQ(MouseShotSpeed(256000.0, kNormalScale), 23.4375);
  MouseSetSensitivity(99);  // outside 0..10: the fastest
  EXPECT_EQ(Mouse.speed, 704);
  EXPECT_DOUBLE_EQ(MouseShotSpeed(16.0, kNormalScale), 24.0 * 704 * 16 * kNormalScale);
  // Unlimited, this would be 24 * 704 * 512000 / 16777216, about 515.6.
  EXPECT_DOUBLE_EQ(MouseShotSpeed(512000.0, kNormalScale), 500.0);
  MouseSetSensitivity(kMouseSensitivityDefault);
  History({{0, 0}, {50, 10}});  // five counts per ms
  EXPECT_DOUBLE_EQ(MouseShotSpeed(MouseStrokeSpeed(), kNormalScale), 500.0);
}

TEST_F(MouseTest, StrokeResetEmptiesTheHistoryAndStartsANewBase) {
  Start();
  History({{0, 0}, {50, 10}});
  // Still unread when the reset comes, so the reset has to discard waiting records as well as the
  // stored samples.
  InputFeedMouseMotion(0, -9, kStartMs + 1);
  FakeTimeSetMs(kStartMs + 500);
  MouseStrokeReset();
  EXPECT_EQ(DIDevices.historyBase, kStartMs + 500);
  EXPECT_EQ(DIDevices.historyY, 0);
  EXPECT_DOUBLE_EQ(MouseStrokeSpeed(), 16.0);  // nothing from before the reset
  for (const MouseSample& s : Mouse.stroke) EXPECT_EQ(s.y, kMouseSampleEmpty);
}

// The stroke feel: one steady forward push, reported by mice of different rates and delivered with the stamps
// an event loop gives them, must come out as the same shot speed.
struct Delivery {
  const char* what;
  double reportHz;  // the mouse's own report rate
  double pumpHz;    // 0: each report stamped at its own millisecond; else stamped when the loop next pumps
  uint32_t readEveryMs;  // how often the game thread reads the stroke
};

class StrokeFeelTest : public MouseTest, public ::testing::WithParamInterface<Delivery> {};

double PushShotSpeed(const Delivery& d, double countsPerMs) {
  // The fraction keeps reports off whole milliseconds, so that cutting the stamps to integers has
  // an effect, as with a real mouse.
  const double t0 = PlayInputTest::kStartMs + 0.37;
  const double pushMs = 300.0;
  std::vector<ScriptedInputEvent> events;
  double prevT = t0;
  for (int k = 1;; ++k) {
    const double t = t0 + k * 1000.0 / d.reportHz;
    if (t > t0 + pushMs) break;
    // Taking the difference of two rounded totals keeps the rounding from adding up. At 1.7 counts
    // per ms and 1000 Hz the reports carry 1, 2, 2, 1, 2 and so on.
    const auto counts = static_cast<int32_t>(std::floor(countsPerMs * (t - t0)) - std::floor(countsPerMs * (prevT - t0)));
    prevT = t;
    // Rounds up to the next pump of the loop, so several reports can share one stamp. At 60 Hz,
    // times just after one pump are stamped up to 16.7 ms late.
    const double stamp = d.pumpHz > 0 ? std::ceil(t * d.pumpHz / 1000.0) * 1000.0 / d.pumpHz : t;
    // A report without a whole count sends no event; at 8000 Hz a report covers about 0.21 counts,
    // so many are left out.
    if (counts != 0) events.push_back(ScriptedMotion(static_cast<uint32_t>(stamp), 0, -counts));
  }
  ScriptedInputQueue(events);
  const auto end = static_cast<uint32_t>(t0 + pushMs);
  for (uint32_t ms = PlayInputTest::kStartMs + 1; ms <= end; ms += d.readEveryMs) {
    ScriptedInputRunTo(ms);
    MouseReadStroke(MouseDelta);
  }
  ScriptedInputRunTo(end);
  return MouseShotSpeed(MouseStrokeSpeed(), kNormalScale);
}

TEST_P(StrokeFeelTest, ASteadyPushGivesTheSameShotSpeedWhateverTheEventRate) {
  Start();
  MouseStrokeReset();
  // Gives about 199.2, far below the limit of 500, which would otherwise hide differences between
  // the deliveries.
  const double countsPerMs = 1.7;
  const double expected = 117.1875 * countsPerMs;  // at the default sensitivity
  EXPECT_NEAR(PushShotSpeed(GetParam(), countsPerMs), expected, expected * 0.0025);
}

INSTANTIATE_TEST_SUITE_P(
    Rates, StrokeFeelTest,
    ::testing::Values(Delivery{"125 Hz", 125, 0, 16}, Delivery{"500 Hz", 500, 0, 16},
                      Delivery{"1000 Hz", 1000, 0, 16}, Delivery{"1000 Hz, read every ms", 1000, 0, 1},
                      Delivery{"8000 Hz, read every ms", 8000, 0, 1},
                      Delivery{"1000 Hz coalesced by a 60 Hz loop", 1000, 60, 16},
                      Delivery{"125 Hz coalesced by a 60 Hz loop", 125, 60, 5},
                      Delivery{"60 Hz", 60, 0, 16}),
    [](const ::testing::TestParamInfo<Delivery>& info) {
      std::string name = info.param.what;
      // Test names may hold only letters, digits and underscores, so the spaces and commas of the
      // labels are replaced. The cast is needed because isalnum is undefined for negative char
      // values.
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

}  // namespace
