/*
 * Feeds HelpParse documents built in memory and HelpReadFile real paths, and compares titles,
 * joined text and error messages. A good document leaves the error empty; a bad one gives a
 * message and no topics. The last test reads the installed help, so it fails when that text and
 * the lists here part ways.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/help.h"
#include "support/temp_dir.h"

namespace {
using namespace std::string_literals;

TEST(HelpParse, TopicsWithParagraphsAndListLines) {
  const HelpDocument doc = HelpParse(
      "Zandrel 2 Help\r\n"
      "\n"
      "@ Quick Reference\n"
      "Aim with the\tmouse,\n"
      "  then shoot.\n"
      "\n\n"
      "Keys:\n"
      "- S: stroke\n"
      "- E: English\n"
      "@ Empty\n"
      "@ Last\n"
      "End.");
  ASSERT_EQ(doc.error, "");
  ASSERT_EQ(doc.topics.size(), 3u);
  EXPECT_EQ(doc.topics[0].title, "Quick Reference");
  // Lines of a paragraph are joined by one space, which also replaces tabs and indents. Several
  // blank lines make one paragraph break, and a line starting with a dash stays on its own.
  EXPECT_EQ(doc.topics[0].text, "Aim with the mouse, then shoot.\n\nKeys:\n- S: stroke\n- E: English");
  EXPECT_EQ(doc.topics[1].text, "");
  EXPECT_EQ(doc.topics[2].text, "End.");
}

TEST(HelpParse, DamagedDocumentsSayWhatAndWhere) {
  // The s suffix on the NUL case keeps the bytes after the zero, which a plain literal would lose
  // on conversion to std::string. The last case is over the limit because its first two lines add
  // to kHelpMaxBytes.
  const struct {
    std::string text, error;
  } cases[] = {
      {"", "line 1: not a Zandrel 2 help file"},
      {"Some other file\n@ A\ntext\n", "line 1: not a Zandrel 2 help file"},
      {"Zandrel 2 Help\n", "the file holds no topics"},
      {"Zandrel 2 Help\nstray text\n@ A\n", "line 2: text before the first topic"},
      {"Zandrel 2 Help\n@ A\ntext\n@  \n", "line 4: a topic without a title"},
      {"Zandrel 2 Help\n@\n", "line 2: a topic without a title"},
      {"Zandrel 2 Help\n@ " + std::string(65, 'T') + "\n", "line 2: a topic title longer than 64 characters"},
      {"Zandrel 2 Help\n@ A\nnul \0 inside\n"s, "line 3: a character the help window cannot show"},
      {"Zandrel 2 Help\n@ A\nbad \xC3\xA9 byte\n", "line 3: a character the help window cannot show"},
      {"Zandrel 2 Help\n@ A\n" + std::string(kHelpMaxBytes, 'x'), "the file is larger than 1 MiB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    const HelpDocument doc = HelpParse(c.text);
    EXPECT_EQ(doc.error, c.error);
    EXPECT_TRUE(doc.topics.empty());
  }
}

TEST(HelpReadFile, MissingFolderAndOverLongFilesAreRefusedWithTheirPath) {
  TempDir dir;
  const auto missing = HelpReadFile(dir.path / "none.txt");
  EXPECT_NE(missing.error.find("cannot open " + (dir.path / "none.txt").string()), std::string::npos) << missing.error;
  EXPECT_NE(HelpReadFile(dir.path).error.find("is a folder"), std::string::npos);
  {
    // The block closes the stream, so all bytes are written before HelpReadFile runs.
    std::ofstream big(dir.path / "big.txt", std::ios::binary);
    big << "Zandrel 2 Help\n@ A\n" << std::string(kHelpMaxBytes + 10, 'x');
  }
  EXPECT_EQ(HelpReadFile(dir.path / "big.txt").error, (dir.path / "big.txt").string() + ": the file is larger than 1 MiB");
}

TEST(HelpReadFile, TheInstalledHelpHasTheTopicsAndTheGamesKeys) {
  const HelpDocument doc = HelpReadFile(std::filesystem::path(ZANDREL_DATA_DIR) / kHelpFileName);
  ASSERT_EQ(doc.error, "");
  std::vector<std::string> titles;
  for (const HelpTopic& t : doc.topics) titles.push_back(t.title);
  EXPECT_EQ(titles, (std::vector<std::string>{"Quick Reference", "How to Play", "Aiming and Shooting", "Keys",
                                               "Game Types", "Menus", "Files and Settings"}));
  const std::string& keys = doc.topics[3].text;
  // The newline in each pattern rules out extra text after the key. A topic's text ends without
  // one, so none of these can be its last line.
  for (const char* line : {"- Stroke Stick: S\n", "- Undo: U\n", "- Move Hand: H\n", "- Screen Shot: Print Screen\n"})
    EXPECT_NE(keys.find(line), std::string::npos) << line;
}

}  // namespace
