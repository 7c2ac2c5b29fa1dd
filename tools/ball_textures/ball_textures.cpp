// Writes the ball textures: fifteen 128 x 128 brightness maps, one per ball 1..15, each the ball's number dark on
// white in the middle of its number circle (6 and 9 underlined). The digits come from a stroke font built in
// here, so the bytes never depend on the machine's fonts. Usage: ball_textures <file.dig>...
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 128;
constexpr int kSamples = 4;           // per texel side, for the anti-aliasing
constexpr double kUnit = 28.0;        // texels per font unit; a digit is 1 unit wide and 1.6 high
constexpr double kHalfStroke = 0.12;  // font units
constexpr unsigned char kInk = 24, kPaper = 255;

struct Point {
  double x, y;
};
using Stroke = std::vector<Point>;

// Digits 0..9 as polylines in a 1 x 1.6 box, y downward.
const std::vector<Stroke>& Glyph(int digit) {
  static const std::vector<std::vector<Stroke>> glyphs = [] {
    std::vector<std::vector<Stroke>> g(10);
    g[0] = {
        {{0.5, 0}, {0.85, 0.2}, {0.9, 0.8}, {0.85, 1.4}, {0.5, 1.6}, {0.15, 1.4}, {0.1, 0.8}, {0.15, 0.2}, {0.5, 0}}};
    g[1] = {{{0.2, 0.35}, {0.55, 0}, {0.55, 1.6}}, {{0.2, 1.6}, {0.9, 1.6}}};
    g[2] = {{{0.1, 0.3}, {0.35, 0}, {0.7, 0}, {0.9, 0.25}, {0.9, 0.55}, {0.1, 1.6}, {0.9, 1.6}}};
    g[3] = {{{0.1, 0.15}, {0.35, 0}, {0.7, 0}, {0.9, 0.2}, {0.9, 0.55}, {0.65, 0.78}, {0.35, 0.78}},
            {{0.65, 0.78}, {0.9, 1.0}, {0.9, 1.4}, {0.7, 1.6}, {0.3, 1.6}, {0.1, 1.45}}};
    g[4] = {{{0.7, 1.6}, {0.7, 0}, {0.1, 1.1}, {0.95, 1.1}}};
    g[5] = {{{0.85, 0},
             {0.15, 0},
             {0.1, 0.75},
             {0.55, 0.65},
             {0.85, 0.85},
             {0.9, 1.25},
             {0.65, 1.6},
             {0.3, 1.6},
             {0.1, 1.45}}};
    g[6] = {{{0.8, 0.1},
             {0.55, 0},
             {0.3, 0.05},
             {0.1, 0.45},
             {0.1, 1.3},
             {0.35, 1.6},
             {0.65, 1.6},
             {0.9, 1.3},
             {0.9, 1.0},
             {0.65, 0.75},
             {0.35, 0.75},
             {0.1, 1.0}}};
    g[7] = {{{0.1, 0}, {0.9, 0}, {0.4, 1.6}}};
    g[8] = {{{0.5, 0}, {0.85, 0.2}, {0.85, 0.55}, {0.5, 0.78}, {0.15, 0.55}, {0.15, 0.2}, {0.5, 0}},
            {{0.5, 0.78}, {0.9, 1.05}, {0.9, 1.38}, {0.5, 1.6}, {0.1, 1.38}, {0.1, 1.05}, {0.5, 0.78}}};
    for (const Stroke& s : g[6]) {  // 9 is 6 turned half a turn
      Stroke t;
      for (const Point& p : s) t.push_back({1 - p.x, 1.6 - p.y});
      g[9].push_back(t);
    }
    return g;
  }();
  return glyphs[static_cast<size_t>(digit)];
}

double SegmentDistance(Point p, Point a, Point b) {
  const double vx = b.x - a.x, vy = b.y - a.y;
  const double len2 = vx * vx + vy * vy;
  const double t = len2 > 0 ? std::clamp(((p.x - a.x) * vx + (p.y - a.y) * vy) / len2, 0.0, 1.0) : 0.0;
  return std::hypot(p.x - (a.x + t * vx), p.y - (a.y + t * vy));
}

// The strokes of the ball's number, placed in texel coordinates with the digits centred on the texture.
std::vector<Stroke> NumberStrokes(int number) {
  const std::string text = std::to_string(number);
  constexpr double gap = 0.3;
  const double width = static_cast<double>(text.size()) + gap * static_cast<double>(text.size() - 1);
  const double left = kSize / 2.0 - width * kUnit / 2, top = kSize / 2.0 - 0.8 * kUnit;
  std::vector<Stroke> out;
  double x = left;
  for (char c : text) {
    for (const Stroke& s : Glyph(c - '0')) {
      Stroke t;
      for (const Point& p : s) t.push_back({x + p.x * kUnit, top + p.y * kUnit});
      out.push_back(t);
    }
    x += (1 + gap) * kUnit;
  }
  if (number == 6 || number == 9)
    out.push_back({{left + 0.1 * kUnit, top + 1.9 * kUnit}, {left + 0.9 * kUnit, top + 1.9 * kUnit}});
  return out;
}

std::vector<unsigned char> Texture(int number) {
  const std::vector<Stroke> strokes = NumberStrokes(number);
  const double halfStroke = kHalfStroke * kUnit;
  std::vector<unsigned char> tex(kSize * kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      int covered = 0;
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx) {
          const Point p{x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples};
          bool in = false;
          for (const Stroke& s : strokes)
            for (size_t i = 1; i < s.size() && !in; ++i) in = SegmentDistance(p, s[i - 1], s[i]) <= halfStroke;
          covered += in ? 1 : 0;
        }
      constexpr int total = kSamples * kSamples;
      tex[static_cast<size_t>(y * kSize + x)] =
          static_cast<unsigned char>((kPaper * (total - covered) + kInk * covered + total / 2) / total);
    }
  return tex;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: ball_textures <file.dig>...\n");
    return 2;
  }
  std::vector<unsigned char> all;
  for (int b = 1; b <= 15; ++b) {
    const std::vector<unsigned char> tex = Texture(b);
    all.insert(all.end(), tex.begin(), tex.end());
  }
  for (int i = 1; i < argc; ++i) {
    std::ofstream out(argv[i], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(all.data()), static_cast<std::streamsize>(all.size()));
    if (!out) {
      std::fprintf(stderr, "ball_textures: cannot write %s\n", argv[i]);
      return 1;
    }
  }
  return 0;
}
