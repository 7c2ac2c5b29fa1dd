/*
 * Checks the file browser by scripting the user: DlgHostExpect queues a handler for the next
 * dialog with the given id, and DlgBrowseFile then runs until the script has picked a path or
 * cancelled. When a question or error dialog comes up in between, a further browser handler takes
 * over in the same window afterwards. The results are read from the request the fixture owns, over
 * a small folder built anew for each test.
 */
#include "dialog_fixture.h"

#include "ui/dlg_file_browser.h"

#include <fstream>
#include <unistd.h>

namespace {

constexpr int32_t kEntries = 9011, kName = 9012, kFilters = 9013;

class FileBrowserTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // The process id keeps two runs at the same time out of each other's folder. A folder left
    // behind under the same id is removed first, since the tests compare whole listings and one
    // stray file would fail them.
    folder = std::filesystem::temp_directory_path() / ("zandrel-browse-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "sub");
    // c.txt fits neither filter, and .hidden.zdg fits *.zdg but must still stay out of the
    // listing. The sub folder has to exist by now, because an ofstream does not create folders.
    for (const char* name : {"a.zdg", "b.zdp", "c.txt", ".hidden.zdg", "sub/d.zdg"}) std::ofstream(folder / name) << "x";
    request.filters = {{"Game, Trick Shot, Tournament Files (*.zdg; *.zdp; *.zdt)", "*.zdg;*.zdp;*.zdt"},
                       {"Game Files (*.zdg)", "*.zdg"}};
    request.folder = folder;
    workingFolder = std::filesystem::current_path();
  }
  void TearDown() override {
    EXPECT_EQ(std::filesystem::current_path(), workingFolder) << "the working folder never changes";
    std::filesystem::remove_all(folder);
    DialogTest::TearDown();
  }
  std::filesystem::path folder, workingFolder;
  DlgFileRequest request;
};

TEST_F(FileBrowserTest, PatternsMatch) {
  // The whole name must fit: backroom_8.scn ends in _8.scn, while backroom_16.scn ends in _16.scn
  // and fails. Patterns in a list are split at the semicolon with spaces ignored, and case counts.
  EXPECT_TRUE(DlgFileMatches("backroom_8.scn", "*_8.scn"));
  EXPECT_FALSE(DlgFileMatches("backroom_16.scn", "*_8.scn"));
  EXPECT_TRUE(DlgFileMatches("x.zdt", "*.zdg; *.zdp; *.zdt"));
  EXPECT_FALSE(DlgFileMatches("x.ZDG", "*.zdg"));
  EXPECT_TRUE(DlgFileMatches("a1", "a?"));
}

TEST_F(FileBrowserTest, OpeningListsTheFilterAndNeedsAFileThatExists) {
  DlgHostExpect(kDlgFileBrowser, [](DlgWindow* d) {
    EXPECT_EQ(d->caption, "Open");
    EXPECT_EQ(DlgItem(d, kEntries)->items, (std::vector<std::string>{"../", "sub/", "a.zdg", "b.zdp"}));
    // Row 1 is the *.zdg filter alone, so b.zdp drops out while the folders stay, as they are not
    // filtered.
    DlgInputListClick(d, kFilters, 1, false);
    EXPECT_EQ(DlgItem(d, kEntries)->items, (std::vector<std::string>{"../", "sub/", "a.zdg"}));
    DlgInputType(d, kName, "missing.zdg");
    DlgInputEnter(d);
  });
  DlgHostExpect(kDlgFileNotFound, [&](DlgWindow* d) {
    EXPECT_EQ(DlgGetText(d, kDlgTextField), (folder / "missing.zdg").string());
    DlgInputEnter(d);
  });
  DlgHostExpect(kDlgFileBrowser, [](DlgWindow* d) {
    EXPECT_FALSE(d->ended);
    // Row 0 is ../ and row 1 is sub/. Inside sub, row 1 is d.zdg, so the same click then picks a
    // file and ends the dialog.
    DlgInputListClick(d, kEntries, 1, true);  // into sub/
    EXPECT_EQ(DlgItem(d, kEntries)->items, (std::vector<std::string>{"../", "d.zdg"}));
    DlgInputListClick(d, kEntries, 1, true);
  });
  EXPECT_TRUE(DlgBrowseFile(request));
  EXPECT_EQ(request.chosen, folder / "sub" / "d.zdg");
}

TEST_F(FileBrowserTest, SavingAsksBeforeReplacingAFile) {
  request.save = true;
  DlgHostExpect(kDlgFileBrowser, [](DlgWindow* d) {
    EXPECT_EQ(d->caption, "Save As");
    // A plain click on row 2, after ../ and sub/, only puts the name in the edit; Enter is what
    // submits it.
    DlgInputListClick(d, kEntries, 2, false);
    EXPECT_EQ(DlgGetText(d, kName), "a.zdg");
    DlgInputEnter(d);
  });
  DlgHostExpect(kDlgFileReplace, [](DlgWindow* d) { DlgInputClick(d, IDCANCEL); });
  DlgHostExpect(kDlgFileBrowser, [](DlgWindow* d) {
    // The folder nowhere does not exist, so even a save is turned down with the not-found dialog.
    DlgInputType(d, kName, "nowhere/new.zdg");
    DlgInputEnter(d);
  });
  DlgHostExpect(kDlgFileNotFound, [](DlgWindow* d) { DlgInputEnter(d); });
  DlgHostExpect(kDlgFileBrowser, [](DlgWindow* d) {
    // The spaces around the name are dropped: the replace question comes up and the chosen path
    // ends in a.zdg.
    DlgInputType(d, kName, " a.zdg ");
    DlgInputEnter(d);
  });
  DlgHostExpect(kDlgFileReplace, [](DlgWindow* d) { DlgInputClick(d, IDOK); });
  EXPECT_TRUE(DlgBrowseFile(request));
  EXPECT_EQ(request.chosen, folder / "a.zdg");

  // A new name in an existing folder is accepted at once, with no replace question scripted.
  DlgHostInstall();
  DlgHostExpect(kDlgFileBrowser, [](DlgWindow* d) {
    DlgInputType(d, kName, "new.zdg");
    DlgInputEnter(d);
  });
  EXPECT_TRUE(DlgBrowseFile(request));
  EXPECT_EQ(request.chosen, folder / "new.zdg");
}

TEST_F(FileBrowserTest, CancelChoosesNothing) {
  DlgHostExpect(kDlgFileBrowser, [](DlgWindow* d) { DlgInputEscape(d); });
  EXPECT_FALSE(DlgBrowseFile(request));
  EXPECT_TRUE(request.chosen.empty());
}

}  // namespace
