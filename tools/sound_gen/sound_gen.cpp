// Writes the game's 22 impact sounds as WAVE files into a folder and as the program's WAVE resources into a C++
// source file. Usage: sound_gen <wave folder> <resource source>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "synth.h"

namespace {

// Phenolic balls: a hard, very short knock whose upper resonances grow with the hardness of the hit (0..1).
Signal BallClick(double hardness, uint32_t seed) {
  Noise noise(seed);
  Signal s = Silence(0.055);
  const double h = hardness;
  AddNoiseBurst(s, noise, 0.0, 0.5 + 0.5 * h, 0.0002, 0.0008 + 0.0008 * (1 - h), 4500 + 2500 * h, 0.8);
  AddMode(s, 0.0, 2870 + 180 * h, 0.9, 0.0075 - 0.002 * h);
  AddMode(s, 0.0, 4210 + 260 * h, 0.35 + 0.45 * h, 0.0045);
  AddMode(s, 0.0, 6080 + 300 * h, 0.1 + 0.45 * h, 0.003);
  AddMode(s, 0.0, 8150, 0.25 * h * h, 0.0018);
  AddMode(s, 0.0, 930, 0.25, 0.004);
  // A soft hit has a longer contact, which takes the edge off the attack.
  LowPass(s, 3800 + 6500 * h);
  Finish(s, 0.92);
  return s;
}

// Leather tip on the cue ball: a duller knock, with the shaft ringing low underneath.
Signal CueTip(uint32_t seed) {
  Noise noise(seed);
  Signal s = Silence(0.1);
  AddNoiseBurst(s, noise, 0.0, 0.6, 0.0004, 0.002, 1800, 0.9);
  AddMode(s, 0.0, 1180, 0.8, 0.011);
  AddMode(s, 0.0, 2330, 0.45, 0.006);
  AddMode(s, 0.0, 3420, 0.2, 0.004);
  AddMode(s, 0.0, 430, 0.35, 0.024);
  LowPass(s, 6000);
  Finish(s, 0.9);
  return s;
}

// The low layer under a hard strike: a thump whose pitch falls as it dies.
Signal StrikeThump(uint32_t seed) {
  Noise noise(seed);
  Signal s = Silence(0.18);
  AddMode(s, 0.0, 72, 1.0, 0.045, 1.2);
  AddMode(s, 0.0, 150, 0.35, 0.025, 0.6);
  AddNoiseBurst(s, noise, 0.0, 0.5, 0.002, 0.012, 260, 0.9);
  LowPass(s, 900);
  Finish(s, 0.92);
  return s;
}

// Ball into the rubber cushion: a soft thud with the wooden rail knocking behind it.
Signal Cushion(uint32_t seed) {
  Noise noise(seed);
  Signal s = Silence(0.14);
  AddNoiseBurst(s, noise, 0.0, 0.8, 0.0015, 0.014, 700, 0.8);
  AddMode(s, 0.0, 185, 0.9, 0.034, 0.15);
  AddMode(s, 0.0, 315, 0.55, 0.024);
  AddMode(s, 0.001, 640, 0.35, 0.014);
  AddMode(s, 0.0, 2500, 0.08, 0.003);
  LowPass(s, 2500);
  Finish(s, 0.92);
  return s;
}

// A ball falling into a pocket (force 0 soft .. 5 hard): the thud on the pocket's bottom, then the rattle of the
// ball settling and, when it comes in hard, a knock against a ball already there.
Signal PocketDrop(int force, uint32_t seed) {
  Noise noise(seed);
  const double f = force / 5.0;
  Signal s = Silence(0.3 + 0.1 * f);
  AddNoiseBurst(s, noise, 0.0, 0.7 + 0.3 * f, 0.002, 0.02, 500 + 500 * f, 0.8);
  AddMode(s, 0.0, 130 + 25 * f, 1.0, 0.04, 0.3);
  AddMode(s, 0.0, 370, 0.45 + 0.3 * f, 0.02);
  double t = 0.055 + 0.02 * (1 - f);
  double gap = 0.05 + 0.02 * f;
  double amp = 0.35 + 0.25 * f;
  const int bounces = 3 + force;
  for (int i = 0; i < bounces && t < s.size() / kRate - 0.03; ++i) {
    AddMode(s, t, 700 * noise.Range(0.9, 1.1), amp, 0.008);
    AddMode(s, t, 1750 * noise.Range(0.9, 1.1), amp * 0.5, 0.004);
    AddNoiseBurst(s, noise, t, amp * 0.6, 0.0005, 0.003, 1200, 1.0);
    t += gap * noise.Range(0.85, 1.15);
    gap *= 0.72;
    amp *= 0.6;
  }
  if (force >= 3) {
    const double when = 0.08 + 0.01 * noise.Range(0, 1);
    AddMode(s, when, 2950, 0.4 * f, 0.006);
    AddMode(s, when, 4300, 0.2 * f, 0.004);
  }
  LowPass(s, 3000 + 3000 * f);
  Finish(s, 0.92);
  return s;
}

// The tip skidding off the ball: a short contact knock, then a bright scrape with a squeal under it. centre sets
// where the scrape sits (the three variants).
Signal Miscue(double centre, double squeal, uint32_t seed) {
  Noise noise(seed);
  Signal s = Silence(0.2);
  AddMode(s, 0.0, 1450, 0.6, 0.005);
  Signal scrape = Silence(0.2);
  // Grains of noise at an uneven rate: the tip catches and slips on the ball.
  double t = 0.004;
  while (t < 0.15) {
    AddNoiseBurst(scrape, noise, t, noise.Range(0.4, 1.0) * (1.0 - t / 0.17), 0.0008, 0.006, centre, 2.5);
    t += noise.Range(0.002, 0.006);
  }
  for (size_t i = 0; i < s.size(); ++i) s[i] += scrape[i] * 0.8;
  AddMode(s, 0.006, squeal, 0.18, 0.05, -0.25);
  HighPass(s, 500);
  Finish(s, 0.9);
  return s;
}

// An airborne ball landing on the cloth over the slate (force 0 soft .. 4 hard): a dull thud, brighter and with a
// small second bounce when it comes down hard.
Signal Landing(int force, uint32_t seed) {
  Noise noise(seed);
  const double f = force / 4.0;
  Signal s = Silence(0.15);
  AddMode(s, 0.0, 95 + 12 * force, 1.0, 0.025 + 0.004 * force, 0.4);
  AddMode(s, 0.0, 240 + 20 * force, 0.4, 0.015);
  AddNoiseBurst(s, noise, 0.0, 0.6 + 0.3 * f, 0.001, 0.01, 500 + 300 * force, 0.8);
  AddMode(s, 0.0, 1400, 0.2 * f, 0.004);
  if (force >= 2) {
    const double bounce = 0.06 + 0.01 * force;
    AddMode(s, bounce, 110 + 12 * force, 0.25 * f, 0.02);
    AddNoiseBurst(s, noise, bounce, 0.2 * f, 0.001, 0.006, 800, 0.8);
  }
  LowPass(s, 1500 + 900 * force);
  Finish(s, 0.92);
  return s;
}

// Racking: fifteen balls knocking together in the triangle, the frame's wood, the balls settling.
Signal Rack(uint32_t seed) {
  Noise noise(seed);
  Signal s = Silence(0.9);
  double t = 0.01;
  for (int i = 0; i < 26 && t < 0.8; ++i) {
    const Signal click = BallClick(noise.Range(0.2, 0.8), seed + 101u * static_cast<uint32_t>(i + 1));
    const double gain = noise.Range(0.25, 0.8) * (i < 6 ? 1.0 : 0.7);
    const size_t at = static_cast<size_t>(t * kRate);
    for (size_t k = 0; k < click.size() && at + k < s.size(); ++k) s[at + k] += click[k] * gain;
    t += noise.Range(0.005, 0.045) * (i < 10 ? 1.0 : 1.6);
  }
  for (double knock : {0.02, 0.31, 0.62}) {
    AddMode(s, knock, 520 * noise.Range(0.95, 1.05), 0.35, 0.016);
    AddMode(s, knock, 1230, 0.2, 0.009);
  }
  AddNoiseBurst(s, noise, 0.0, 0.12, 0.2, 0.3, 220, 0.7);  // the balls rolling together
  Finish(s, 0.9);
  return s;
}

struct WaveRecipe {
  int id;
  std::function<Signal()> make;
};

std::vector<WaveRecipe> Recipes() {
  return {
      {121, [] { return Rack(121); }},
      {112, [] { return BallClick(0.1, 112); }},
      {251, [] { return BallClick(0.4, 251); }},
      {252, [] { return BallClick(0.7, 252); }},
      {114, [] { return BallClick(1.0, 114); }},
      {117, [] { return CueTip(117); }},
      {124, [] { return Cushion(124); }},
      {265, [] { return PocketDrop(0, 265); }},
      {264, [] { return PocketDrop(1, 264); }},
      {263, [] { return PocketDrop(2, 263); }},
      {262, [] { return PocketDrop(3, 262); }},
      {261, [] { return PocketDrop(4, 261); }},
      {260, [] { return PocketDrop(5, 260); }},
      {246, [] { return Miscue(2200, 2500, 246); }},
      {284, [] { return Miscue(1500, 1900, 284); }},
      {285, [] { return Miscue(3200, 3100, 285); }},
      {245, [] { return StrikeThump(245); }},
      {277, [] { return Landing(0, 277); }},
      {279, [] { return Landing(1, 279); }},
      {280, [] { return Landing(2, 280); }},
      {281, [] { return Landing(3, 281); }},
      {282, [] { return Landing(4, 282); }},
  };
}

bool WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: sound_gen <wave folder> <resource source>\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  std::string source =
      "// Made by tools/sound_gen at build time.\n#include \"resources/waves.h\"\n\nnamespace {\n";
  std::string table;
  for (const WaveRecipe& recipe : Recipes()) {
    const std::vector<uint8_t> wave = EncodeWave(recipe.make());
    const std::string name = "wave_" + std::to_string(recipe.id);
    if (!WriteFile(folder / (name + ".wav"), std::string(wave.begin(), wave.end()))) {
      std::fprintf(stderr, "sound_gen: cannot write %s\n", (folder / (name + ".wav")).c_str());
      return 1;
    }
    source += "const uint8_t k_" + name + "[] = {";
    for (size_t i = 0; i < wave.size(); ++i) {
      if (i % 24 == 0) source += "\n";
      source += std::to_string(wave[i]) + ",";
    }
    source += "\n};\n";
    table += "    {" + std::to_string(recipe.id) + ", k_" + name + "},\n";
  }
  source += "struct WaveEntry {\n  int id;\n  std::span<const uint8_t> bytes;\n};\nconst WaveEntry kWaves[] = {\n" +
            table + "};\n}  // namespace\n\n" +
            "std::span<const uint8_t> ResFindWave(int id) {\n"
            "  for (const WaveEntry& e : kWaves)\n    if (e.id == id) return e.bytes;\n  return {};\n}\n";
  if (!WriteFile(argv[2], source)) {
    std::fprintf(stderr, "sound_gen: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
