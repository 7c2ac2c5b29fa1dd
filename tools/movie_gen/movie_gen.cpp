// Writes every movie the movie table names: a few seconds of a shot seen from above, balls rolling, banking,
// colliding and dropping, with a click on the movie's sound stream at each contact. The layout and the shot
// come from the file name, so each movie differs and the same build writes the same bytes.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "movie/movie_table.h"
#include "rvf_encoder/rvf_writer.h"

namespace {

namespace fs = std::filesystem;
using Bytes = RvfWriter::Bytes;

constexpr int kWidthBlocks = 40, kHeightBlocks = 30;
constexpr int kWidth = kWidthBlocks * 8, kHeight = kHeightBlocks * 8;
constexpr int kFps = 15, kFrames = 3 * kFps;
constexpr int kSoundRate = 11025, kSoundPerFrame = kSoundRate / kFps;  // 8-bit mono bytes a frame
constexpr int kSoundAhead = 2;                                         // frames of sound queued before the picture
constexpr int kSubsteps = 8;

// Palette indices, inside the range an 8-bit display leaves to the program.
enum : uint8_t { kBlack = 10, kCloth, kCushion, kRail, kWhite, kBallColours };
// Six-bit components: black, cloth, cushion, rail, white, then the seven ball colours and the eight ball.
constexpr uint8_t kColours[][3] = {{0, 0, 0},    {6, 34, 14},  {4, 26, 10},  {30, 16, 6},  {62, 62, 58},
                                   {60, 52, 4},  {6, 14, 50},  {54, 8, 6},   {30, 8, 40},  {62, 32, 4},
                                   {4, 36, 12},  {36, 8, 10},  {2, 2, 2}};

constexpr double kLeft = 24, kRight = kWidth - 24, kTop = 48, kBottom = kHeight - 48, kRadius = 4.5, kPocket = 9;

struct Ball {
  double x, y, vx = 0, vy = 0;
  int number;  // 0 the cue ball
  bool on = true;
};

class Random {
 public:
  explicit Random(uint32_t seed) : state_(seed ? seed : 1) {}
  double Unit() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return (state_ & 0xFFFFFF) / double(0x1000000);
  }
 private:
  uint32_t state_;
};

uint32_t Hash(const std::string& s) {
  uint32_t h = 2166136261u;
  for (unsigned char c : s) h = (h ^ c) * 16777619u;
  return h;
}

std::vector<Ball> Layout(const std::string& name, Random& random) {
  std::vector<Ball> balls{{kLeft + (kRight - kLeft) * 0.22, (kTop + kBottom) / 2, 0, 0, 0}};
  const bool breakShot = name.find("break") != std::string::npos || name.find("brk") != std::string::npos;
  if (breakShot) {
    // A rack at the foot spot; the cue ball is struck straight into its apex.
    const int rows = name.find('9') != std::string::npos ? 3 : 5;
    int number = 1;
    for (int row = 0; row < rows; ++row)
      for (int i = 0; i <= row; ++i)
        balls.push_back({kLeft + (kRight - kLeft) * 0.72 + row * kRadius * 1.75,
                         (kTop + kBottom) / 2 + (i - row / 2.0) * kRadius * 2.02, 0, 0, number++});
    balls[0].vx = 190;
    balls[0].vy = (random.Unit() - 0.5) * 4;
    return balls;
  }
  const int count = 2 + static_cast<int>(random.Unit() * 4);
  for (int i = 1; i <= count; ++i)
    balls.push_back({kLeft + 30 + random.Unit() * (kRight - kLeft - 60), kTop + 15 + random.Unit() * (kBottom - kTop - 30),
                     0, 0, i});
  // Aimed at the first object ball, a little off its centre, hard enough to reach a cushion or two.
  const double dx = balls[1].x - balls[0].x, dy = balls[1].y - balls[0].y, d = std::hypot(dx, dy);
  const double speed = 140 + random.Unit() * 80, off = (random.Unit() - 0.5) * 0.5;
  balls[0].vx = speed * (dx / d - off * dy / d);
  balls[0].vy = speed * (dy / d + off * dx / d);
  return balls;
}

