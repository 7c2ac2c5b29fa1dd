/*
 * Paces the movie's frames and keeps its sound in step with them. A timer holds the time of the
 * next frame; RvfAudioData decodes each block of sound into a circular buffer and notes where it
 * starts; RvfAudioSync waits for the frame's time, compares that start with the play position, and
 * then waits, starts the sound or stops it. All of it works on RvfClock, and sound data is dropped
 * until RvfAudioInit has made a buffer.
 */
#include "movie/rvf_clock.h"

#include <algorithm>
#include <cstring>

#include "physics/trace.h"
#include "platform/time.h"

RvfClockState RvfClock;

// Maps a code byte to the change between two samples. Codes 0 to 43 stand for themselves, 44 to
// 127 take the curve, and 129 to 255 mirror the lower half with the sign turned: code 56 gives
// 133, so code 200 gives -133. Code 128 has no partner and is set by hand.
const std::array<int16_t, 256> RvfDeltaTable = [] {
  constexpr int16_t curve[84] = {
      47,    51,    56,    61,    66,    72,    79,     86,     94,     102,    112,    122,    133,   145,
      158,   173,   189,   206,   225,   245,   267,    292,    318,    348,    379,    414,    452,   493,
      538,   587,   640,   699,   763,   832,   908,    991,    1081,   1180,   1288,   1405,   1534,  1673,
      1826,  1993,  2175,  2373,  2590,  2826,  3084,   3365,   3672,   4008,   4373,   4772,   5208,  5683,
      6202,  6767,  7385,  8059,  8794,  9597,  10472,  11428,  12471,  13609,  14851,  16206,  17685, 19298,
      21060, 22981, 25078, 27367, 29864, 32589, -29973, -26728, -23186, -19322, -15105, -10503, -5481, -1};
  std::array<int16_t, 256> d{};
  for (int i = 0; i < 44; ++i) d[i] = static_cast<int16_t>(i);
  for (int i = 0; i < 84; ++i) d[44 + i] = curve[i];
  d[128] = 1;
  for (int i = 1; i < 128; ++i) d[256 - i] = static_cast<int16_t>(-d[i]);
  return d;
}();

namespace {

// Deadlines are stored negated, so adding the present time gives the time since the deadline. For
// a deadline at 5000 the sum is -1000 at 4000 and 0 at 5000. Read as signed, this holds when the
// counter wraps, as long as the two are less than about 35 minutes apart.
bool Passed(uint32_t deadline) { return static_cast<int32_t>(RvfNowUs() + deadline) >= 0; }

// Waits until the (negated) deadline has passed, in sleeps of at most 10 ms with the pump run between them.
// Returns whether it had to wait.
bool WaitFor(uint32_t deadline) {
  bool waited = false;
  while (!Passed(deadline)) {
    waited = true;
    const auto remaining = static_cast<uint32_t>(-static_cast<int32_t>(RvfNowUs() + deadline));
    PlatformSleepMs(std::clamp<uint32_t>(remaining / 1000, 1, 10));
    if (RvfClock.pump) RvfClock.pump();
  }
  return waited;
}

// v in the circular range [a, b).
bool InRange(uint32_t v, uint32_t a, uint32_t b) { return a <= b ? a <= v && v < b : v >= a || v < b; }

// The second step brings negative offsets back into the buffer: -100 in a buffer of 1000 gives
// 900. The size must not be 0.
uint32_t Mod(int64_t v, uint32_t size) { return static_cast<uint32_t>(((v % size) + size) % size); }

// Carries the decoding state from one Fill to the next, for a block that is split at the end of
// the buffer.
struct Decoder {
  const uint8_t* source;
  int16_t running[2] = {0, 0};
  int channel = 0;
  bool started = false;
};

void Fill(Decoder& dec, uint8_t* out, uint32_t bytes) {
  const RvfClockState& c = RvfClock;
  if (!dec.source) {
    // Silence is 0 in 16-bit sound but the middle value 0x80 in 8-bit sound, which is unsigned.
    std::memset(out, c.sixteenBit ? 0 : 0x80, bytes);
    return;
  }
  if (!c.compressed) {
    std::memcpy(out, dec.source, bytes);
    dec.source += bytes;
    return;
  }
  const int channels = c.stereo ? 2 : 1;
  uint32_t done = 0;
  if (!dec.started) {
    dec.started = true;
    // A compressed block opens with one plain 16-bit sample for each channel, and the changes that
    // follow build on these.
    for (int ch = 0; ch < channels && done + 2 <= bytes; ++ch, done += 2) {
      std::memcpy(&dec.running[ch], dec.source, 2);
      std::memcpy(out + done, dec.source, 2);
      dec.source += 2;
    }
  }
  for (; done + 2 <= bytes; done += 2) {
    int16_t& s = dec.running[dec.channel];
    // Added as unsigned numbers so that the sum wraps within 16 bits; a step of -29973 thus does
    // the same as one of 35563.
    s = static_cast<int16_t>(static_cast<uint16_t>(s) + static_cast<uint16_t>(RvfDeltaTable[*dec.source++]));
    std::memcpy(out + done, &s, 2);
    dec.channel = (dec.channel + 1) % channels;
  }
}

}  // namespace

