/*
 * Runs the font chooser under scripted input and reads the choice back, first through
 * DlgChooseFont with an explicit request and then through DlgPickFont, which works on a GdiLogFont
 * and converts between its pixel height and the points listed. Accepting writes the new choice to
 * the caller's structure; cancelling leaves it alone.
 */
#include "dialog_fixture.h"

#include "ui/dlg_font_chooser.h"

namespace {

constexpr int32_t kFaces = 9020, kSizes = 9021, kBold = 9022, kItalic = 9023;

using FontChooserTest = DialogTest;

TEST_F(FontChooserTest, OpensOnTheCurrentFontAndKeepsTheSizeLimits) {
  // Sizes run from 8 to 24 and the current one is 13, which the list lacks, so the selection falls
  // to 12.
  DlgFontRequest request{{"DejaVu Sans", "DejaVu Serif", "100% ##mono"}, 8, 24, {"DejaVu Serif", 13, 700, 0}};
  DlgHostExpect(kDlgFontChooser, [](DlgWindow* d) {
    EXPECT_EQ(DlgListGetSel(d, kFaces), 1);
    EXPECT_EQ(DlgItem(d, kSizes)->items.front(), "8");
    EXPECT_EQ(DlgItem(d, kSizes)->items.back(), "24");
    EXPECT_EQ(DlgListGetText(d, kSizes, DlgListGetSel(d, kSizes)), "12") << "the nearest size below";
    EXPECT_TRUE(DlgIsChecked(d, kBold));
    DlgInputListClick(d, kFaces, 2, false);
    DlgInputListClick(d, kSizes, 0, false);
    // Weight 700 opened with bold checked, so this click clears it and the weight comes back as
    // 400.
    DlgInputClick(d, kBold);
    DlgInputClick(d, kItalic);
    DlgInputEnter(d);
  });
  ASSERT_TRUE(DlgChooseFont(request));
  EXPECT_EQ(request.choice.face, "100% ##mono");
  EXPECT_EQ(request.choice.points, 8);
  EXPECT_EQ(request.choice.weight, 400u);
  EXPECT_EQ(request.choice.italic, 1u);
}

TEST_F(FontChooserTest, CancelAndAnUnknownFaceLeaveTheChoice) {
  DlgFontRequest request{{"DejaVu Sans"}, 4, 64, {"Gone Face", 8, 400, 0}};
  DlgHostExpect(kDlgFontChooser, [](DlgWindow* d) {
    // A face that is not among those offered selects no row, which keeps OK disabled until one is
    // picked.
    EXPECT_EQ(DlgListGetSel(d, kFaces), -1);
    EXPECT_FALSE(DlgIsEnabled(d, IDOK)) << "no face chosen yet";
    DlgInputEscape(d);
  });
  EXPECT_FALSE(DlgChooseFont(request));
  EXPECT_EQ(request.choice.face, "Gone Face");
}


TEST_F(FontChooserTest, TheInterfaceFontPickerOffersTheInstalledFamiliesInPoints) {
  GdiLogFont font;
  font.faceName = "DejaVu Sans";
  // A negative height is the character height in pixels. At 4/3 pixels to the point, 8 points is
  // 10.67, rounded to 11, and the 12 picked below gives 16.
  font.height = -11;  // 8 points
  font.weight = 700;
  DlgHostExpect(kDlgFontChooser, [](DlgWindow* d) {
    EXPECT_EQ(DlgListGetText(d, kFaces, DlgListGetSel(d, kFaces)), "DejaVu Sans");
    EXPECT_EQ(DlgListGetText(d, kSizes, DlgListGetSel(d, kSizes)), "8");
    DlgInputListClick(d, kSizes, DlgListFindExact(d, kSizes, "12"), false);
    DlgInputEnter(d);
  });
  ASSERT_TRUE(DlgPickFont(font, 4, 64));
  EXPECT_EQ(font.height, -16);
  EXPECT_EQ(font.faceName, "DejaVu Sans");
  EXPECT_EQ(font.weight, 700u);
}

}  // namespace
