// The device start-up, the 22 slots and playing them.
#include "app/sound_warning.h"
#include "support/trace_capture.h"
#include "sound_fixture.h"

namespace {

// The volume starts at 1, a value no check here expects, so a read that leaves it untouched can't
// pass for full volume, which is 0.
int32_t VolumeOf(AudioBuffer* b) {
  int32_t v = 1;
  EXPECT_EQ(AudioBufferGetVolume(b, &v), kAudioOk);
  return v;
}

// The status starts at 0, so a query that writes nothing counts as not playing.
bool Playing(AudioBuffer* b) {
  uint32_t status = 0;
  EXPECT_EQ(AudioBufferGetStatus(b, &status), kAudioOk);
  return status & kAudioStatusPlaying;
}

// Dereferences the slot without a null check, so call it only for a slot that has been filled,
// normally after SndLoadSounds.
SoundObject& Slot(int slot) { return *Sound.SoundSlot[static_cast<size_t>(slot)]; }

using SoundSlotsTest = SoundTest;

// The last two columns follow from the others: stereo 16-bit gives a block of 2 * 16 / 8 = 4 bytes
// and 22050 * 4 = 88200 bytes a second. The rate is 22050 in each case.
TEST_F(SoundSlotsTest, PrimaryFormatFollowsTheDeviceCaps) {
  struct Case {
    uint32_t caps;
    uint16_t channels, bits, blockAlign;
    uint32_t bytesPerSecond;
  } cases[] = {
      {kAudioCapsPrimaryStereo | kAudioCapsPrimary16Bit, 2, 16, 4, 88200},
      {kAudioCapsPrimaryStereo | kAudioCapsPrimary8Bit, 2, 8, 2, 44100},
      {kAudioCapsPrimaryMono | kAudioCapsPrimary16Bit, 1, 16, 2, 44100},
      {kAudioCapsPrimaryMono | kAudioCapsPrimary8Bit, 1, 8, 1, 22050},
  };
  for (const Case& c : cases) {
    FakeAudioSetCaps(c.caps);
    ASSERT_EQ(DSEnable(nullptr), 1);
    AudioFormat f;
    ASSERT_EQ(AudioBufferGetFormat(Sound.primary, &f), kAudioOk);
    EXPECT_EQ(f.channels, c.channels);
    EXPECT_EQ(f.bitsPerSample, c.bits);
    EXPECT_EQ(f.blockAlign, c.blockAlign);
    EXPECT_EQ(f.avgBytesPerSec, c.bytesPerSecond);
    EXPECT_EQ(f.samplesPerSec, 22050u);
    // DSEnable keeps a device that is already open, so without closing it here the next case would
    // still see the format chosen for the previous caps.
    SndTerm();
  }
}

TEST_F(SoundSlotsTest, EnableTwiceKeepsTheOpenDevice) {
  TraceCapture trace;
  ASSERT_EQ(DSEnable(nullptr), 1);
  AudioDevice* first = Sound.device;
  EXPECT_EQ(DSEnable(nullptr), 1);
  EXPECT_EQ(Sound.device, first);
  EXPECT_TRUE(trace.Contains("DSEnable, already enabled"));
}

TEST_F(SoundSlotsTest, DeviceInUseLeavesTheGameSilentAndWarnsTheShell) {
  TraceCapture trace;
  FakeAudioSetCreateResult(kAudioErrAllocated);
  EXPECT_EQ(SndLoadSounds(), 0);
  EXPECT_EQ(Sound.device, nullptr);
  EXPECT_TRUE(AppSoundDeviceAllocated());
  EXPECT_TRUE(trace.Contains("DirectSoundCreate FAILED, 0x8878000A"));
  SndPlay(1, 0);  // does nothing while closed
  // The closed device is noticed before the slot is looked up. An empty slot on an open device
  // does leave this trace, as BadWaveLeavesTheSlotEmpty shows.
  EXPECT_FALSE(trace.Contains("DSP sound NULL"));

  FakeAudioSetCreateResult(kAudioErrNoDriver);
  EXPECT_EQ(DSEnable(nullptr), 0);
  EXPECT_FALSE(AppSoundDeviceAllocated());  // no device at all is not worth a warning
  FakeAudioSetCreateResult(kAudioOk);
  EXPECT_EQ(DSEnable(nullptr), 1);
  EXPECT_FALSE(AppSoundDeviceAllocated());
}

TEST_F(SoundSlotsTest, FailedPrimaryBufferClosesTheDevice) {
  TraceCapture trace;
  // The number is how many calls still succeed before the fault sets in: 0 fails the very next
  // one, and -1 further down switches the fault off.
  FakeAudioFailAfter(AudioFault::CreateBuffer, 0);
  EXPECT_EQ(DSEnable(nullptr), 0);
  EXPECT_TRUE(trace.Contains("CreateSoundBuffer For Primary Buffer FAILED"));
  EXPECT_EQ(Sound.device, nullptr);
  EXPECT_FALSE(FakeAudioIsOpen());
  FakeAudioFailAfter(AudioFault::CreateBuffer, -1);
  EXPECT_EQ(DSEnable(nullptr), 1);  // and can be opened again
}

TEST_F(SoundSlotsTest, LoadsEverySlotWithItsBufferCount) {
  ASSERT_EQ(SndLoadSounds(), 1);
  for (int slot = 0; slot < kSoundSlotCount; ++slot) {
    ASSERT_NE(Sound.SoundSlot[static_cast<size_t>(slot)], nullptr) << slot;
    EXPECT_EQ(Slot(slot).count, kSoundSlotTable[static_cast<size_t>(slot)].buffers);
    EXPECT_EQ(Slot(slot).buffers.size(), static_cast<size_t>(Slot(slot).count));
    EXPECT_EQ(VolumeOf(Slot(slot).buffers[0]), 0);  // the full master volume
  }
}

TEST_F(SoundSlotsTest, LoadOrder) {
  // Only the first seven buffers can be made (duplicates are free): the slots loaded first are the seven filled.
  FakeAudioFailAfter(AudioFault::CreateBuffer, 1 + 7);  // the primary buffer, then seven sounds
  // Loading still reports success when most slots stay empty; a sound that can't be made costs
  // only its own slot.
  ASSERT_EQ(SndLoadSounds(), 1);
  std::vector<int> loaded;
  for (int slot : kSoundLoadOrder)
    if (Sound.SoundSlot[static_cast<size_t>(slot)]) loaded.push_back(slot);
  // The list is gathered by walking kSoundLoadOrder, so it checks the order of loading as well as
  // which slots were filled.
  EXPECT_EQ(loaded, (std::vector<int>{1, 2, 3, 4, 5, 6, 17}));
}

TEST_F(SoundSlotsTest, FailedDuplicateFallsBackToAnOwnBufferAndFailingBothLeavesTheSlotEmpty) {
  ASSERT_EQ(DSEnable(nullptr), 1);
  const std::vector<uint8_t> wave = MakeWave(100, 1000);
  // The first buffer is created and two duplicates succeed; the remaining three of the six have to
  // be created as buffers of their own and filled with the samples again.
  FakeAudioFailAfter(AudioFault::Duplicate, 2);
  std::unique_ptr<SoundObject> sound = SndMakeSound(wave, 6);
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->buffers.size(), 6u);
  for (AudioBuffer* b : sound->buffers) {
    AudioLock lock;
    ASSERT_EQ(AudioBufferLock(b, 0, 2, &lock), kAudioOk);
    EXPECT_EQ(lock.part1[0] | (lock.part1[1] << 8), 1000);  // every buffer holds the samples
  }
  // This sound was never put in a slot, so the test gives its buffers back itself while the device
  // is still open.
  for (AudioBuffer* b : sound->buffers) AudioBufferRelease(b);

