// The generated sounds: their files, their format, and that each kind of impact has its own character.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "display/sound.h"
#include "resources/waves.h"

namespace {

std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<double> Samples(int id) {
  AudioFormat f;
  std::span<const uint8_t> data;
  EXPECT_TRUE(SndParseWave(ResFindWave(id), &f, &data));
  std::vector<double> s(data.size() / 2);
  for (size_t i = 0; i < s.size(); ++i)
    s[i] = static_cast<int16_t>(static_cast<uint16_t>(data[2 * i] | (data[2 * i + 1] << 8))) / 32768.0;
  return s;
}

double Seconds(int id) { return static_cast<double>(Samples(id).size()) / 22050.0; }

// Zero crossings a second, weighted by loudness: a rough measure of how bright a sound is.
double Brightness(int id) {
  const std::vector<double> s = Samples(id);
  double crossings = 0, weight = 0;
  for (size_t i = 1; i < s.size(); ++i) {
    const double w = std::fabs(s[i]);
    if ((s[i - 1] < 0) != (s[i] < 0)) crossings += w;
    weight += w;
  }
  return crossings / weight * 22050.0;
}

// How many times the sound starts again after falling away: the bounces of a ball settling in a pocket.
int Onsets(int id) {
  const std::vector<double> s = Samples(id);
  const size_t window = 110;  // 5 ms
  std::vector<double> level;
  for (size_t i = 0; i + window <= s.size(); i += window) {
    double peak = 0;
    for (size_t k = i; k < i + window; ++k) peak = std::max(peak, std::fabs(s[k]));
    level.push_back(peak);
  }
  int onsets = 0;
  for (size_t i = 1; i < level.size(); ++i)
    if (level[i] > 0.02 && level[i] > 1.6 * level[i - 1]) ++onsets;
  return onsets;
}

TEST(GeneratedWaves, EverySlotHasAWellFormedMonoWave) {
  for (const SoundSlotEntry& entry : kSoundSlotTable) {
    const std::span<const uint8_t> bytes = ResFindWave(entry.waveId);
    ASSERT_FALSE(bytes.empty()) << entry.waveId;
    // The file in the data folder is the same sound, for a person to listen to.
    const std::vector<uint8_t> file =
        ReadFile(std::filesystem::path(ZANDREL_DATA_DIR) / "sounds" / ("wave_" + std::to_string(entry.waveId) + ".wav"));
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), file.begin(), file.end())) << entry.waveId;

    const uint8_t* b = bytes.data();
    EXPECT_EQ(b[4] | (b[5] << 8) | (b[6] << 16) | (b[7] << 24), static_cast<int>(bytes.size()) - 8);
    EXPECT_EQ(std::string(b + 12, b + 16), "fmt ");
    EXPECT_EQ(b[16], 16);  // a 16-byte format chunk
    AudioFormat f;
    std::span<const uint8_t> data;
    ASSERT_TRUE(SndParseWave(bytes, &f, &data));
    EXPECT_EQ(f.formatTag, kAudioFormatPcm);
    EXPECT_EQ(f.channels, 1);
    EXPECT_EQ(f.samplesPerSec, 22050u);
    EXPECT_EQ(f.bitsPerSample, 16);
    EXPECT_EQ(f.blockAlign, 2);
    EXPECT_EQ(f.avgBytesPerSec, 44100u);
    EXPECT_GT(data.size(), 0u);
  }
  EXPECT_TRUE(ResFindWave(999).empty());
}

TEST(GeneratedWaves, NearFullScaleAndShortWhereOneBufferServes) {
  for (int slot = 0; slot < kSoundSlotCount; ++slot) {
    const SoundSlotEntry& entry = kSoundSlotTable[static_cast<size_t>(slot)];
    double peak = 0;
    for (double v : Samples(entry.waveId)) peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 0.85) << entry.waveId;  // quiet requests go down to -21 dB
    EXPECT_LE(Seconds(entry.waveId), slot == 0 ? 1.0 : 0.4) << entry.waveId;
  }
  // A single buffer is skipped while it plays: the cue sounds must be over before the next strike.
  for (int id : {117, 245, 246, 284, 285}) EXPECT_LE(Seconds(id), 0.2) << id;
  for (int id : {112, 251, 252, 114}) EXPECT_LE(Seconds(id), 0.06) << id;
}

TEST(GeneratedWaves, EachImpactHasItsOwnCharacter) {
  // Ball clicks are the brightest and grow brighter with the hit; cushions, landings and the strike's low layer
  // are thuds well below them.
  EXPECT_LT(Brightness(112), Brightness(114));
  for (int click : {112, 251, 252, 114})
    for (int thud : {124, 245, 277, 279, 280, 281, 282, 265, 260}) EXPECT_GT(Brightness(click), 2 * Brightness(thud));
  EXPECT_LT(Brightness(277), Brightness(282));  // harder landings are brighter
  EXPECT_LT(Brightness(245), Brightness(117));  // the low layer under the tip's knock
  // A pocket drop rattles; a click, a cushion and a landing are one knock.
  for (int drop : {265, 264, 263, 262, 261, 260}) EXPECT_GE(Onsets(drop), 3) << drop;
  for (int single : {112, 114, 124, 277}) EXPECT_LE(Onsets(single), 1) << single;
  EXPECT_GE(Onsets(121), 10);  // the rack is many clicks
}

}  // namespace
