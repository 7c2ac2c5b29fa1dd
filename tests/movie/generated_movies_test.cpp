// The movies the build makes: every file the movie table names is there and plays to its end with its sound.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "movie/movie_table.h"
#include "movie_fixture.h"
#include "platform/audio.h"
#include "support/image_out.h"

namespace {

const std::filesystem::path kFolder = std::filesystem::path(ZANDREL_DATA_DIR) / "video" / "zd2d";

std::vector<uint8_t> ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

TEST_F(MovieTest, EveryMovieOfTheTableIsMadeAndPlaysToItsEnd) {
  std::vector<int32_t> ids(MovieTrickList().begin(), MovieTrickList().end());
  ids.insert(ids.end(), MovieTechniqueList().begin(), MovieTechniqueList().end());
  ids.insert(ids.end(), {101, 102});
  for (int32_t id : ids) {
    ASSERT_EQ(MovieIdToFiles(id), 0);
    const std::string name = MovieEntry.moviePath.filename().string();
    shown.clear();
    ASSERT_EQ(Open(ReadAll(kFolder / name)), 0) << name;
    int status;
    while ((status = RvfStep()) == kRvfFrameDone) {
    }
    EXPECT_EQ(status, kRvfEnd) << name;
    EXPECT_EQ(RvfPlayer.frameCounter, 45u) << name;
    RvfShutdown();
  }
}

TEST_F(MovieTest, TheBreakMovieShowsTheRackBrokenAndSendsItsSound) {
  AudioDevice* device = nullptr;
  ASSERT_EQ(AudioCreate(&device), kAudioOk);
  RvfSetSound(device);
  std::vector<RvfPalette> palettes;
  RvfSetPaletteCallback([&](const RvfPalette& table, uint32_t, uint32_t) { palettes.push_back(table); });
  ASSERT_EQ(Open(ReadAll(kFolder / "plbreaks.rvf")), 0);
  std::vector<std::vector<uint8_t>> frames;
  while (RvfStep() == kRvfFrameDone) frames.push_back(lastPixels);
  ASSERT_EQ(frames.size(), 45u);
  EXPECT_NE(RvfClock.buffer, nullptr);
  EXPECT_GT(RvfClock.write, 0u);
  // The rack at the start and the balls spread later differ; the last frames are nearly still.
  EXPECT_NE(frames[0], frames[20]);
  const RvfPalette& table = palettes.back();
  const auto& f = shown.back();
  std::vector<uint16_t> rgb(f.frameWidth * f.frameHeight);
  for (size_t i = 0; i < rgb.size(); ++i) {
    const uint8_t* c = &table[3 * frames[20][i]];
    rgb[i] = static_cast<uint16_t>((c[0] >> 1) << 11 | c[1] << 5 | c[2] >> 1);
  }
  ImageWrite16("movie_break_frame20", reinterpret_cast<const uint8_t*>(rgb.data()),
               static_cast<int32_t>(f.frameWidth * 2), static_cast<int32_t>(f.frameWidth),
               static_cast<int32_t>(f.frameHeight), false);
  RvfShutdown();
  AudioRelease(device);
}
