// The audio layer on the virtual device: buffers, duplicates, volume, pan, frequency, streaming, lost buffers.
#include <cmath>
#include <cstring>

#include "sound_fixture.h"

namespace {

// Checks a mixer by playing buffers of known samples, moving the device's time forward with
// FakeAudioAdvanceMs, and reading back the mixed output and buffer states. SetUp creates the
// device and its primary buffer but doesn't play it; Start gives the primary an output format and
// sets it looping, and until then secondary buffers put nothing in the output. Constant supplies a
// buffer of one repeated value, so an output peak divided by that value is the gain applied. At
// the usual 22050 Hz, 441 frames last 20 ms and 2205 last 100 ms, which is where the tests' times
// come from.
class AudioMixerTest : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    ASSERT_EQ(AudioCreate(&device), kAudioOk);
    AudioBufferDesc desc;
    desc.flags = kAudioBufferPrimary;
    ASSERT_EQ(AudioCreateBuffer(device, desc, &primary), kAudioOk);
  }
  void TearDown() override {
    AudioRelease(device);
    SoundTest::TearDown();
  }
  // A failed ASSERT here returns from Start alone, so the calling test carries on, though it is
  // marked as failed.
  void Start(uint16_t channels = 2, uint16_t bits = 16) {
    ASSERT_EQ(AudioBufferSetFormat(primary, AudioPcmFormat(channels, bits)), kAudioOk);
    ASSERT_EQ(AudioBufferPlay(primary, kAudioPlayLooping), kAudioOk);
  }
  // A buffer of `frames` mono 16-bit frames, all `value`.
  AudioBuffer* Constant(uint32_t frames, int16_t value, uint32_t rate = 22050, uint32_t flags = kAudioBufferStatic) {
    const AudioFormat format = AudioPcmFormat(1, 16, rate);
    AudioBufferDesc desc;
    desc.flags = flags | kAudioCtrlVolume | kAudioCtrlPan | kAudioCtrlFrequency;
    desc.bytes = frames * 2;
    desc.format = &format;
    AudioBuffer* b = nullptr;
    EXPECT_EQ(AudioCreateBuffer(device, desc, &b), kAudioOk);
    AudioLock lock;
    EXPECT_EQ(AudioBufferLock(b, 0, desc.bytes, &lock), kAudioOk);
    // The lock starts at 0 and covers the whole buffer, so nothing wraps and filling part1 is
    // enough. The offset is in bytes, two to a sample.
    for (uint32_t i = 0; i < lock.bytes1 / 2; ++i) std::memcpy(lock.part1 + 2 * i, &value, 2);
    EXPECT_EQ(AudioBufferUnlock(b, lock), kAudioOk);
    return b;
  }
  bool Playing(AudioBuffer* b) {
    uint32_t status = 0;
    EXPECT_EQ(AudioBufferGetStatus(b, &status), kAudioOk);
    // Keeps just the playing bit, so a looping buffer counts as playing too.
    return status & kAudioStatusPlaying;
  }

  AudioDevice* device = nullptr;
  AudioBuffer* primary = nullptr;
};

TEST_F(AudioMixerTest, VolumeInHundredthsOfADecibelSetsThePeak) {
  Start();
  AudioBuffer* b = Constant(2205, 16000);
  struct Case {
    int32_t volume;
    // Gain is 10^(volume / 2000): -600 gives about 0.501, a peak near 8019, and -2000 gives 0.1, a
    // peak of 1600. At -10000 the formula would leave 0.16 of a sample step, hence an expected 0.
    double gain;
  } cases[] = {{0, 1.0}, {-600, std::pow(10.0, -0.3)}, {-2000, 0.1}, {-10000, 0.0}};
  for (const Case& c : cases) {
    ASSERT_EQ(AudioBufferSetVolume(b, c.volume), kAudioOk);
    // Drops the previous case's sound, which could otherwise be louder and hide this case's peak.
    FakeAudioClearOutput();
    ASSERT_EQ(AudioBufferPlay(b, 0), kAudioOk);
    FakeAudioAdvanceMs(50);
    EXPECT_NEAR(PeakOf(OutputSamples()), 16000 * c.gain, 1.0) << c.volume;
  }
  // The accepted range is -10000 to 0, so both values lie one step outside it.
  EXPECT_EQ(AudioBufferSetVolume(b, 1), kAudioErrInvalidParam);
  EXPECT_EQ(AudioBufferSetVolume(b, -10001), kAudioErrInvalidParam);
  int32_t volume = 1;
  ASSERT_EQ(AudioBufferGetVolume(b, &volume), kAudioOk);
  EXPECT_EQ(volume, -10000);  // unchanged by the refused values
}

