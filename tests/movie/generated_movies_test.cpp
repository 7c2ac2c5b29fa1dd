// The movies the build makes: every file the movie table names is there and plays to its end with its sound, and
// the break movie shows the rack broken by the physics.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "movie/movie_table.h"
#include "movie_fixture.h"
#include "platform/audio.h"
#include "support/image_out.h"

namespace {

// The movies are read from the build's data folder; MovieEntry's path supplies only the file name.
const std::filesystem::path kFolder = std::filesystem::path(ZANDREL_DATA_DIR) / "video" / "zd2d";

// A file that can't be opened gives an empty vector, not an error, so a missing movie shows up
// later as a failed open or too few frames.
std::vector<uint8_t> ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Compares only up to the shorter length, so extra bytes in one picture add nothing and an empty
// picture gives 0.
size_t Differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  size_t n = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
  return n;
}

class GeneratedMovies : public MovieTest {
 protected:
  // Every frame of a movie, with the palette it ended on.
  std::vector<std::vector<uint8_t>> PlayAll(const std::string& name) {
    // Replaces the base fixture's palette callback, so palettes are kept in table here and no
    // longer logged in events. Each one overwrites the last.
    RvfSetPaletteCallback([&](const RvfPalette& t, uint32_t, uint32_t) { table = t; });
    std::vector<std::vector<uint8_t>> frames;
    // A failed open returns no frames and leaves status as it was, so callers must check the frame
    // count too.
    if (Open(ReadAll(kFolder / name)) != 0) return frames;
    while ((status = RvfStep()) == kRvfFrameDone) {
      frames.push_back(lastPixels);
      // Sound is sampled after each frame and heard latches: one loud moment is enough for the
      // whole movie.
      heard = heard || Loud();
    }
    return frames;
  }
  // Whether the movie's sound buffer (8-bit) holds more than near silence now.
  static bool Loud() {
    AudioLock lock;
    if (!RvfClock.buffer || AudioBufferLock(RvfClock.buffer, 0, RvfClock.size, &lock) != kAudioOk) return false;
    bool loud = false;
    // Silence sits at 128, and 126 to 130 still counts as quiet; 131 or 125 is loud.
    for (uint32_t i = 0; i < lock.bytes1; ++i) loud = loud || std::abs(lock.part1[i] - 128) > 2;
    AudioBufferUnlock(RvfClock.buffer, lock);
    return loud;
  }
  void Write(const std::string& name, const std::vector<uint8_t>& frame) {
    // The size comes from the last shown frame, so a movie must have been played first, and the
    // rows must be packed without padding.
    const auto& f = shown.back();
    std::vector<uint16_t> rgb(f.frameWidth * f.frameHeight);
    for (size_t i = 0; i < rgb.size(); ++i) {
      const uint8_t* c = &table[3 * frame[i]];
      // The table holds 6-bit components, packed here as 5-6-5: (63, 32, 9) becomes 31 << 11 | 32
      // << 5 | 4, which is 0xFC04.
      rgb[i] = static_cast<uint16_t>((c[0] >> 1) << 11 | c[1] << 5 | c[2] >> 1);
    }
    ImageWrite16(name, reinterpret_cast<const uint8_t*>(rgb.data()), static_cast<int32_t>(f.frameWidth * 2),
                 static_cast<int32_t>(f.frameWidth), static_cast<int32_t>(f.frameHeight), false);
  }
  RvfPalette table{};
  int status = 0;
  bool heard = false;
};

}  // namespace

TEST_F(GeneratedMovies, EveryMovieOfTheTableIsMadeAndPlaysToItsEndWithSound) {
  std::vector<int32_t> ids(MovieTrickList().begin(), MovieTrickList().end());
  ids.insert(ids.end(), MovieTechniqueList().begin(), MovieTechniqueList().end());
  ids.insert(ids.end(), {101, 102});
  AudioDevice* device = nullptr;
  ASSERT_EQ(AudioCreate(&device), kAudioOk);
  for (int32_t id : ids) {
    ASSERT_EQ(MovieIdToFiles(id), 0);
    const std::string name = MovieEntry.moviePath.filename().string();
    shown.clear();
    // PlayAll never clears heard, so without this the sound of one movie would count for the next.
    heard = false;
    RvfSetSound(device);
    const auto frames = PlayAll(name);
    EXPECT_EQ(status, kRvfEnd) << name;
    EXPECT_GE(frames.size(), 45u) << name;
    EXPECT_LE(frames.size(), 110u) << name;
    EXPECT_TRUE(heard) << name << ": no sound reached the stream";
    // The balls move: some picture differs from the first by more than a ball.
    size_t most = 0;
    // The largest difference is taken, so a movie whose last picture resembles its first still
    // passes. With no frames the loop never runs and front() is not reached.
    for (const auto& frame : frames) most = std::max(most, Differing(frames.front(), frame));
    EXPECT_GT(most, 50u) << name;
    // Drops the four characters of the extension: vtlogo.rvf is written as movie_vtlogo.
    if (frames.size() > 20) Write("movie_" + name.substr(0, name.size() - 4), frames[20]);
    RvfShutdown();
  }
  AudioRelease(device);
}

TEST_F(GeneratedMovies, TheBreakMovieShowsTheRackStillThenBroken) {
  const auto frames = PlayAll("plbreaks.rvf");
  // Must stop the test on failure, because frames 3 and 20 are indexed below.
  ASSERT_GE(frames.size(), 45u);
  EXPECT_EQ(frames[0], frames[3]) << "the table is still before the stroke";
  EXPECT_GT(Differing(frames[3], frames[20]), 500u) << "the rack is spread after it";
  Write("movie_break_start", frames[0]);
  Write("movie_break_end", frames.back());
}