  FakeAudioFailAfter(AudioFault::CreateBuffer, 2);  // the first buffer and one independent copy
  // Relies on the duplicate fault set above still being in force: each further buffer needs a
  // creation, and the third creation fails. With duplicates working, the sound would be made.
  EXPECT_EQ(SndMakeSound(wave, 6), nullptr);
}

TEST_F(SoundSlotsTest, BadWaveLeavesTheSlotEmpty) {
  ASSERT_EQ(DSEnable(nullptr), 1);
  EXPECT_EQ(SndMakeSound(MakeWave(100, 1000, 12), 2), nullptr);
  EXPECT_EQ(SndMakeSound({}, 2), nullptr);
  // Capturing starts after the two failed sounds, so the count of 3 at the end is one trace for
  // each SndPlay below.
  TraceCapture trace;
  Sound.SoundSlot[3].reset();
  SndPlay(3, 0);
  EXPECT_TRUE(trace.Contains("DSP sound NULL"));
  SndPlay(22, 0);  // out of the table: no slot either
  SndPlay(-1, 0);
  EXPECT_EQ(trace.texts.size(), 3u);
}

TEST_F(SoundSlotsTest, SevenCushionHitsRotateOverSixBuffers) {
  ASSERT_EQ(SndLoadSounds(), 1);
  SoundObject& cushion = Slot(6);
  // The first play takes idle buffer 0, and each later one finds the current buffer busy and moves
  // on, ending at 5. The 1 ms steps move the play positions off 0, so that the restart of buffer 0
  // can be seen below.
  for (int i = 0; i < 6; ++i) {
    SndPlay(6, 0);
    FakeAudioAdvanceMs(1);
  }
  for (AudioBuffer* b : cushion.buffers) EXPECT_TRUE(Playing(b));
  EXPECT_EQ(cushion.current, 5);
  uint32_t play = 0, write = 0;
  AudioBufferGetPosition(cushion.buffers[0], &play, &write);
  EXPECT_GT(play, 0u);
  SndPlay(6, 0);  // the seventh cuts off the oldest and starts it again
  EXPECT_EQ(cushion.current, 0);
  AudioBufferGetPosition(cushion.buffers[0], &play, &write);
  EXPECT_EQ(play, 0u);
  EXPECT_TRUE(Playing(cushion.buffers[0]));

  FakeAudioAdvanceMs(1000);  // all done: the next play uses the last buffer again, from its start
  SndPlay(6, 0);
  EXPECT_EQ(cushion.current, 0);
  EXPECT_TRUE(Playing(cushion.buffers[0]));
  // Rotation happens only when the current buffer is busy. Buffer 0 was idle again, so buffer 1
  // stays unused.
  EXPECT_FALSE(Playing(cushion.buffers[1]));
}