TEST_F(AudioMixerTest, VoicesAddAndClipAtFullScale) {
  Start();
  AudioBuffer* a = Constant(1000, 20000);
  AudioBuffer* b = Constant(1000, 20000);
  AudioBufferPlay(a, 0);
  AudioBufferPlay(b, 0);
  FakeAudioAdvanceMs(10);
  // The sum of 40000 must stop at the 16-bit maximum; wrapping round would give -25536.
  EXPECT_EQ(PeakOf(OutputSamples()), 32767);
}

TEST_F(AudioMixerTest, PanAttenuatesOneSide) {
  Start();
  AudioBuffer* b = Constant(2205, 10000);
  ASSERT_EQ(AudioBufferSetPan(b, 2000), kAudioOk);  // 20 dB off the left
  AudioBufferPlay(b, 0);
  FakeAudioAdvanceMs(10);
  const std::vector<int16_t> s = OutputSamples();
  // Output is interleaved left, right, so indices 2 and 3 are the second frame. The left is 10000
  // x 0.1 = 1000 and the right keeps its full level.
  ASSERT_GE(s.size(), 4u);
  EXPECT_NEAR(s[2], 1000, 1);
  EXPECT_EQ(s[3], 10000);
  EXPECT_EQ(AudioBufferSetPan(b, 10001), kAudioErrInvalidParam);
}

TEST_F(AudioMixerTest, ABufferStopsAtItsEndAndNextPlaysFromTheStart) {
  Start();
  AudioBuffer* b = Constant(441, 1000);  // 20 ms
  AudioBufferPlay(b, 0);
  FakeAudioAdvanceMs(19);
  EXPECT_TRUE(Playing(b));
  FakeAudioAdvanceMs(2);
  EXPECT_FALSE(Playing(b));
  uint32_t play = 1, write = 1;
  ASSERT_EQ(AudioBufferGetPosition(b, &play, &write), kAudioOk);
  // Running off the end rewinds the position to 0, which is why the next play needs no
  // AudioBufferSetPosition.
  EXPECT_EQ(play, 0u);
  FakeAudioClearOutput();
  AudioBufferPlay(b, 0);
  FakeAudioAdvanceMs(20);
  EXPECT_EQ(OutputSamples().size(), 441u * 2);
  EXPECT_EQ(PeakOf(OutputSamples()), 1000);  // a whole 20 ms sounded again
}

TEST_F(AudioMixerTest, StopKeepsThePositionAndSetPositionMovesIt) {
  Start();
  AudioBuffer* b = Constant(2205, 1000);
  AudioBufferPlay(b, 0);
  FakeAudioAdvanceMs(10);
  AudioBufferStop(b);
  uint32_t play = 0, write = 0;
  AudioBufferGetPosition(b, &play, &write);
  // 10 ms is 220.5 frames, of which 220 whole ones count. Positions are in bytes, so this is 440.
  EXPECT_EQ(play, 2u * 220);
  EXPECT_EQ(AudioBufferSetPosition(b, 0), kAudioOk);
  AudioBufferGetPosition(b, &play, &write);
  EXPECT_EQ(play, 0u);
  // 4410 is the buffer's size in bytes, one past the last valid position.
  EXPECT_EQ(AudioBufferSetPosition(b, 2205 * 2), kAudioErrInvalidParam);
}

TEST_F(AudioMixerTest, DuplicatesShareSamplesButPlayOnTheirOwn) {
  Start();
  AudioBuffer* original = Constant(2205, 3000);
  AudioBuffer* copy = nullptr;
  ASSERT_EQ(AudioDuplicateBuffer(device, original, &copy), kAudioOk);
  // New sample data written through the original is what the duplicate plays.
  AudioLock lock;
  ASSERT_EQ(AudioBufferLock(original, 0, 2205 * 2, &lock), kAudioOk);
  for (uint32_t i = 0; i < 2205; ++i) {
    const int16_t v = 5000;
    std::memcpy(lock.part1 + 2 * i, &v, 2);
  }
  AudioBufferUnlock(original, lock);
  // Had the duplicate shared this volume, its peak below would be 500 rather than 5000.
  AudioBufferSetVolume(original, -2000);
  AudioBufferPlay(copy, 0);
  FakeAudioAdvanceMs(10);
  EXPECT_TRUE(Playing(copy));
  EXPECT_FALSE(Playing(original));
  EXPECT_EQ(PeakOf(OutputSamples()), 5000);  // at the duplicate's own volume
  AudioBufferRelease(original);
  FakeAudioAdvanceMs(10);
  EXPECT_TRUE(Playing(copy));  // the samples outlive the buffer they were made for
}

