// Writes the cue's texture sets: a two-piece cue with a maple shaft, an ivory ferrule collar and joint ring,
// a rosewood forearm with four maple points, a black linen wrap between nickel rings, a rosewood sleeve and a
// black rubber bumper. The set files hold "ZTX1", a u16 texture count, then per texture a u16 sub-texture
// count and per sub-texture u16 width, u16 height and RGBA texels, top row first; all little-endian.
//
// Usage: cue_gen <software set> <3D set>
// The software set holds (0,0) the shaft, (1,0) the butt and (1,1) the bumper; the 3D set (0,0) the bumper,
// (1,0) the butt and (2,0) the shaft. Each is drawn over the part of the texture the cue's coordinates use.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <vector>

namespace {

struct Rgb {
  double r, g, b;
};

Rgb Mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Rgb Scale(Rgb a, double s) { return {a.r * s, a.g * s, a.b * s}; }

// Deterministic value noise on a lattice, smooth in between.
double Hash(int x, int y) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<double>((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
}
double Noise(double x, double y) {
  const int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
  const double fx = x - xi, fy = y - yi;
  const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const double top = Hash(xi, yi) + (Hash(xi + 1, yi) - Hash(xi, yi)) * sx;
  const double bottom = Hash(xi, yi + 1) + (Hash(xi + 1, yi + 1) - Hash(xi, yi + 1)) * sx;
  return top + (bottom - top) * sy;
}

// Wood with its grain running along `along`, ring lines across `across`.
Rgb Wood(Rgb light, Rgb dark, double along, double across, double scale) {
  const double warp = Noise(along * 3.0, across * 2.0) * 2.0;
  const double rings = 0.5 + 0.5 * std::sin((across * scale + warp) * 6.2831853);
  const double fleck = Noise(along * 40.0, across * 40.0) * 0.15;
  return Mix(light, dark, std::clamp(rings * 0.7 + fleck, 0.0, 1.0));
}

const Rgb kMaple{236, 212, 166}, kMapleDark{214, 182, 128};
const Rgb kRosewood{92, 38, 22}, kRosewoodDark{52, 18, 10};
const Rgb kIvory{244, 238, 222}, kNickel{196, 198, 202}, kBlack{18, 18, 20}, kRubber{34, 32, 32};

// The shaft: s from the joint (0) to the ferrule (1), t around the side (0..1).
Rgb Shaft(double s, double t) {
  Rgb c = Wood(kMaple, kMapleDark, s, t, 3.0);
  return Scale(c, 0.92 + 0.08 * s);  // a little lighter toward the tip, where it is handled less
}

// The butt: s from the joint (0) to the butt end (1), t across one side (0..1).
Rgb Butt(double s, double t) {
  if (s < 0.035) return kIvory;                                   // joint collar
  if (s < 0.045) return kBlack;
  if (s < 0.46) {                                                 // forearm with a point on each side
    const double p = (s - 0.045) / 0.415;                         // 0 at the collar end of the points
    const double half = 0.45 * p;                                 // the point narrows toward the collar
    const bool point = p > 0.08 && std::abs(t - 0.5) < half && p < 0.92;
    const bool veneer = p > 0.08 && std::abs(std::abs(t - 0.5) - half) < 0.05 && p < 0.92;
    if (veneer) return kBlack;
    return point ? Wood(kMaple, kMapleDark, s * 4, t, 2.0) : Wood(kRosewood, kRosewoodDark, s * 4, t, 5.0);
  }
  if (s < 0.475) return kNickel;                                  // ring above the wrap
  if (s < 0.80) {                                                 // black linen wrap
    const double weave = (std::fmod(s * 400.0 + t * 6.0, 2.0) < 1.0) ? 1.0 : 0.8;
    return Scale(Rgb{40, 40, 44}, weave);
  }
  if (s < 0.815) return kNickel;                                  // ring below the wrap
  if (s < 0.97) return Wood(kRosewood, kRosewoodDark, s * 4, t, 5.0);  // sleeve
  return kBlack;                                                  // butt ring
}

// The bumper: d the distance from the cap's centre, 1 at its rim.
Rgb Bumper(double d) {
  if (d > 0.82 && d < 0.9) return Scale(kRubber, 1.6);
  return Scale(kRubber, 1.0 - 0.25 * d);
}

struct Texture {
  uint16_t width, height;
  std::function<Rgb(double u, double v)> colour;  // u, v at the texel's centre, 0..1
};

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

// textures[number] = its sub-textures.
bool WriteSet(const char* path, const std::vector<std::vector<Texture>>& textures) {
  std::vector<uint8_t> out = {'Z', 'T', 'X', '1'};
  Put16(out, static_cast<uint32_t>(textures.size()));
  for (const auto& subs : textures) {
    Put16(out, static_cast<uint32_t>(subs.size()));
    for (const Texture& t : subs) {
      Put16(out, t.width);
      Put16(out, t.height);
      for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x) {
          const Rgb c = t.colour((x + 0.5) / t.width, (y + 0.5) / t.height);
          for (double channel : {c.r, c.g, c.b})
            out.push_back(static_cast<uint8_t>(std::lround(std::clamp(channel, 0.0, 255.0))));
          out.push_back(255);
        }
    }
  }
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: cue_gen <cuestick.raw> <cued3d.raw>\n");
    return 2;
  }
  // Software coordinates: the shaft uses u along it (1 at the joint) and v in 0..1/8 around it; the butt
  // u in 0..15/256 across a side and v along it (1 at the butt end); the bumper a hexagon about (0.1875, 0.123).
  const Texture softShaft{256, 64, [](double u, double v) { return Shaft(1.0 - u, std::fmod(v * 8.0, 1.0)); }};
  const Texture softButt{256, 256, [](double u, double v) { return Butt(v, std::min(u * 256.0 / 15.0, 1.0)); }};
  const Texture softBumper{256, 256, [](double u, double v) {
    return Bumper(std::hypot((u - 0.1875) / 0.113, (v - 0.123) / 0.115));
  }};
  // 3D coordinates: each part over the whole texture.
  const Texture bumper{64, 64, [](double u, double v) { return Bumper(std::hypot(u - 0.5, v - 0.5) * 2.0 / 0.95); }};
  const Texture butt{64, 256, [](double u, double v) { return Butt(v, u); }};
  const Texture shaft{256, 64, [](double u, double v) { return Shaft(1.0 - u, std::fmod(v * 3.0, 1.0)); }};
  if (!WriteSet(argv[1], {{softShaft}, {softButt, softBumper}}) || !WriteSet(argv[2], {{bumper}, {butt}, {shaft}})) {
    std::fprintf(stderr, "cue_gen: cannot write the texture sets\n");
    return 1;
  }
  return 0;
}