TEST_F(SoundSlotsTest, SingleBufferSlotIsSkippedWhilePlaying) {
  ASSERT_EQ(SndLoadSounds(), 1);
  AudioBuffer* rack = Slot(0).buffers[0];
  SndPlay(0, -500);
  FakeAudioAdvanceMs(100);
  uint32_t before = 0, write = 0;
  AudioBufferGetPosition(rack, &before, &write);
  SndPlay(0, 0);
  uint32_t after = 0;
  AudioBufferGetPosition(rack, &after, &write);
  EXPECT_EQ(after, before);  // not restarted
  // The skipped request leaves the volume alone too: still -500 from the first play, not the 0
  // asked for by the second.
  EXPECT_EQ(VolumeOf(rack), -500);
}

TEST_F(SoundSlotsTest, VolumeGoesOnTheBufferThatPlaysOnly) {
  ASSERT_EQ(SndLoadSounds(), 1);
  // The second click finds buffer 0 playing and moves to buffer 1, and its volume goes only there.
  SndPlay(4, 0);
  SndPlay(4, -2000);
  EXPECT_EQ(VolumeOf(Slot(4).buffers[0]), 0);  // the loud click still sounds loud
  EXPECT_EQ(VolumeOf(Slot(4).buffers[1]), -2000);
  SndPlay(6, 300);  // a very hard cushion hit works out above full volume
  EXPECT_EQ(VolumeOf(Slot(6).buffers[0]), 0);
}

TEST_F(SoundSlotsTest, MasterVolume) {
  ASSERT_EQ(SndLoadSounds(), 1);
  SndSetVolume(50);
  for (int slot = 0; slot < kSoundSlotCount; ++slot)
    for (AudioBuffer* b : Slot(slot).buffers) EXPECT_EQ(VolumeOf(b), -1250);
  SndPlay(1, -1000);
  EXPECT_EQ(VolumeOf(Slot(1).buffers[0]), -2250);  // the master level adds to the requested one
  SndSetVolume(100);
  // Setting the master volume writes the plain master level to the buffers, so the -1000 of the
  // earlier play is gone.
  EXPECT_EQ(VolumeOf(Slot(1).buffers[0]), 0);

  SndEnable(0);  // off is silence, also for what is played after it
  for (int slot = 0; slot < kSoundSlotCount; ++slot)
    for (AudioBuffer* b : Slot(slot).buffers) EXPECT_EQ(VolumeOf(b), -10000);
  // Drops what was mixed so far, so the peak below measures only the sound played while off.
  FakeAudioClearOutput();
  SndPlay(5, 0);
  FakeAudioAdvanceMs(50);
  EXPECT_EQ(PeakOf(OutputSamples()), 0);
  SndEnable(1);
  SndPlay(12, 0);
  FakeAudioAdvanceMs(50);
  EXPECT_GT(PeakOf(OutputSamples()), 20000);
}