uint32_t RvfNowUs() { return PlatformTimeMs() * 1000u; }

int RvfTimerCreate(uint32_t rate, uint32_t subdivision) {
  // Worked out in 64 bits, so a period that is too long fails the test below instead of wrapping
  // to a short one.
  const uint64_t p = static_cast<uint64_t>(rate) * subdivision + subdivision / 2;
  if (p > kRvfMaxPeriodUs) return 0;
  RvfClockState& c = RvfClock;
  // A running timer with the same period is left alone, which keeps the frame rhythm unbroken from
  // one call to the next.
  if (c.timerActive && c.period == static_cast<int32_t>(p)) return 1;
  RvfTimerWait();
  c.period = static_cast<int32_t>(p);
  RvfTimerStart(c.period);
  return 1;
}

void RvfTimerStart(int32_t offset) {
  RvfClock.timerActive = 1;
  RvfClock.deadline = -(RvfNowUs() + static_cast<uint32_t>(offset));
}

int RvfTimerWait() {
  RvfClockState& c = RvfClock;
  if (!c.timerActive) return 0;
  const bool waited = WaitFor(c.deadline);
  // Subtracting from a negated deadline moves it later. It moves on from the old deadline and not
  // from the present time, so a late frame does not delay the ones after it.
  c.deadline -= static_cast<uint32_t>(c.period);
  return waited ? 1 : 0;
}

void RvfTimerSettle() {
  if (RvfClock.timerActive) WaitFor(RvfClock.deadline);
}

int32_t RvfTimerWaitLate(int32_t offset) {
  RvfClockState& c = RvfClock;
  if (!c.timerActive) return 0;
  // The wait and the returned lateness both refer to a point offset microseconds after the
  // deadline, while the deadline itself moves on by just one period.
  const uint32_t target = c.deadline - static_cast<uint32_t>(offset);
  WaitFor(target);
  const auto late = static_cast<int32_t>(RvfNowUs() + target);
  c.deadline -= static_cast<uint32_t>(c.period);
  return late;
}

void RvfTimerOff() { RvfClock.timerActive = 0; }

int RvfAudioInit(uint32_t length, bool stereo, uint32_t rate, bool sixteenBit, bool compressed) {
  RvfClockState& c = RvfClock;
  // Having no sound device counts as success, so the movie can play silently.
  if (!c.device) return 1;
  RvfTimerSettle();
  RvfAudioRelease();
  c.stereo = stereo;
  c.sixteenBit = sixteenBit;
  c.compressed = compressed;
  c.ringRead = c.ringWrite = 0;
  // Compressed sound is 16-bit only; a huge or empty buffer is refused.
  if ((compressed && !sixteenBit) || length == 0 || length > kRvfMaxAudioLength || rate == 0) return 0;
  const AudioFormat format = AudioPcmFormat(stereo ? 2 : 1, sixteenBit ? 16 : 8, rate);
  // Half as much again as the length asked for, rounded down to a multiple of 4: 1001 gives 1501
  // and then 1500. A length of 1 or 2 comes out as 0 and is refused below.
  const AudioBufferDesc desc{kAudioCtrlFrequency | kAudioCtrlPan | kAudioCtrlVolume, (length + length / 2) & ~3u,
                             &format};
  if (desc.bytes == 0 || AudioCreateBuffer(c.device, desc, &c.buffer) != kAudioOk) {
    c.buffer = nullptr;
    return 0;
  }
  AudioBufferSetVolume(c.buffer, c.volume);
  AudioBufferSetPan(c.buffer, c.pan);
  c.write = 0;
  if (AudioBufferGetSize(c.buffer, &c.size) != kAudioOk || c.size == 0) {
    RvfAudioRelease();
    return 0;
  }
  return 1;
}

void RvfAudioStop() {
  if (RvfClock.buffer) AudioBufferStop(RvfClock.buffer);
}

void RvfAudioRelease() {
  RvfClockState& c = RvfClock;
  if (!c.buffer) return;
  AudioBufferStop(c.buffer);
  AudioBufferRelease(c.buffer);
  c.buffer = nullptr;
}

