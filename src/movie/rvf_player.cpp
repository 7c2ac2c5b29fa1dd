/*
 * Plays a movie one frame per RvfStep: opcodes are taken from the current chunk and run in turn
 * until one ends a frame, the stream or the movie. RvfOpen must succeed first, and it needs the
 * read callback. The steps share RvfPlayer, which holds the chunk, palette, frame buffers and map
 * ranges, while timing and sound go through RvfClock. Decoding fills the frame buffers, and the
 * show-frame opcode hands picture and palette to the callbacks. Bad data inside a step goes
 * through Fail, which closes the movie.
 */
#include "movie/rvf_player.h"

#include <algorithm>

#include "movie/rvf_clock.h"
#include "physics/trace.h"

RvfPlayerState RvfPlayer;

namespace {

// Reads a chunk body together with the 4 header bytes of the chunk after it, so the next length is
// known before the next read. A body of 1000 bytes makes a read of 1004, and bytes 1000 and 1001
// hold the next length, low byte first.
bool ReadChunk() {
  RvfPlayerState& p = RvfPlayer;
  const uint32_t length = p.pendingLength;
  p.chunk.resize(static_cast<size_t>(length) + kRvfChunkHeaderBytes);
  if (!p.read || !p.read(p.chunk.data(), p.chunk.size())) return false;
  p.bodyLength = length;
  p.pendingLength = static_cast<uint16_t>(p.chunk[length] | p.chunk[length + 1] << 8);
  p.pos = 0;
  // Both maps point into the chunk buffer, which was just resized and overwritten, so they cannot
  // outlive their chunk.
  p.changeMap = p.codeMap = RvfBytes{};
  return true;
}

// Closes the movie and passes the status through, so the next RvfStep gives kRvfNotOpen. The text
// is traced for kRvfBadData only.
int Fail(int status, const char* what) {
  if (status == kRvfBadData) DebugTrace(1, "movie stopped: %s", what);
  RvfStop();
  return status;
}

int InitVideo(RvfBytes& d, uint8_t version) {
  RvfPlayerState& p = RvfPlayer;
  const uint32_t wb = d.U16(), hb = d.U16();
  // Version 0 carries neither of these two fields, and version 1 only the interleave.
  const uint32_t interleave = version >= 1 ? d.U16() : 1;
  const uint32_t trueColour = version >= 2 ? d.U16() : 0;
  if (d.failed) return Fail(kRvfBadData, "short video set-up");
  if (wb == 0 || hb == 0 || interleave == 0) return Fail(kRvfFrameBuffersFailed, "empty frame");
  // Checked before anything is allocated, against the exact width.
  const uint64_t width = 8ull * wb, height = 8ull * hb * interleave;
  // The sums are 64-bit because 8 * hb * interleave can pass 2^32. A negative position asks for
  // centring in Show and counts as 0 here.
  if (trueColour || static_cast<uint64_t>(std::max(0, p.x)) + width > p.screenWidth ||
      static_cast<uint64_t>(std::max(0, p.y)) + height > p.screenHeight)
    return Fail(kRvfFrameTooLarge, "frame too large");
  RvfFramesInit(p.frames, wb, hb, interleave);
  p.decoded = {};  // nothing decoded into the new frames yet
  return kRvfFrameDone;
}

int Video(RvfBytes& d, uint8_t opcode, uint8_t version) {
  RvfPlayerState& p = RvfPlayer;
  d.U16();
  d.U16();
  RvfRegion r;
  r.x = d.U16();
  r.y = d.U16();
  r.width = d.U16();
  r.height = d.U16();
  const uint16_t flags = d.U16();
  if (d.failed || p.frames.current.empty()) return Fail(kRvfBadData, "video data without frames");
  if (opcode == kRvfVideoForm3 && version < 3) return Fail(kRvfBadData, "third-form video of an old version");
  // The last picture becomes the reference, and decoding writes over the older one. Without the
  // flag the current picture is updated in place.
  if (flags & 1) std::swap(p.frames.current, p.frames.other);
  const RvfBytes data{d.data + d.pos, d.Left()};
  const bool ok = opcode == kRvfVideoForm1   ? RvfDecodeForm1(p.frames, r, data)
                  : opcode == kRvfVideoForm2 ? RvfDecodeForm2(p.frames, r, p.changeMap, p.codeMap, data)
                                             : RvfDecodeForm3(p.frames, r, p.codeMap, data);
  if (!ok) return Fail(kRvfBadData, "picture data breaks its frame");
  const uint32_t k = p.frames.interleave;
  // From blocks to pixels; the interleave stretches rows only, so block row 2 with interleave 2
  // starts at pixel row 32.
  p.decoded = {r.x * 8, r.y * 8 * k, r.width * 8, r.height * 8 * k};
  return kRvfFrameDone;
}

void Show() {
  RvfPlayerState& p = RvfPlayer;
  const RvfFrames& f = p.frames;
  int32_t x = p.x, y = p.y;
  const auto width = static_cast<int32_t>(f.pitch), height = static_cast<int32_t>(f.rows);
  // A width of 320 on a 640 screen counts as 304 + 12 = 316, giving x = 162, which the mask below
  // lowers to 160, a multiple of 4.
  if (x < 0) x = (static_cast<int32_t>(p.screenWidth) - (((width - 12) & ~15) + 12)) / 2;
  if (y < 0) y = (static_cast<int32_t>(p.screenHeight) - height) / 2;
  x = std::max(0, x) & ~3;
  y = std::max(0, y);
  if (p.show)
    p.show({f.current.data(), f.pitch, f.pitch, f.rows, p.decoded.x, p.decoded.y, p.decoded.width, p.decoded.height, x,
            y});
}

int ShowFrame(RvfBytes& d, uint8_t version) {
  RvfPlayerState& p = RvfPlayer;
  const uint32_t first = d.U16(), count = d.U16();
  const uint32_t showFlag = version >= 1 ? d.U16() : 0;
  if (d.failed || first + count > 256) return Fail(kRvfBadData, "palette range of a frame");
  if (showFlag != 0) return Fail(kRvfBadData, "direct screen frames are not played");
  if (p.frames.current.empty()) return Fail(kRvfBadData, "frame shown before the frames were set up");
  ++p.frameCounter;
  // The range goes black before the new picture is shown and gets its real colours afterwards, so
  // the old picture is not seen in the new palette.
  const bool blackFirst = count > 0 && !p.changeMap.data && !p.trueColourAllowed;
  if (count > 0 && p.palette) p.palette(blackFirst ? p.black : p.table, first, count);
  if (p.changeMap.data) {
    // A frame with a change map is not shown.
  } else if (RvfClock.late && count == 0) {
    // Only a late frame without palette entries is dropped; one that brings colours is shown even
    // when late.
    RvfClock.skippedLast = 1;
    ++p.skippedCounter;
  } else {
    Show();
  }
  if (blackFirst && p.palette) p.palette(p.table, first, count);
  return kRvfFrameDone;
}

int Audio(RvfBytes& d, uint8_t opcode) {
  d.U16();
  const uint16_t tracks = d.U16(), count = d.U16();
  if (d.failed) return Fail(kRvfBadData, "short sound opcode");
  // The opcode names its tracks as a bit mask; sound for other tracks is passed over without an
  // error.
  if (!(tracks & RvfPlayer.trackBit)) return kRvfFrameDone;
  if (opcode == kRvfAudioSilence) {
    RvfAudioData(nullptr, count);
    return kRvfFrameDone;
  }
  // The count is in output bytes; the bytes stored in the opcode depend on the sound format.
  const uint8_t* source = d.Take(RvfAudioSourceBytes(count));
  if (!source) return Fail(kRvfBadData, "sound opcode shorter than its count");
  RvfAudioData(source, count);
  return kRvfFrameDone;
}

// One opcode; kRvfFrameDone to go on, 1 when a frame was shown, else the status that ends the step.
int Run(uint8_t opcode, uint8_t version, RvfBytes d) {
  RvfPlayerState& p = RvfPlayer;
  switch (opcode) {
    case kRvfEndOfChunk:
      return ReadChunk() ? kRvfFrameDone : Fail(kRvfReadFailed, "");
    case kRvfCreateTimer: {
      const uint32_t rate = d.U32(), subdivision = d.U16();
      if (d.failed) return Fail(kRvfBadData, "short timer opcode");
      return RvfTimerCreate(rate, subdivision) ? kRvfFrameDone : Fail(kRvfTimerFailed, "");
    }
    case kRvfInitAudio: {
      d.U16();
      const uint16_t flags = d.U16(), rate = d.U16();
      // The buffer length grew from 16 to 32 bits after version 0, and the compressed flag counts
      // only from version 1.
      const uint32_t length = version == 0 ? d.U16() : d.U32();
      if (d.failed) return Fail(kRvfBadData, "short sound set-up");
      const bool compressed = version >= 1 && (flags & 4);
      return RvfAudioInit(length, flags & 1, rate, flags & 2, compressed) ? kRvfFrameDone : Fail(kRvfSoundFailed, "");
    }
    case kRvfStartAudio:
      RvfAudioSync();
      return kRvfFrameDone;
    case kRvfInitVideo:
      return InitVideo(d, version);
    case kRvfVideoForm1:
    case kRvfVideoForm2:
    case kRvfVideoForm3:
      return Video(d, opcode, version);
    case kRvfShowFrame: {
      const int status = ShowFrame(d, version);
      return status == kRvfFrameDone ? 1 : status;
    }
    case kRvfAudioData:
    case kRvfAudioSilence:
      return Audio(d, opcode);
    case kRvfGradientPalette:
      return RvfApplyGradient(p.table, d) ? kRvfFrameDone : Fail(kRvfBadData, "bad gradient palette");
    case kRvfPaletteEntries:
      return RvfApplyEntries(p.table, d) ? kRvfFrameDone : Fail(kRvfBadData, "bad palette entries");
    case kRvfCompressedPalette:
      return RvfApplyCompressed(p.table, d) ? kRvfFrameDone : Fail(kRvfBadData, "bad compressed palette");
    case kRvfChangeMap:
      p.changeMap = d;
      return kRvfFrameDone;
    case kRvfCodeMap:
      p.codeMap = d;
      return kRvfFrameDone;
    default:  // the video mode and unknown opcodes are passed over
      return kRvfFrameDone;
  }
}

}  // namespace