TEST_F(AudioMixerTest, FrequencyResamples) {
  Start();
  AudioBuffer* b = Constant(441, 1000);  // 20 ms at 22050 Hz
  ASSERT_EQ(AudioBufferSetFrequency(b, 44100), kAudioOk);
  AudioBufferPlay(b, 0);
  FakeAudioAdvanceMs(11);
  EXPECT_FALSE(Playing(b));  // twice as fast: done in 10 ms
  EXPECT_EQ(AudioBufferSetFrequency(b, 99), kAudioErrInvalidParam);
  EXPECT_EQ(AudioBufferSetFrequency(b, kAudioFrequencyOriginal), kAudioOk);
  // At 11025 Hz the same 441 frames take 40 ms, so the checks at 39 and 41 ms fall on either side
  // of the end.
  AudioBuffer* slow = Constant(441, 1000, 11025);
  AudioBufferPlay(slow, 0);
  FakeAudioAdvanceMs(39);
  EXPECT_TRUE(Playing(slow));
  FakeAudioAdvanceMs(2);
  EXPECT_FALSE(Playing(slow));
}

TEST_F(AudioMixerTest, ControlsMustBeAskedFor) {
  const AudioFormat format = AudioPcmFormat(1, 16);
  AudioBufferDesc desc;
  desc.flags = kAudioBufferStatic;
  desc.bytes = 100;
  desc.format = &format;
  AudioBuffer* b = nullptr;
  ASSERT_EQ(AudioCreateBuffer(device, desc, &b), kAudioOk);
  EXPECT_EQ(AudioBufferSetVolume(b, -100), kAudioErrControlUnavail);
  EXPECT_EQ(AudioBufferSetPan(b, 100), kAudioErrControlUnavail);
  EXPECT_EQ(AudioBufferSetFrequency(b, 11025), kAudioErrControlUnavail);
}

TEST_F(AudioMixerTest, BadDescriptionsAreRefused) {
  AudioFormat bad = AudioPcmFormat(1, 16);
  bad.bitsPerSample = 12;
  AudioBufferDesc desc;
  desc.flags = kAudioBufferStatic;
  desc.bytes = 100;
  desc.format = &bad;
  AudioBuffer* b = nullptr;
  EXPECT_EQ(AudioCreateBuffer(device, desc, &b), kAudioErrBadFormat);
  const AudioFormat good = AudioPcmFormat(2, 16);
  desc.format = &good;
  // A 16-bit stereo frame takes 4 bytes, so 2 bytes can't hold even one. The format is valid by
  // now, which leaves the size as the reason for refusal.
  desc.bytes = 2;
  EXPECT_EQ(AudioCreateBuffer(device, desc, &b), kAudioErrInvalidParam);
  AudioBufferDesc second;
  second.flags = kAudioBufferPrimary;
  EXPECT_EQ(AudioCreateBuffer(device, second, &b), kAudioErrInvalidParam);  // one primary buffer
  EXPECT_EQ(AudioBufferSetFormat(primary, bad), kAudioErrBadFormat);
}

TEST_F(AudioMixerTest, NothingIsMixedBeforeThePrimaryPlays) {
  AudioBuffer* b = Constant(441, 1000);
  AudioBufferPlay(b, 0);
  // Longer than the buffer's 20 ms, so it would have finished if its position moved without the
  // primary playing.
  FakeAudioAdvanceMs(30);
  EXPECT_TRUE(FakeAudioOutput().empty());
  EXPECT_TRUE(Playing(b));  // it waits for the output
}

