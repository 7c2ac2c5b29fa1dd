/*
 * Compares the options the preferences dialog starts with to the ones it hands to the game thread.
 * Each test sets its starting options, scripts dialog 294, and unpacks the GM_PREFERENCES message
 * posted when the dialog closes. The controls of a tab sit on a page window of their own, so steps
 * must fetch d->page again after each change of tab.
 */
#include "dialog_fixture.h"

#include "app/messages.h"
#include "render/renderer_binding.h"
#include "ui/dlg_prefs.h"

#include <memory>

namespace {

constexpr int32_t kTab = 1200;

class PrefsDialogTest : public DialogTest {
 protected:
  // The detection flags are global and are changed by the hardware test, so they are cleared along
  // with the preferences.
  void SetUp() override {
    DialogTest::SetUp();
    PrefSetDefaults();
    DrvFlags = DrvFlagsRecord{};
  }
  // Runs the dialog with the given steps and returns the options handed to the game thread.
  PrefOptions Run(const PrefOptions& start, std::function<void(DlgWindow*)> steps) {
    PrefSetOptions(start);
    DlgHostExpect(294, std::move(steps));
    EXPECT_EQ(DlgRunModal(294, DlgGamePrefsProc, 0), 1);
    const auto posted = harness.Posted();
    EXPECT_EQ(posted.size(), 1u);
    // The l parameter is read as a pointer only for GM_PREFERENCES; after anything else the caller
    // gets default options.
    if (posted.empty() || posted[0].message != GM_PREFERENCES) return {};
    // The message hands over ownership of a heap object. In the game thread's place, this takes
    // it, copies the options out and frees it.
    std::unique_ptr<PrefOptions> options(reinterpret_cast<PrefOptions*>(posted[0].l));
    return *options;
  }
};

TEST_F(PrefsDialogTest, OpeningAndClosingChangesNothing) {
  PrefOptions start;
  start.musicVolume = 1;
  start.noTextures = 0;
  start.tableColor = 2;
  const PrefOptions out = Run(start, [](DlgWindow* d) {
    // Tab 0 is open from the start, so the loop visits the other four. Leaving a page writes its
    // controls back, which must not alter untouched options.
    for (int32_t tab = 1; tab < 5; ++tab) DlgInputTab(d, kTab, tab);
    DlgInputEscape(d);  // no Cancel: Esc does nothing
    EXPECT_FALSE(d->ended);
    DlgInputEnter(d);
  });
  EXPECT_EQ(out, start);
}

TEST_F(PrefsDialogTest, EveryPageWritesItsControlsBack) {
  PrefOptions start;
  start.adversaryView = 0;
  start.autoDistance = 0;
  const PrefOptions out = Run(start, [](DlgWindow* d) {
    DlgWindow* page = d->page.get();
    DlgInputClick(page, 1000);  // background on
    DlgInputClick(page, 1205);  // cyan
    DlgInputTab(d, kTab, 1);
    page = d->page.get();
    DlgInputClick(page, 1006);  // effects off
    DlgInputClick(page, 1007);  // music on
    DlgInputTab(d, kTab, 2);
    page = d->page.get();
    EXPECT_TRUE(DlgIsChecked(page, 1088));
    DlgInputClick(page, 1090);
    DlgInputTab(d, kTab, 3);
    page = d->page.get();
    EXPECT_EQ(DlgTrackGetPos(page, 1008), 4);
    DlgInputSlide(page, 1008, 99);  // the range holds it at 10
    DlgInputTab(d, kTab, 4);
    page = d->page.get();
    EXPECT_TRUE(DlgIsChecked(page, 1005)) << "restore distance is auto distance 0";
    DlgInputClick(page, 1005);
    DlgInputClick(page, 1004);
    // This page is never left by a tab change, so its two changes reach the result only if closing
    // the dialog writes the open page back too.
    DlgInputEnter(d);  // with the Auto Aim page still open
  });
  // Starting from the original options means that a page writing to a field it does not own also
  // fails the comparison.
  PrefOptions expected = start;
  expected.background = 1;
  expected.tableColor = 3;
  expected.effectsVolume = 0;
  expected.musicVolume = 1;
  expected.adversaryView = 2;
  expected.mouseSensitivity = 10;
  expected.autoDistance = 1;
  expected.autoLineup = 0;
  EXPECT_EQ(out, expected);
}

TEST_F(PrefsDialogTest, OptimisationNeedsTheWarningToBeAccepted) {
  for (const auto& [answer, on] : {std::pair{IDCANCEL, 0}, {IDOK, 1}}) {
    DlgHostInstall();
    DlgHostExpect(324, [answer = answer](DlgWindow* d) { DlgInputClick(d, answer); });
    // The loop's names are structured bindings, which a C++17 lambda cannot capture by plain name,
    // so they are copied under the same names.
    const PrefOptions out = Run(PrefOptions{}, [on = on](DlgWindow* d) {
      // The click opens warning 324 and returns after its answer, so the box can be checked at
      // once: Cancel leaves it clear, OK sets it.
      DlgInputClick(d->page.get(), 1121);
      EXPECT_EQ(DlgIsChecked(d->page.get(), 1121), on == 1);
      DlgInputEnter(d);
    });
    EXPECT_EQ(out.pentiumOptimization, on);
  }
}

TEST_F(PrefsDialogTest, AColourOutOfRangeChecksNoButtonAndStaysAsItIs) {
  PrefOptions start;
  // The four buttons stand for colours 0 to 3. With 7 none is checked, and writing back must then
  // leave the value alone.
  start.tableColor = 7;
  const PrefOptions out = Run(start, [](DlgWindow* d) {
    for (int32_t id : {1202, 1203, 1204, 1205}) EXPECT_FALSE(DlgIsChecked(d->page.get(), id));
    DlgInputEnter(d);
  });
  EXPECT_EQ(out.tableColor, 7);
}

TEST_F(PrefsDialogTest, TheHardwareBoxSaysWhatWasDetected) {
  struct Case {
    uint8_t detected, compatible;
    const char* label;
    bool enabled;
  };
  // The box is enabled only when a device is both detected and compatible; each of the three
  // states has its own label.
  for (const Case& c : {Case{0, 0, "&Use 3D Hardware (None Detected)", false},
                        Case{1, 1, "&Use 3D Hardware (Compatible Device Detected)", true},
                        Case{1, 0, "&Use 3D Hardware (Device is Incompatible)", false}}) {
    DlgHostInstall();
    DrvFlags.hwDetected = c.detected;
    DrvFlags.hwCompatible = c.compatible;
    Run(PrefOptions{}, [&](DlgWindow* d) {
      EXPECT_EQ(DlgGetText(d->page.get(), 1216), c.label);
      EXPECT_EQ(DlgIsEnabled(d->page.get(), 1216), c.enabled);
      DlgInputEnter(d);
    });
  }
}

}  // namespace