void RvfSetReadCallback(RvfReadFn read) { RvfPlayer.read = std::move(read); }
void RvfSetShowFrameCallback(RvfShowFn show) { RvfPlayer.show = std::move(show); }
void RvfSetPaletteCallback(RvfPaletteFn palette) { RvfPlayer.palette = std::move(palette); }

// InitVideo checks frames against this size, so it must be set before the video set-up opcode
// runs. The flag only turns off the black-first palette step; true-colour movies are refused
// either way.
void RvfSetScreen(uint32_t width, uint32_t height, bool trueColourAllowed) {
  RvfPlayer.screenWidth = width;
  RvfPlayer.screenHeight = height;
  RvfPlayer.trueColourAllowed = trueColourAllowed;
}

void RvfSetSound(AudioDevice* device) { RvfClock.device = device; }

void RvfSetVolume(int32_t volume) {
  RvfClock.volume = volume;
  if (RvfClock.buffer) AudioBufferSetVolume(RvfClock.buffer, volume);
}

int RvfOpen(int32_t x, int32_t y, uint32_t track) {
  RvfPlayerState& p = RvfPlayer;
  p.x = x;
  p.y = y;
  // Track 3 gives the mask 8. A track of 16 or more gives 0, which matches no sound opcode and
  // plays the movie silent.
  p.trackBit = track < 16 ? 1u << track : 0;
  uint8_t start[kRvfHeaderBytes + kRvfChunkHeaderBytes];
  if (!p.read || !p.read(start, sizeof start) || !RvfHeaderValid(start)) {
    RvfStop();
    return kRvfBadData;
  }
  // The first read takes 30 bytes, the file header and the first chunk's header, which primes the
  // length ReadChunk expects.
  p.pendingLength = static_cast<uint16_t>(start[kRvfHeaderBytes] | start[kRvfHeaderBytes + 1] << 8);
  if (!ReadChunk()) {
    RvfStop();
    return kRvfReadFailed;
  }
  p.open = true;
  RvfClock.pausedSound = 0;
  p.frameCounter = p.skippedCounter = 0;
  return kRvfFrameDone;
}

