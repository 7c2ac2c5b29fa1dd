/*
 * Checks how movie ids are turned into files. MovieIdToFiles fills the global MovieEntry from the
 * video root and the install folder, so both are set before the paths are compared; the list test
 * then looks up each id of the trick and technique lists.
 */
#include "movie/movie_table.h"

#include <gtest/gtest.h>

#include <set>

#include "app/shell.h"
#include "support/trace_capture.h"

TEST(MovieTable, EntriesSpotChecks) {
  AppShell.videoCDRoot = "/media/cd";
  AppInstallDir = "/opt/zandrel2";
  const struct {
    int32_t id;
    const char* movie;
    const char* position;
    int32_t volume;
  } cases[] = {
      {40052, "/media/cd/zd2d/1_20.rvf", "/opt/zandrel2/trick/Timed Bank.zdp", -1100},
      {40065, "/media/cd/zd2d/1_46.rvf", "/opt/zandrel2/trick/Halvick's Challenge.zdp", -1100},
      {40119, "/media/cd/zd2d/2_1.rvf", nullptr, -1100},
      {40166, "/media/cd/zd2d/plbreaks.rvf", "/opt/zandrel2/trick/straight_break.zdp", 0},
      {40182, "/media/cd/zd2d/straits.rvf", nullptr, 0},
      {102, "/media/cd/zd2d/vtlogo.rvf", nullptr, 0},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(MovieIdToFiles(c.id), 0) << c.id;
    EXPECT_EQ(MovieEntry.moviePath, c.movie);
    // A null position in the table above stands for a movie without one, and then positionPath is
    // not checked.
    EXPECT_EQ(MovieEntry.hasPosition, c.position ? 1u : 0u) << c.id;
    if (c.position) {
      EXPECT_EQ(MovieEntry.positionPath, c.position);
    }
    EXPECT_EQ(MovieEntry.volume, c.volume) << c.id;
  }
  // Created after the successful lookups, so the captured message comes from the failing ones.
  TraceCapture trace;
  EXPECT_EQ(MovieIdToFiles(40064), -1);  // a gap in the trick ids
  EXPECT_EQ(MovieIdToFiles(40013), -1);
  EXPECT_TRUE(trace.Contains("Movie ID not found"));
  // A failed lookup leaves the folder without a file name.
  EXPECT_EQ(MovieEntry.moviePath, "/media/cd/zd2d/");
}

TEST(MovieTable, ListsPlayEveryEntryOnce) {
  const std::set<int32_t> tricks(MovieTrickList().begin(), MovieTrickList().end());
  EXPECT_EQ(MovieTrickList().size(), 58u);
  // The set drops duplicates, so an equal size proves that no trick is listed twice.
  EXPECT_EQ(tricks.size(), 58u);
  EXPECT_EQ(MovieTrickList().front(), 40119);
  EXPECT_EQ(MovieTechniqueList().size(), 30u);
  EXPECT_EQ(MovieTechniqueList()[26], 40182);
  for (int32_t id : MovieTrickList()) EXPECT_EQ(MovieIdToFiles(id), 0) << id;
  for (int32_t id : MovieTechniqueList()) EXPECT_EQ(MovieIdToFiles(id), 0) << id;
}