TEST_F(SoundSlotsTest, LostBufferIsRestoredWithItsSamplesWhenChosen) {
  ASSERT_EQ(SndLoadSounds(), 1);
  FakeAudioLoseBuffers();
  FakeAudioClearOutput();
  SndPlay(12, 0);
  FakeAudioAdvanceMs(100);
  // Restoring the buffer alone would not prove this: a peak this high means the samples were
  // written back as well.
  EXPECT_GT(PeakOf(OutputSamples()), 20000);

  TraceCapture trace;
  FakeAudioLoseBuffers();
  FakeAudioFailAfter(AudioFault::Restore, 0);
  SndPlay(12, 0);
  EXPECT_FALSE(Playing(Slot(12).buffers[0]));  // skipped quietly
  EXPECT_TRUE(trace.texts.empty());
}

TEST_F(SoundSlotsTest, PlayFailuresAreTracedAndSkipped) {
  ASSERT_EQ(SndLoadSounds(), 1);
  TraceCapture trace;
  FakeAudioFailAfter(AudioFault::SetVolume, 0);
  FakeAudioFailAfter(AudioFault::Play, 0);
  // One call leaves both traces, so a failed volume change does not stop the attempt to play.
  SndPlay(1, 0);
  EXPECT_TRUE(trace.Contains("DSP Set Sound Failed"));
  EXPECT_TRUE(trace.Contains("DSP Play Failed"));
  EXPECT_FALSE(Playing(Slot(1).buffers[0]));
}

TEST_F(SoundSlotsTest, TermReleasesEverything) {
  ASSERT_EQ(SndLoadSounds(), 1);
  SndTerm();
  EXPECT_EQ(Sound.device, nullptr);
  EXPECT_FALSE(FakeAudioIsOpen());
  for (const auto& slot : Sound.SoundSlot) EXPECT_EQ(slot, nullptr);
  SndPlay(1, 0);  // closed: nothing happens
  // Closing twice must be harmless, since TearDown calls SndTerm once more after each test.
  SndTerm();
}

TEST(SndParseWave, ChunksAndFailures) {
  AudioFormat f;
  std::span<const uint8_t> data;
  const std::vector<uint8_t> good = MakeWave(10, 5);
  ASSERT_TRUE(SndParseWave(good, &f, &data));
  EXPECT_EQ(f.channels, 1);
  EXPECT_EQ(f.bitsPerSample, 16);
  EXPECT_EQ(data.size(), 20u);
  // The samples begin after 12 bytes of RIFF header, 8 + 16 of format chunk and 8 of data header,
  // 44 in all. The span points into the caller's bytes, not a copy, so those must outlive it.
  EXPECT_EQ(data.data(), good.data() + 44);

  // An odd-sized chunk before the format is skipped with its pad byte.
  std::vector<uint8_t> padded(good.begin(), good.begin() + 12);
  const uint8_t extra[] = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
  padded.insert(padded.end(), std::begin(extra), std::end(extra));
  padded.insert(padded.end(), good.begin() + 12, good.end());
  // The RIFF size leaves out its own 8-byte header: 64 + 12 bytes make 76, so 68 is stored. It
  // fits the low byte, and the other three are already 0.
  padded[4] = static_cast<uint8_t>(padded.size() - 8);
  EXPECT_TRUE(SndParseWave(padded, &f, &data));
  EXPECT_EQ(data.size(), 20u);

  // Cut at 36, just after the format chunk, with the RIFF size set to match (36 - 8 = 28), so the
  // absent data chunk is the only thing wrong.
  std::vector<uint8_t> noData(good.begin(), good.begin() + 36);
  noData[4] = 28;
  std::vector<uint8_t> shortRiff = good;
  // The RIFF then ends at 8 + 30 = 38, while the data chunk starts at 36.
  shortRiff[4] = 30;  // the RIFF size ends inside the data chunk
  std::vector<uint8_t> longData = good;
  // Offset 40 holds the data chunk's size, which is really 20.
  longData[40] = 200;  // more data than the file holds
  std::vector<uint8_t> notWave = good;
  notWave[8] = 'X';
  for (const std::vector<uint8_t>* bad : {&noData, &shortRiff, &longData, &notWave})
    EXPECT_FALSE(SndParseWave(*bad, &f, &data));
  EXPECT_FALSE(SndParseWave(MakeWave(10, 5, 12), &f, &data));
  // The wave is a temporary, gone after this statement, so data must not be read afterwards; only
  // f is.
  EXPECT_TRUE(SndParseWave(MakeWave(10, 5, 14), &f, &data));
  EXPECT_EQ(f.bitsPerSample, 0);  // a 14-byte format has no sample size; no buffer takes it
}

}  // namespace