int RvfStep() {
  RvfPlayerState& p = RvfPlayer;
  if (!p.open) return kRvfNotOpen;
  RvfClock.pausedSound = 0;
  // Maps serve only the frame they arrive with; ShowFrame takes a set change map as a reason not
  // to show.
  p.changeMap = p.codeMap = RvfBytes{};
  for (;;) {
    if (p.pos + kRvfOpcodeHeaderBytes > p.bodyLength) return Fail(kRvfBadData, "chunk ends without an end opcode");
    const uint8_t* h = p.chunk.data() + p.pos;
    const size_t length = h[0] | h[1] << 8;
    const uint8_t opcode = h[2], version = h[3];
    if (p.pos + kRvfOpcodeHeaderBytes + length > p.bodyLength) return Fail(kRvfBadData, "opcode past its chunk");
    // The position is not advanced, so another step gives kRvfEnd again. The movie stays open
    // until RvfStop.
    if (opcode == kRvfEndOfStream) return kRvfEnd;
    const RvfBytes data{h + kRvfOpcodeHeaderBytes, length};
    // Must come before Run: an end-of-chunk opcode sets the position to 0 for the new chunk, and
    // adding afterwards would skip its first opcodes.
    p.pos += kRvfOpcodeHeaderBytes + length;
    const int status = Run(opcode, version, data);
    if (status == 1) return kRvfFrameDone;
    // A callback may stop the movie while its opcode still reports success, so the open flag is
    // checked too.
    if (status != kRvfFrameDone || !p.open) return status;
  }
}

// Stops the sound once, however often it is called; the next RvfStep clears the mark.
void RvfPause() {
  if (!RvfClock.pausedSound) {
    RvfAudioStop();
    RvfClock.pausedSound = 1;
  }
  RvfTimerWait();
}

// Does nothing when no movie is open, so Fail and RvfShutdown can call it freely. The chunk and
// frame buffers are kept.
void RvfStop() {
  RvfPlayerState& p = RvfPlayer;
  if (!p.open) return;
  RvfTimerWait();
  RvfTimerOff();
  RvfAudioRelease();
  p.open = false;
}

// Stops first, then empties the buffers; video or show-frame opcodes are then refused until a new
// video set-up.
void RvfShutdown() {
  RvfStop();
  RvfPlayer.chunk = {};
  RvfPlayer.frames = RvfFrames{};
}
