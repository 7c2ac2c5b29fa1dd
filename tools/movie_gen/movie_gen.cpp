// Writes every movie the movie table names: a shot played by the game's physics, filmed with the game's software
// renderer in the generated room, with the game's own impact sounds on the movie's sound stream where the physics
// asked for them. Usage: movie_gen <scene folder> <movie folder>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "film.h"
#include "movie/movie_table.h"
#include "movie_encode.h"
#include "shots.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: movie_gen <scene folder> <movie folder>\n");
    return 2;
  }
  const std::filesystem::path folder = argv[2];
  std::filesystem::create_directories(folder);
  if (!FilmSetUp(argv[1], 320, 240)) {
    std::fprintf(stderr, "movie_gen: cannot set up the display or read the scene in %s\n", argv[1]);
    return 1;
  }
  const std::vector<std::vector<double>> slots = MovieSoundSlots();
  std::vector<int32_t> ids(MovieTrickList().begin(), MovieTrickList().end());
  ids.insert(ids.end(), MovieTechniqueList().begin(), MovieTechniqueList().end());
  ids.insert(ids.end(), {101, 102});
  for (int32_t id : ids) {
    if (MovieIdToFiles(id) != 0) return 1;
    const std::string name = MovieEntry.moviePath.filename().string();
    const RvfWriter::Bytes bytes = MovieFilm(MovieShotFor(name), slots);
    std::ofstream out(folder / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::fprintf(stderr, "movie_gen: cannot write %s\n", (folder / name).c_str());
      return 1;
    }
  }
  FilmTearDown();
  return 0;
}
