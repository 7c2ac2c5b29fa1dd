#include "movie_encode.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "display/sound.h"
#include "resources/waves.h"

namespace {

using Bytes = RvfWriter::Bytes;

constexpr int kFps = 15;
constexpr int kStillFrames = 5;                     // the table before the stroke
constexpr int kMinFrames = 3 * kFps, kMaxFrames = 7 * kFps, kRestFrames = kFps / 2;
constexpr int kSoundRate = 22050, kSoundPerFrame = kSoundRate / kFps;  // 8-bit mono samples a frame
constexpr int kSoundAhead = 2;                                         // frames of sound queued before the picture
// Opcode and chunk lengths are 16 bits: a frame goes in bands of block rows, a chunk each, and a band's blocks of
// many colours are coded raw only while the rest of the band can still be coded in four colours.
constexpr size_t kBandBudget = 60000, kFourColourBlock = 20, kRawBlock = 64;
constexpr uint8_t kFirstColour = 10, kColourCount = 236;  // the entries an 8-bit display leaves to the program

using Picture = FilmPicture;

int Distance(uint8_t a, uint8_t b) {
  int d = 0;
  for (int c = 0; c < 3; ++c) {
    const int e = Film.palette[a * 3 + c] - Film.palette[b * 3 + c];
    d += e * e;
  }
  return d;
}

// The block's colours, most used first.
std::vector<uint8_t> Colours(const std::array<uint8_t, 64>& px) {
  std::array<int, 256> uses{};
  for (uint8_t p : px) ++uses[p];
  std::vector<uint8_t> colours;
  for (int c = 0; c < 256; ++c)
    if (uses[c]) colours.push_back(static_cast<uint8_t>(c));
  std::stable_sort(colours.begin(), colours.end(), [&](uint8_t a, uint8_t b) { return uses[a] > uses[b]; });
  return colours;
}

// One block's method and data: kept (1), one colour (14), two (7), four (9) or raw (11). Blocks of more than
// four colours keep their four most used ones, each pixel taking the nearest, when raw is over budget.
uint8_t CodeBlock(const Picture& now, const Picture* before, int bx, int by, bool rawAllowed, Bytes& data) {
  const auto width = static_cast<size_t>(Film.width);
  std::array<uint8_t, 64> px;
  bool same = before != nullptr;
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c) {
      const size_t at = static_cast<size_t>(by * 8 + r) * width + bx * 8 + c;
      px[r * 8 + c] = now[at];
      same = same && (*before)[at] == now[at];
    }
  if (same) return 1;
  std::vector<uint8_t> colours = Colours(px);
  if (colours.size() == 1) {
    data.push_back(colours[0]);
    return 14;
  }
  if (colours.size() > 4 && rawAllowed) {
    data.insert(data.end(), px.begin(), px.end());
    return 11;
  }
  colours.resize(std::min<size_t>(colours.size(), 4));
  std::sort(colours.begin(), colours.end());
  const int bits = colours.size() == 2 ? 1 : 2;
  while (colours.size() > 2 && colours.size() < 4) colours.push_back(colours.back());  // ascending pairs: fine grain
  data.insert(data.end(), colours.begin(), colours.end());
  std::array<uint8_t, 16> pattern{};
  for (int i = 0; i < 64; ++i) {
    int best = 0;
    for (int k = 1; k < static_cast<int>(colours.size()); ++k)
      if (Distance(px[i], colours[k]) < Distance(px[i], colours[best])) best = k;
    pattern[i * bits / 8] = static_cast<uint8_t>(pattern[i * bits / 8] | best << (i * bits % 8));
  }
  data.insert(data.end(), pattern.begin(), pattern.begin() + 8 * bits);
  return bits == 1 ? 7 : 9;
}

// The frame's bands; every band but the last ends its chunk.
void AddPicture(RvfWriter& w, const Picture& now, const Picture* before) {
  const int widthBlocks = static_cast<int>(Film.width / 8), heightBlocks = static_cast<int>(Film.height / 8);
  const int bandRows = std::max<int>(1, static_cast<int>(kBandBudget / (kFourColourBlock * widthBlocks)));
  for (int top = 0; top < heightBlocks; top += bandRows) {
    const int rows = std::min(bandRows, heightBlocks - top);
    Bytes map, data;
    size_t left = static_cast<size_t>(widthBlocks) * rows;
    const auto code = [&](int bx, int by) {
      --left;
      return CodeBlock(now, before, bx, by, data.size() + kRawBlock + left * kFourColourBlock <= kBandBudget, data);
    };
    for (int by = top; by < top + rows; ++by)
      for (int bx = 0; bx < widthBlocks; bx += 2) {
        const uint8_t low = code(bx, by);
        const uint8_t high = code(bx + 1, by);
        map.push_back(static_cast<uint8_t>(low | high << 4));
      }
    w.Op(kRvfCodeMap, 0, map)
        .Video(kRvfVideoForm3, 0, static_cast<uint16_t>(top), static_cast<uint16_t>(widthBlocks),
               static_cast<uint16_t>(rows), false, data);
    if (top + rows < heightBlocks) w.EndChunk();
  }
}

}  // namespace

