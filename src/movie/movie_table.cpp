/*
 * Turns a movie id into the paths, volume and position flag that the movie driver needs, and holds
 * the order in which the two lists are played. MovieIdToFiles searches the rows from the top and
 * writes its answer into the shared MovieEntry, so each lookup replaces the one before. The lists
 * hold ids only; an id added to one of them needs a row as well, or opening it fails.
 */
#include "movie/movie_table.h"

#include <array>

#include "app/shell.h"
#include "physics/trace.h"

MovieTableEntry MovieEntry;

namespace {

// Both names are bare file names; MovieIdToFiles puts the folders in front.
struct Row {
  int32_t id;
  const char* movie;
  const char* position;  // null: none
};

// In hundredths of a decibel, so 11 dB below full volume.
constexpr int32_t kTrickVolume = -1100;

// Rows are found by id, so their order has no effect on playing, but an id must appear only once
// because the first match wins. The numbers have gaps: 40064, for example, has no row and is
// reported as not found. Two ids may share a file, as 40110 and 101 do with 1_45.rvf, and still
// differ in position and volume.
constexpr Row kRows[] = {
    {40052, "1_20.rvf", "Timed Bank.zdp"},
    {40053, "1_30.rvf", "Double Kiss Bank.zdp"},
    {40054, "1_33.rvf", "Impossible Cut.zdp"},
    {40055, "1_39.rvf", "Bank Without Scratching.zdp"},
    {40056, "1_40.rvf", "Quillans.zdp"},
    {40057, "1_41.rvf", "Thin Cut Bank.zdp"},
    {40058, "1_2.rvf", "3 Balls, 3 Rails.zdp"},
    {40059, "1_3.rvf", "3 Balls Cue In Front Of 2 Ball.zdp"},
    {40060, "1_4.rvf", "3 Balls In Sequence.zdp"},
    {40061, "1_38.rvf", "3 Balls, 3 Pockets.zdp"},
    {40062, "1_43.rvf", "Afterthought.zdp"},
    {40063, "1_44.rvf", "Cross Bank, Cut, Carom.zdp"},
    {40065, "1_46.rvf", "Halvick's Challenge.zdp"},
    {40066, "1_50.rvf", "Reverse Rail Draw.zdp"},
    {40067, "1_11.rvf", "4 Balls in 4 Pockets.zdp"},
    {40068, "1_16.rvf", "Scramble.zdp"},
    {40069, "1_18.rvf", "4 Ball Split.zdp"},
    {40070, "1_7.rvf", "4 Ball Force Follow.zdp"},
    {40071, "1_17.rvf", "Scramble With Add-On.zdp"},
    {40072, "1_12.rvf", "Butterfly.zdp"},
    {40074, "1_60.rvf", "Wrap Around.zdp"},
    {40075, "1_59.rvf", "Frying Pan.zdp"},
    {40076, "1_22.rvf", "15 Ball Combo.zdp"},
    {40077, "1_23.rvf", "Missile Silo.zdp"},
    {40079, "1_13.rvf", "Rail Draw For Position.zdp"},
    {40080, "1_14.rvf", "6 Rail Position.zdp"},
    {40082, "1_19.rvf", "Football.zdp"},
    {40083, "1_10.rvf", "Football Bank.zdp"},
    {40084, "1_21.rvf", "Shuttle.zdp"},
    {40085, "1_26.rvf", "Rosebud Corner Pocket 1.zdp"},
    {40086, "1_27.rvf", "Rosebud Corner Pocket 2.zdp"},
    {40087, "1_28.rvf", "Rosebud Side Pocket 1.zdp"},
    {40088, "1_29.rvf", "Rosebud Side Pocket 2.zdp"},
    {40089, "1_25.rvf", "Clearance.zdp"},
    {40091, "1_35.rvf", "Diagonal Hug.zdp"},
    {40092, "1_36.rvf", "Another Hug.zdp"},
    {40093, "1_49.rvf", "Circular Draw.zdp"},
    {40094, "1_48.rvf", "Resistance Draw.zdp"},
    {40096, "1_15.rvf", "Ultimate Escape.zdp"},
    {40097, "1_31.rvf", "Rail Hook.zdp"},
    {40098, "1_32.rvf", "Great Escape.zdp"},
    {40099, "1_42.rvf", "4 Rail Reverse.zdp"},
    {40101, "1_53.rvf", "Masse Around 1 Ball.zdp"},
    {40102, "1_51.rvf", "Force Follow Bank.zdp"},
    {40103, "1_55.rvf", "Masse Around 2 Balls.zdp"},
    {40104, "1_52.rvf", "Kestrune.zdp"},
    {40105, "1_57.rvf", "Canoga Park Curve.zdp"},
    {40106, "1_58.rvf", "Long Rail Masse.zdp"},
    {40108, "1_34.rvf", "Pocket Tip Kick.zdp"},
    {40109, "1_37.rvf", "Cross Table Challenge.zdp"},
    {40110, "1_45.rvf", "Kiss Across.zdp"},
    {40111, "1_5.rvf", "Paralyzed Intermediary.zdp"},
    {40112, "1_54.rvf", "Kiss Forward.zdp"},
    {40113, "1_8.rvf", "1 Around 8 Make 2.zdp"},
    {40114, "1_9.rvf", "Tick.zdp"},
    {40116, "1_47.rvf", "Reverse Rail Position.zdp"},
    {40117, "1_6.rvf", "Easy 4 Ball.zdp"},
    {40119, "2_1.rvf", nullptr},
    {40153, "vertlins.rvf", "vertical.zdp"},
    {40154, "horizs.rvf", "horizontal.zdp"},
    {40155, "speedshs.rvf", "speed.zdp"},
    {40156, "placex1s.rvf", "placement_1.zdp"},
    {40157, "placex2s.rvf", "placement_2.zdp"},
    {40158, "placex3s.rvf", "placement_3.zdp"},
    {40159, "placex4s.rvf", "placement_4.zdp"},
    {40160, "setup1s.rvf", "placement_5.zdp"},
    {40161, "setup2s.rvf", "placement_6.zdp"},
    {40162, "setup3s.rvf", "placement_7.zdp"},
    {40163, "setup4s.rvf", "placement_8.zdp"},
    {40164, "9break1s.rvf", "9ball_break.zdp"},
    {40165, "8balbrks.rvf", "8ball_break.zdp"},
    {40166, "plbreaks.rvf", "straight_break.zdp"},
    {40167, "safetys.rvf", "safety.zdp"},
    {40168, "kiksafes.rvf", "kick_safety_1.zdp"},
    {40169, "kick1s.rvf", "kick_safety_2.zdp"},
    {40170, "kick2s.rvf", "kick_safety_3.zdp"},
    {40171, "tworails.rvf", "two_rail_kick.zdp"},
    {40172, "jumpshs.rvf", "jumpshot.zdp"},
    {40173, "masses.rvf", "masse.zdp"},
    {40174, "kisshots.rvf", "kiss_shot.zdp"},
    {40175, "bllards.rvf", "billiard.zdp"},
    {40176, "9balstrs.rvf", nullptr},
    {40177, "9break3s.rvf", nullptr},
    {40178, "tablechs.rvf", nullptr},
    {40179, "sstrats.rvf", nullptr},
    {40180, "sbreak1s.rvf", "sbreak_run_1.zdp"},
    {40181, "sbreak2s.rvf", "sbreak_run_2.zdp"},
    {40182, "straits.rvf", nullptr},
    {101, "1_45.rvf", nullptr},
    {102, "vtlogo.rvf", nullptr},
};

// Next and Previous follow this order, which is not that of the ids: 40119 comes first, 40117
// stands between 40069 and 40070, and 40116 between 40080 and 40082. The size must match the
// number of ids, since a missing one would leave a 0 at the end, an id without a row.
constexpr std::array<int32_t, 58> kTrickList = {
    40119, 40052, 40053, 40054, 40055, 40056, 40057, 40058, 40059, 40060, 40061, 40062, 40063, 40065, 40066,
    40067, 40068, 40069, 40117, 40070, 40071, 40072, 40074, 40075, 40076, 40077, 40079, 40080, 40116, 40082,
    40083, 40084, 40085, 40086, 40087, 40088, 40089, 40091, 40092, 40093, 40094, 40096, 40097, 40098, 40099,
    40101, 40102, 40103, 40104, 40105, 40106, 40108, 40109, 40110, 40111, 40112, 40113, 40114};

// Here too the order departs from the ids in one place: 40182 is played between 40178 and 40179.
constexpr std::array<int32_t, 30> kTechniqueList = {
    40153, 40154, 40155, 40156, 40157, 40158, 40159, 40160, 40161, 40162, 40163, 40164, 40165, 40166, 40167,
    40168, 40169, 40170, 40171, 40172, 40173, 40174, 40175, 40176, 40177, 40178, 40182, 40179, 40180, 40181};

}  // namespace