// One frame of motion; each contact adds its strength to hits.
void Advance(std::vector<Ball>& balls, std::vector<double>& hits) {
  const double dt = 1.0 / kFps / kSubsteps;
  constexpr std::array<std::array<double, 2>, 6> kPockets = {
      {{kLeft, kTop}, {(kLeft + kRight) / 2, kTop - 2}, {kRight, kTop},
       {kLeft, kBottom}, {(kLeft + kRight) / 2, kBottom + 2}, {kRight, kBottom}}};
  for (int s = 0; s < kSubsteps; ++s) {
    for (Ball& b : balls) {
      if (!b.on) continue;
      b.x += b.vx * dt;
      b.y += b.vy * dt;
      const double slow = std::max(0.0, 1 - 0.55 * dt);  // rolling resistance
      b.vx *= slow;
      b.vy *= slow;
      for (const auto& p : kPockets)
        if (std::hypot(b.x - p[0], b.y - p[1]) < kPocket) {
          b.on = false;
          hits.push_back(0.6);
        }
      const auto bank = [&](double& pos, double& v, double lo, double hi) {
        if (pos - kRadius < lo || pos + kRadius > hi) {
          pos = std::clamp(pos, lo + kRadius, hi - kRadius);
          hits.push_back(std::min(1.0, std::abs(v) / 200));
          v = -0.8 * v;
        }
      };
      if (b.on) {
        bank(b.x, b.vx, kLeft, kRight);
        bank(b.y, b.vy, kTop, kBottom);
      }
    }
    for (size_t i = 0; i < balls.size(); ++i)
      for (size_t j = i + 1; j < balls.size(); ++j) {
        Ball &a = balls[i], &b = balls[j];
        if (!a.on || !b.on) continue;
        const double dx = b.x - a.x, dy = b.y - a.y, d = std::hypot(dx, dy);
        if (d >= 2 * kRadius || d == 0) continue;
        const double nx = dx / d, ny = dy / d;
        const double closing = (a.vx - b.vx) * nx + (a.vy - b.vy) * ny;
        if (closing <= 0) continue;
        // Equal masses: the normal parts of the velocities are exchanged.
        a.vx -= closing * nx;
        a.vy -= closing * ny;
        b.vx += closing * nx;
        b.vy += closing * ny;
        hits.push_back(std::min(1.0, closing / 150));
      }
  }
}

using Picture = std::vector<uint8_t>;

// Striped balls (striped) are white above and below their band.
void Disc(Picture& p, double cx, double cy, double r, uint8_t colour, bool striped) {
  for (int y = static_cast<int>(cy - r); y <= static_cast<int>(cy + r) + 1; ++y)
    for (int x = static_cast<int>(cx - r); x <= static_cast<int>(cx + r) + 1; ++x) {
      const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
      if (x < 0 || y < 0 || x >= kWidth || y >= kHeight || dx * dx + dy * dy > r * r) continue;
      const bool white = striped && std::abs(dy) > r * 0.45;
      p[static_cast<size_t>(y) * kWidth + x] = white ? uint8_t{kWhite} : colour;
    }
}

Picture Draw(const std::vector<Ball>& balls) {
  Picture p(kWidth * kHeight, kBlack);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const bool cloth = x >= kLeft && x < kRight && y >= kTop && y < kBottom;
      const bool cushion = x >= kLeft - 5 && x < kRight + 5 && y >= kTop - 5 && y < kBottom + 5;
      const bool rail = x >= kLeft - 14 && x < kRight + 14 && y >= kTop - 14 && y < kBottom + 14;
      p[static_cast<size_t>(y) * kWidth + x] = cloth ? kCloth : cushion ? kCushion : rail ? kRail : kBlack;
    }
  for (double px : {kLeft, (kLeft + kRight) / 2, kRight})
    for (double py : {kTop, kBottom}) Disc(p, px, py, kPocket - 2, kBlack, false);
  for (const Ball& b : balls)
    if (b.on)
      Disc(p, b.x, b.y, kRadius, b.number == 0 ? uint8_t{kWhite} : static_cast<uint8_t>(kBallColours + (b.number - 1) % 8),
           b.number > 8);
  return p;
}

// One block's method and data: kept (1), one colour (14), two (7), up to four (9) or raw (11).
uint8_t CodeBlock(const Picture& now, const Picture* before, int bx, int by, Bytes& data) {
  std::array<uint8_t, 64> px;
  bool same = before != nullptr;
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c) {
      const size_t at = static_cast<size_t>(by * 8 + r) * kWidth + bx * 8 + c;
      px[r * 8 + c] = now[at];
      same = same && (*before)[at] == now[at];
    }
  if (same) return 1;
  std::vector<uint8_t> colours(px.begin(), px.end());
  std::sort(colours.begin(), colours.end());
  colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
  if (colours.size() == 1) {
    data.push_back(colours[0]);
    return 14;
  }
  if (colours.size() > 4) {
    data.insert(data.end(), px.begin(), px.end());
    return 11;
  }
  const int bits = colours.size() == 2 ? 1 : 2;
  while (colours.size() > 2 && colours.size() < 4) colours.push_back(colours.back());  // ascending pairs: fine grain
  data.insert(data.end(), colours.begin(), colours.end());
  std::array<uint8_t, 16> pattern{};
  for (int i = 0; i < 64; ++i) {
    const int v = static_cast<int>(std::find(colours.begin(), colours.end(), px[i]) - colours.begin());
    pattern[i * bits / 8] = static_cast<uint8_t>(pattern[i * bits / 8] | v << (i * bits % 8));
  }
  data.insert(data.end(), pattern.begin(), pattern.begin() + 8 * bits);
  return bits == 1 ? 7 : 9;
}