std::vector<std::vector<double>> MovieSoundSlots() {
  std::vector<std::vector<double>> slots;
  for (const SoundSlotEntry& entry : kSoundSlotTable) {
    AudioFormat format;
    std::span<const uint8_t> data;
    std::vector<double>& s = slots.emplace_back();
    if (!SndParseWave(ResFindWave(entry.waveId), &format, &data) || format.bitsPerSample != 16) continue;
    for (size_t i = 0; i + 1 < data.size(); i += 2)
      s.push_back(static_cast<int16_t>(data[i] | data[i + 1] << 8) / 32768.0);
  }
  return slots;
}

namespace {

// Each sound the physics asked for, at its time after the stroke and at its volume.
std::vector<double> Mix(const std::vector<FilmSound>& sounds, const std::vector<std::vector<double>>& slots,
                        size_t length) {
  std::vector<double> mix(length, 0.0);
  for (const FilmSound& s : sounds) {
    if (s.slot < 0 || s.slot >= static_cast<int>(slots.size())) continue;
    const double gain = std::pow(10.0, s.volume / 2000.0);
    const size_t start = static_cast<size_t>(kStillFrames) * kSoundPerFrame + size_t{s.ms} * kSoundRate / 1000;
    const std::vector<double>& wave = slots[static_cast<size_t>(s.slot)];
    for (size_t i = 0; i < wave.size() && start + i < mix.size(); ++i) mix[start + i] += gain * wave[i];
  }
  return mix;
}

}  // namespace

RvfWriter::Bytes MovieFilm(const FilmShot& shot, const std::vector<std::vector<double>>& slots) {
  FilmStart(shot);
  std::vector<Picture> pictures;
  for (int f = 0; f < kStillFrames; ++f) pictures.push_back(FilmFrameAt(0.0));
  // On until the balls have stopped for a moment, within the limits.
  int rest = 0;
  for (int f = 0; pictures.size() < kMaxFrames && (pictures.size() < kMinFrames || rest < kRestFrames); ++f) {
    pictures.push_back(FilmFrameAt(static_cast<double>(f) / kFps));
    rest = Film.done && pictures.back() == pictures[pictures.size() - 2] ? rest + 1 : 0;
  }
  const int frames = static_cast<int>(pictures.size());
  const std::vector<double> sound = Mix(Film.sounds, slots, static_cast<size_t>(frames) * kSoundPerFrame);
  const auto slice = [&](int frame) {
    Bytes b;
    for (int i = 0; i < kSoundPerFrame; ++i) {
      const size_t at = static_cast<size_t>(frame) * kSoundPerFrame + i;
      // The break's clicks come all at once: a soft limit rather than a clipped edge.
      const double v = at < sound.size() ? std::tanh(sound[at]) : 0.0;
      b.push_back(static_cast<uint8_t>(std::lround(128 + 125 * v)));
    }
    return b;
  };

  RvfWriter w;
  w.Timer(1000000 / kFps, 1).InitAudio(0, kSoundRate, kSoundPerFrame * 16).InitVideo(static_cast<uint16_t>(Film.width / 8),
                                                                                  static_cast<uint16_t>(Film.height / 8));
  w.Entries(kFirstColour, Bytes(Film.palette.begin() + kFirstColour * 3,
                                Film.palette.begin() + (kFirstColour + kColourCount) * 3));
  for (int f = 0; f < kSoundAhead; ++f) w.Audio(1, kSoundPerFrame, slice(f));
  w.EndChunk();
  for (int f = 0; f < frames; ++f) {
    AddPicture(w, pictures[static_cast<size_t>(f)], f == 0 ? nullptr : &pictures[static_cast<size_t>(f) - 1]);
    w.Audio(1, kSoundPerFrame, slice(f + kSoundAhead));
    w.Sync();
    if (f == 0) {
      w.Show(kFirstColour, kColourCount);
    } else {
      w.Show();
    }
    if (f + 1 < frames) w.EndChunk();
  }
  return w.Finish();
}