uint32_t RvfAudioSourceBytes(uint32_t n) {
  const RvfClockState& c = RvfClock;
  if (!c.compressed) return n;
  // The plain opening samples take 2 bytes for each channel, and every later 16-bit sample takes
  // one byte. In stereo, 1000 decoded bytes need 4 + 996 / 2 = 502 source bytes.
  const uint32_t raw = c.stereo ? 4 : 2;
  return n < raw ? n : raw + (n - raw) / 2;
}

void RvfAudioData(const uint8_t* source, uint32_t n) {
  RvfClockState& c = RvfClock;
  c.lastLength = n;
  if (!c.buffer) return;
  const uint32_t align = (c.stereo ? 2 : 1) * (c.sixteenBit ? 2 : 1);
  if (n == 0 || n % align != 0 || n > c.size) return;  // would misalign or overrun the ring of samples
  // One entry stays unused, so that a full ring can be told from an empty one, where ringRead
  // equals ringWrite.
  const uint32_t readAsSixty = c.ringRead == 0 ? kRvfRingEntries : c.ringRead;
  if (c.ringWrite + 1 == readAsSixty) return;  // ring full
  uint32_t play = 0, writeCursor = 0;
  AudioLock lock;
  if (AudioBufferGetPosition(c.buffer, &play, &writeCursor) != kAudioOk) return;
  if (AudioBufferLock(c.buffer, c.write, n, &lock) != kAudioOk) return;
  Decoder dec{source};
  Fill(dec, lock.part1, lock.bytes1);
  const uint32_t start = c.write;
  c.write += lock.bytes1;
  if (lock.part2) {
    Fill(dec, lock.part2, lock.bytes2);
    // The block ran over the end of the buffer, so the next one follows its second part at the
    // start.
    c.write = lock.bytes2;
  }
  if (c.write >= c.size) c.write = 0;
  AudioBufferUnlock(c.buffer, lock);
  c.ring[c.ringWrite] = start;
  c.ringWrite = (c.ringWrite + 1) % kRvfRingEntries;
}

void RvfAudioSync() {
  RvfClockState& c = RvfClock;
  const int32_t q = (c.period + 3) / 4;
  const int32_t r = RvfTimerWaitLate(q);
  c.late = r > c.period / 2 && !c.skippedLast ? 1 : 0;
  c.skippedLast = 0;
  if (!c.device || !c.buffer) return;

  uint32_t status = 0, play = 0, writeCursor = 0;
  // Steps back one block from the start of this frame's sound. While that point still lies ahead
  // of the play position, the sound is more than a block behind: with x at 200 and write at 400, a
  // play position of 150 waits and 210 goes on.
  const uint32_t x = Mod(static_cast<int64_t>(c.ring[c.ringRead]) - c.lastLength, c.size);
  int reads = 0;
  for (int tries = 0; tries < 1000; ++tries) {  // never more than about a second behind the sound
    if (AudioBufferGetStatus(c.buffer, &status) != kAudioOk ||
        AudioBufferGetPosition(c.buffer, &play, &writeCursor) != kAudioOk)
      return;
    ++reads;
    if (!(status & kAudioStatusPlaying) || !InRange(x, play, c.write)) break;
    // The sound is still behind this frame: let it catch up, in short sleeps.
    PlatformSleepMs(1);
    if (c.pump) c.pump();
  }
  // More than one reading means that time was spent waiting for the sound, so the old deadline no
  // longer fits and the timer starts afresh.
  if (reads > 1) RvfTimerStart(c.period + q);

  if (!(status & kAudioStatusPlaying)) {
    const uint32_t start = c.ring[c.ringRead] % c.size;
    if (InRange(start, play, c.write)) {
      if (AudioBufferSetPosition(c.buffer, start) != kAudioOk ||
          AudioBufferPlay(c.buffer, kAudioPlayLooping) != kAudioOk)
        return;
      DebugTrace(1, "movie sound playing");
      // Restarted together with the sound, so that both count from the same moment.
      RvfTimerStart(c.period);
    }
  } else {
    const uint32_t queued = Mod(static_cast<int64_t>(c.write) - play, c.size);
    const uint32_t back = std::min(c.size / 2, c.size - queued - 1);
    const uint32_t y = Mod(static_cast<int64_t>(c.ring[c.ringRead]) + c.lastLength, c.size);
    // y is the end of this frame's block. Unless it lies between a point up to half a buffer
    // behind the play position and the write position, the sound has lost the picture and is
    // stopped; that includes y equal to write. A later call can start it again at its own frame's
    // block.
    if (!InRange(y, Mod(static_cast<int64_t>(play) - back, c.size), c.write)) AudioBufferStop(c.buffer);
  }
  if (c.ringRead != c.ringWrite) c.ringRead = (c.ringRead + 1) % kRvfRingEntries;
}