void AddPicture(RvfWriter& w, const Picture& now, const Picture* before) {
  Bytes map, data;
  for (int by = 0; by < kHeightBlocks; ++by)
    for (int bx = 0; bx < kWidthBlocks; bx += 2) {
      const uint8_t low = CodeBlock(now, before, bx, by, data);
      const uint8_t high = CodeBlock(now, before, bx + 1, by, data);
      map.push_back(static_cast<uint8_t>(low | high << 4));
    }
  w.Op(kRvfCodeMap, 0, map).Video(kRvfVideoForm3, 0, 0, kWidthBlocks, kHeightBlocks, false, data);
}

// Each contact a short knock: a decaying tone with a noisy edge, as loud as the contact was hard.
std::vector<double> Sound(const std::vector<std::vector<double>>& hitsByFrame, Random& random) {
  std::vector<double> s(static_cast<size_t>(kSoundPerFrame) * (kFrames + kSoundAhead), 0.0);
  for (size_t f = 0; f < hitsByFrame.size(); ++f)
    for (double strength : hitsByFrame[f]) {
      const size_t start = f * kSoundPerFrame + static_cast<size_t>(random.Unit() * kSoundPerFrame);
      const double freq = 1800 + random.Unit() * 900;
      for (size_t i = 0; i < 600 && start + i < s.size(); ++i) {
        const double t = i / double(kSoundRate);
        s[start + i] += strength * std::exp(-t * 90) * (std::sin(2 * M_PI * freq * t) + 0.3 * (random.Unit() - 0.5));
      }
    }
  return s;
}

Bytes Movie(const std::string& name) {
  Random random(Hash(name));
  std::vector<Ball> balls = Layout(name, random);
  std::vector<Picture> pictures;
  std::vector<std::vector<double>> hits(kFrames);
  for (int f = 0; f < kFrames; ++f) {
    pictures.push_back(Draw(balls));
    Advance(balls, hits[f]);
  }
  const std::vector<double> sound = Sound(hits, random);
  const auto slice = [&](int frame) {
    Bytes b(kSoundPerFrame);
    for (int i = 0; i < kSoundPerFrame; ++i) {
      const double v = std::clamp(sound[static_cast<size_t>(frame) * kSoundPerFrame + i], -1.0, 1.0);
      b[i] = static_cast<uint8_t>(std::lround(128 + 110 * v));
    }
    return b;
  };

  RvfWriter w;
  w.Timer(1000000 / kFps, 1).InitAudio(0, kSoundRate, kSoundPerFrame * 16).InitVideo(kWidthBlocks, kHeightBlocks);
  Bytes rgb;
  for (const auto& c : kColours) rgb.insert(rgb.end(), c, c + 3);
  w.Entries(kBlack, rgb);
  for (int f = 0; f < kSoundAhead; ++f) w.Audio(1, kSoundPerFrame, slice(f));
  w.EndChunk();
  for (int f = 0; f < kFrames; ++f) {
    AddPicture(w, pictures[f], f == 0 ? nullptr : &pictures[f - 1]);
    w.Audio(1, kSoundPerFrame, f + kSoundAhead < kFrames ? slice(f + kSoundAhead) : Bytes(kSoundPerFrame, 128));
    w.Sync();
    if (f == 0) {
      w.Show(kBlack, sizeof kColours / 3);
    } else {
      w.Show();
    }
    if (f + 1 < kFrames) w.EndChunk();
  }
  return w.Finish();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: movie_gen <folder>\n");
    return 2;
  }
  const fs::path folder = argv[1];
  fs::create_directories(folder);
  std::vector<int32_t> ids(MovieTrickList().begin(), MovieTrickList().end());
  ids.insert(ids.end(), MovieTechniqueList().begin(), MovieTechniqueList().end());
  ids.insert(ids.end(), {101, 102});
  for (int32_t id : ids) {
    if (MovieIdToFiles(id) != 0) return 1;
    const std::string name = MovieEntry.moviePath.filename().string();
    const Bytes bytes = Movie(name);
    std::ofstream out(folder / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::fprintf(stderr, "movie_gen: cannot write %s\n", (folder / name).c_str());
      return 1;
    }
  }
  return 0;
}