TEST_F(AudioMixerTest, EightBitMonoOutput) {
  Start(1, 8);
  AudioFormat format;
  ASSERT_EQ(AudioBufferGetFormat(primary, &format), kAudioOk);
  EXPECT_EQ(format.blockAlign, 1);
  EXPECT_EQ(format.avgBytesPerSec, 22050u);
  AudioBuffer* b = Constant(2205, 16384);
  AudioBufferPlay(b, 0);
  FakeAudioAdvanceMs(10);
  const std::vector<uint8_t>& out = FakeAudioOutput();
  ASSERT_EQ(out.size(), 220u);  // one byte a frame
  // 8-bit samples are unsigned with silence at 128, and 16384 / 256 adds 64.
  EXPECT_EQ(out[0], 128 + 64);
}

TEST_F(AudioMixerTest, StreamingBufferLoopsAndLocksAcrossItsEnd) {
  Start();
  const AudioFormat format = AudioPcmFormat(1, 16);
  AudioBufferDesc desc;
  desc.flags = kAudioCtrlVolume | kAudioCtrlPan | kAudioCtrlFrequency;
  desc.bytes = 441 * 2;  // 20 ms of sound, written ahead as it plays
  desc.format = &format;
  AudioBuffer* stream = nullptr;
  ASSERT_EQ(AudioCreateBuffer(device, desc, &stream), kAudioOk);
  uint32_t size = 0;
  ASSERT_EQ(AudioBufferGetSize(stream, &size), kAudioOk);
  EXPECT_EQ(size, desc.bytes);

  AudioLock lock;
  // The range 800 to 1000 passes the end at 882, so it splits into 82 bytes up to the end and 118
  // from the start of the buffer.
  ASSERT_EQ(AudioBufferLock(stream, 800, 200, &lock), kAudioOk);
  EXPECT_EQ(lock.bytes1, 82u);
  EXPECT_EQ(lock.bytes2, 118u);
  EXPECT_NE(lock.part2, nullptr);
  // Mark the wrapped part so that its sound is recognisable after the loop.
  for (uint32_t i = 0; i < lock.bytes2 / 2; ++i) {
    const int16_t v = 7000;
    std::memcpy(lock.part2 + 2 * i, &v, 2);
  }
  ASSERT_EQ(AudioBufferUnlock(stream, lock), kAudioOk);

  ASSERT_EQ(AudioBufferPlay(stream, kAudioPlayLooping), kAudioOk);
  uint32_t status = 0;
  AudioBufferGetStatus(stream, &status);
  EXPECT_EQ(status, kAudioStatusPlaying | kAudioStatusLooping);
  FakeAudioAdvanceMs(30);  // past the end and round again
  EXPECT_TRUE(Playing(stream));
  uint32_t play = 0, write = 0;
  ASSERT_EQ(AudioBufferGetPosition(stream, &play, &write), kAudioOk);
  // 30 ms is 661 whole frames; less one lap of 441 that leaves 220, or byte 440.
  EXPECT_EQ(play, (661u % 441u) * 2);
  EXPECT_GE(write, play);
  const std::vector<int16_t> s = OutputSamples();
  EXPECT_EQ(s[2 * 441], 7000);   // the start of the second lap plays the wrapped part
  EXPECT_EQ(s[2 * 50], 7000);    // and so did the first lap
  EXPECT_EQ(s[2 * 300], 0);
  AudioBufferStop(stream);
  FakeAudioClearOutput();
  FakeAudioAdvanceMs(10);
  EXPECT_EQ(PeakOf(OutputSamples()), 0);
}

TEST_F(AudioMixerTest, LostBuffersRefuseUntilRestored) {
  Start();
  AudioBuffer* b = Constant(2205, 1000);
  AudioBufferPlay(b, 0);
  FakeAudioLoseBuffers();
  uint32_t status = 0;
  AudioBufferGetStatus(b, &status);
  // Equality, not a bit test: losing the buffer must also clear the playing bit set by the call
  // above.
  EXPECT_EQ(status, kAudioStatusLost);
  EXPECT_EQ(AudioBufferPlay(b, 0), kAudioErrBufferLost);
  AudioLock lock;
  EXPECT_EQ(AudioBufferLock(b, 0, 2, &lock), kAudioErrBufferLost);
  // Restoring makes the buffer usable again but doesn't bring back its contents, so a caller has
  // to write the samples anew before playing.
  ASSERT_EQ(AudioBufferRestore(b), kAudioOk);
  EXPECT_EQ(AudioBufferPlay(b, 0), kAudioOk);
  FakeAudioClearOutput();
  FakeAudioAdvanceMs(10);
  EXPECT_EQ(PeakOf(OutputSamples()), 0);  // its samples went with the device
}

}  // namespace
