// The movie table: which movie file and which trick position belong to each movie id (the Videos menu's command
// ids), and the two play lists. Game thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

struct MovieTableEntry {
  std::filesystem::path moviePath;     // CD root / "zd2d" / movie file
  std::filesystem::path positionPath;  // install folder / "trick" / position file
  int32_t volume = 0;                  // hundredths of a decibel
  uint32_t hasPosition = 0;
};
extern MovieTableEntry MovieEntry;

inline constexpr int32_t kMovieTrickIntro = 40119;
inline constexpr int32_t kMovieReturnToVideo = 40118;
inline constexpr int32_t kMovieReturnToGame = 40133;

// In order of play.
std::span<const int32_t> MovieTrickList();
std::span<const int32_t> MovieTechniqueList();

// Fills MovieEntry for id: 0, or -1 with a trace for an id without an entry (the paths then end at the folders).
int MovieIdToFiles(int32_t id);