// The span points into a constant array that lives as long as the program, so the driver can keep
// it in Movie.list.
std::span<const int32_t> MovieTrickList() { return kTrickList; }
std::span<const int32_t> MovieTechniqueList() { return kTechniqueList; }

int MovieIdToFiles(int32_t id) {
  MovieTableEntry& e = MovieEntry;
  // Appending an empty name leaves a separator at the end. Without it, replace_filename would
  // replace the folder "zd2d" itself instead of adding a file to it.
  e.moviePath = AppShell.videoCDRoot / "zd2d" / "";
  e.positionPath = AppInstallDir / "trick" / "";
  // The range takes in the trick movies and their intro, 40052 to 40119. The technique movies from
  // 40153 on, and 101 and 102, play at 0.
  e.volume = id >= 40052 && id <= kMovieTrickIntro ? kTrickVolume : 0;
  // Cleared on every lookup, so that a movie without a position does not inherit the flag of the
  // one before.
  e.hasPosition = 0;
  for (const Row& row : kRows) {
    if (row.id != id) continue;
    e.moviePath.replace_filename(row.movie);
    if (row.position) {
      e.positionPath.replace_filename(row.position);
      e.hasPosition = 1;
    }
    return 0;
  }
  DebugTrace(1, "Movie ID not found");
  // The driver's Open takes this as a reason to abort, before it tries any file.
  return -1;
}
