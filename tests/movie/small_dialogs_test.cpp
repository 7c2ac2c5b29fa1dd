#include "ui/dlg_small.h"

#include "../dialogs/dialog_fixture.h"
#include "app/messages.h"
#include "physics/balls.h"

TEST_F(DialogTest, AboutShowsTheVersionRecordOrSaysItIsUnknown) {
  DlgHostExpect(103, [](DlgWindow* d) {
    EXPECT_EQ(DlgGetText(d, 1038), "Zandrel 2");
    EXPECT_EQ(DlgGetText(d, 1040), "Version: 2.0");
    DlgInputEnter(d);
  });
  EXPECT_EQ(DlgRunModal(103, DlgAboutProc, 0), 1);

  const auto kept = DlgSmall.version;
  DlgSmall.version.reset();
  DlgHostExpect(103, [](DlgWindow* d) {
    EXPECT_EQ(DlgGetText(d, 1038), "Zandrel 2");
    for (int32_t id : {1040, 1042, 1041}) EXPECT_EQ(DlgGetText(d, id), "Unknown version");
    DlgInputEscape(d);
  });
  EXPECT_EQ(DlgRunModal(103, DlgAboutProc, 0), 1);
  DlgSmall.version = kept;
}

TEST_F(DialogTest, CdAudioShowsTheStoppedStateBeforeAndAfterEveryButton) {
  const auto stopped = [](DlgWindow* d) {
    for (int32_t id : {1039, 1042}) EXPECT_TRUE(DlgIsEnabled(d, id)) << id;
    for (int32_t id : {1040, 1043, 1041, 1044}) EXPECT_FALSE(DlgIsEnabled(d, id)) << id;
  };
  DlgHostExpect(163, [&](DlgWindow* d) {
    stopped(d);
    DlgInputClick(d, 1039);
    stopped(d);
    DlgInputEscape(d);
  });
  EXPECT_EQ(DlgRunModal(163, DlgCDAudioProc, 0), 0);
}

TEST_F(DialogTest, SpotPocketBallsMapsEachBallToItsBoxAndPostsTheSetOnOk) {
  const auto kept = TableBalls;
  for (size_t n = 1; n < 16; ++n) TableBalls[n].state = n % 3 == 0 ? kBallOffTable : 0;
  DlgHostExpect(131, [](DlgWindow* d) {
    EXPECT_EQ(DlgGetText(d, 1049), "Eleven Ball");
    EXPECT_EQ(DlgGetText(d, 1045), "Fifteen Ball");
    EXPECT_EQ(DlgGetText(d, 1046), "Twelve Ball");
    for (size_t n = 1; n < 16; ++n) EXPECT_EQ(DlgIsChecked(d, kDlgBallBoxes[n]), n % 3 != 0) << n;
    DlgInputClick(d, kDlgBallBoxes[12]);  // back on the table
    DlgInputClick(d, kDlgBallBoxes[11]);  // off it
    DlgInputClick(d, IDOK);
  });
  EXPECT_EQ(DlgRunModal(131, DlgSpotPocketBallsProc, 0), 1);
  const std::vector<QueueMessage> posted = harness.Posted();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].message, GM_EDIT_BALLS);
  const auto* set = reinterpret_cast<const uint8_t*>(posted[0].l);
  for (size_t n = 1; n < 16; ++n) EXPECT_EQ(set[n], n == 12 || (n % 3 != 0 && n != 11) ? 1 : 0) << n;

  DlgHostExpect(131, [](DlgWindow* d) { DlgInputEscape(d); });
  EXPECT_EQ(DlgRunModal(131, DlgSpotPocketBallsProc, 0), 0);
  EXPECT_TRUE(harness.Posted().empty());
  TableBalls = kept;
}
