/*
 * Runs the preference store against a real file in a temporary folder. Keys and values are changed
 * in memory; creating or deleting a key saves at once, while set values wait for a flush. Setting
 * the path again drops the memory, which is how the tests tell what reached the disk from what did
 * not. The rest covers damaged files, failed saves and the default path, which is worked out from
 * environment variables.
 */
#include "platform/pref_store.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

const char* const kKey = "Software\\Morvane\\Zandrel 2 Preview\\Current Version";

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const std::filesystem::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

class PrefStoreTest : public ::testing::Test {
 protected:
  // Setting the path reads nothing yet, so a test can still write its own file before the first
  // operation.
  void SetUp() override { PrefStoreSetPath(file); }
  // The store outlives each test, so it lets go of the path before the fixture's members are
  // destroyed.
  void TearDown() override { PrefStoreSetPath({}); }

  // Forgets memory, so the next operation reads what is on disk, as a fresh start would.
  void Reload() { PrefStoreSetPath(file); }

  PrefKey Create() {
    PrefKey key;
    EXPECT_EQ(PrefKeyCreate(kKey, &key), PrefStatus::Ok);
    return key;
  }

  // Reads a value into a roomy buffer and returns just the bytes reported as used. A value over
  // 512 bytes would fail here as too small a buffer.
  std::vector<uint8_t> Query(const PrefKey& key, const char* name, PrefType expected) {
    std::array<uint8_t, 512> buffer{};
    PrefType type{};
    size_t size = 0;
    EXPECT_EQ(PrefQuery(key, name, &type, buffer, &size), PrefStatus::Ok) << name;
    EXPECT_EQ(type, expected) << name;
    return {buffer.begin(), buffer.begin() + static_cast<long>(size)};
  }

  // Must stay above the file path, whose initialiser uses it: members are initialised in the order
  // they are declared.
  TempDir dir;
  std::filesystem::path file = dir.path / "zandrel2" / "preferences";
};

// Builds the bytes a query should return. Strings come back with a terminating zero, which the
// flag adds; binary values have none.
std::vector<uint8_t> Bytes(std::string_view text, bool zero) {
  std::vector<uint8_t> out(text.begin(), text.end());
  if (zero) out.push_back(0);
  return out;
}

TEST_F(PrefStoreTest, EveryTypeSurvivesASaveAndAFreshRead) {
  PrefKey key = Create();
  // Holds a zero, a line feed, a quote and a backslash, bytes that would upset a text file if
  // written raw.
  const std::vector<uint8_t> binary = {0x38, 0x00, 0xff, 0x0a, 0x22, 0x5c};
  ASSERT_EQ(PrefSetDword(key, "Full Screen X", 0xFFFFFFFFu), PrefStatus::Ok);
  ASSERT_EQ(PrefSetDword(key, "Table Cushion Cut", 0), PrefStatus::Ok);
  ASSERT_EQ(PrefSetString(key, "Window Rect", "-10 20 650 500"), PrefStatus::Ok);
  // Quotes, a backslash, a line break, a tab, control bytes and a two-byte UTF-8 letter must all
  // fit on one line of the file and come back unchanged.
  ASSERT_EQ(PrefSetString(key, "Scene File (8-bit)", "/data/a \"b\"\\c\n\td\x01\x7f\xc3\xa9"), PrefStatus::Ok);
  ASSERT_EQ(PrefSetString(key, "Player Name", ""), PrefStatus::Ok);
  ASSERT_EQ(PrefSetBinary(key, "Pentium Pro/II Optimization", binary), PrefStatus::Ok);
  ASSERT_EQ(PrefSetBinary(key, "Empty", {}), PrefStatus::Ok);
  ASSERT_EQ(PrefSetDword(key, "odd \"name\" \\ =", 7), PrefStatus::Ok);
  ASSERT_EQ(PrefFlush(), PrefStatus::Ok);

  Reload();
  ASSERT_EQ(PrefKeyOpen(kKey, &key), PrefStatus::Ok);
  // A dword is returned as four bytes, lowest first, so the 7 further down reads as 7, 0, 0, 0.
  EXPECT_EQ(Query(key, "Full Screen X", PrefType::Dword), (std::vector<uint8_t>{0xff, 0xff, 0xff, 0xff}));
  EXPECT_EQ(Query(key, "Table Cushion Cut", PrefType::Dword), (std::vector<uint8_t>{0, 0, 0, 0}));
  EXPECT_EQ(Query(key, "Window Rect", PrefType::String), Bytes("-10 20 650 500", true));
  EXPECT_EQ(Query(key, "Scene File (8-bit)", PrefType::String),
            Bytes("/data/a \"b\"\\c\n\td\x01\x7f\xc3\xa9", true));
  EXPECT_EQ(Query(key, "Player Name", PrefType::String), Bytes("", true));
  EXPECT_EQ(Query(key, "Pentium Pro/II Optimization", PrefType::Binary), binary);
  EXPECT_EQ(Query(key, "Empty", PrefType::Binary), std::vector<uint8_t>{});
  EXPECT_EQ(Query(key, "odd \"name\" \\ =", PrefType::Dword), (std::vector<uint8_t>{7, 0, 0, 0}));
  // The file is meant to be read by a person: one value per line, text left as text.
  EXPECT_NE(ReadFile(file).find("\"Window Rect\" = string:\"-10 20 650 500\""), std::string::npos);
}

TEST_F(PrefStoreTest, OpenNeverCreatesAndCreateKeepsWhatIsThere) {
  PrefKey key;
  EXPECT_EQ(PrefKeyOpen(kKey, &key), PrefStatus::KeyMissing);
  EXPECT_FALSE(std::filesystem::exists(file));
  key = Create();
  ASSERT_EQ(PrefSetDword(key, "Installed", 1), PrefStatus::Ok);
  // Both handles reach the same key in memory, so the second sees a value that has not been
  // flushed.
  PrefKey again;
  ASSERT_EQ(PrefKeyCreate(kKey, &again), PrefStatus::Ok);
  EXPECT_EQ(Query(again, "Installed", PrefType::Dword), (std::vector<uint8_t>{1, 0, 0, 0}));
  // The create alone reached the disk; the value waits for a flush.
  Reload();
  ASSERT_EQ(PrefKeyOpen(kKey, &key), PrefStatus::Ok);
  PrefType type{};
  size_t size = 0;
  std::array<uint8_t, 4> buffer{};
  EXPECT_EQ(PrefQuery(key, "Installed", &type, buffer, &size), PrefStatus::NotFound);
}

TEST_F(PrefStoreTest, QueryReportsMissingValuesAndShortBuffers) {
  PrefKey key = Create();
  ASSERT_EQ(PrefSetString(key, "Font Name", "DejaVu Sans"), PrefStatus::Ok);
  // The text has 11 letters and its zero makes 12, so these two buffers sit on either side of the
  // limit. The short one must still learn the size and type, enough to try again.
  std::array<uint8_t, 12> exact{};
  std::array<uint8_t, 11> shortBy1{};
  PrefType type{};
  size_t size = 0;
  EXPECT_EQ(PrefQuery(key, "Font Size", &type, exact, &size), PrefStatus::NotFound);
  EXPECT_EQ(PrefQuery(key, "Font Name", &type, shortBy1, &size), PrefStatus::BufferTooSmall);
  EXPECT_EQ(size, 12u);  // the text and its terminating zero
  EXPECT_EQ(type, PrefType::String);
  EXPECT_EQ(shortBy1, (std::array<uint8_t, 11>{}));  // nothing copied
  EXPECT_EQ(PrefQuery(key, "Font Name", &type, exact, &size), PrefStatus::Ok);
  EXPECT_EQ(exact[11], 0);
}

TEST_F(PrefStoreTest, SetReplacesTypeAndDeleteRemoves) {
  PrefKey key = Create();
  ASSERT_EQ(PrefSetDword(key, "Keymap", 5), PrefStatus::Ok);
  const std::array<uint8_t, 2> two = {56, 0};
  // A name holds one value whatever its type: the binary replaces the dword, so a single delete
  // leaves nothing behind.
  ASSERT_EQ(PrefSetBinary(key, "Keymap", two), PrefStatus::Ok);
  EXPECT_EQ(Query(key, "Keymap", PrefType::Binary), (std::vector<uint8_t>{56, 0}));
  EXPECT_EQ(PrefDeleteValue(key, "Keymap"), PrefStatus::Ok);
  EXPECT_EQ(PrefDeleteValue(key, "Keymap"), PrefStatus::NotFound);

  ASSERT_EQ(PrefKeyDelete(kKey), PrefStatus::Ok);
  // The old handle outlives its key, and setting through it reports the loss instead of bringing
  // the key back.
  EXPECT_EQ(PrefSetDword(key, "Installed", 1), PrefStatus::KeyMissing);
  // No flush came before this, so the key can only be gone if the delete itself was saved.
  Reload();
  EXPECT_EQ(PrefKeyOpen(kKey, &key), PrefStatus::KeyMissing);
  EXPECT_EQ(PrefKeyDelete(kKey), PrefStatus::KeyMissing);
}

TEST_F(PrefStoreTest, RefusesNamesTheFileCannotHold) {
  PrefKey key;
  EXPECT_EQ(PrefKeyCreate("", &key), PrefStatus::BadName);
  // A key is written as a line in square brackets, which a closing bracket or a line break would
  // cut short.
  EXPECT_EQ(PrefKeyCreate("a]b", &key), PrefStatus::BadName);
  EXPECT_EQ(PrefKeyCreate("a\nb", &key), PrefStatus::BadName);
  key = Create();
  // The explicit length keeps the zero inside the view; built from the literal alone, it would end
  // at "a".
  EXPECT_EQ(PrefSetDword(key, std::string_view("a\0b", 3), 1), PrefStatus::BadName);
  EXPECT_EQ(PrefSetString(key, "Font Name", std::string_view("a\0b", 3)), PrefStatus::BadName);
}

// One unreadable line of a preference file, with the label that becomes part of the test's name.
struct DamagedCase {
  const char* label;
  const char* line;
};

class PrefStoreDamage : public PrefStoreTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(PrefStoreDamage, ABadLineReadsAsAMissingValueAndIsKeptAside) {
  // The bad line sits between two good ones, so reading has to carry on after it and not stop
  // there.
  const std::string original = std::string("[") + kKey + "]\n\"Good\" = dword:3\n" + GetParam().line +
                               "\n\"Also Good\" = string:\"x\"\n";
  std::filesystem::create_directories(file.parent_path());
  WriteFile(file, original);
  PrefKey key;
  ASSERT_EQ(PrefKeyOpen(kKey, &key), PrefStatus::Ok);
  EXPECT_EQ(Query(key, "Good", PrefType::Dword), (std::vector<uint8_t>{3, 0, 0, 0}));
  EXPECT_EQ(Query(key, "Also Good", PrefType::String), Bytes("x", true));
  PrefType type{};
  size_t size = 0;
  std::array<uint8_t, 16> buffer{};
  EXPECT_EQ(PrefQuery(key, "Bad", &type, buffer, &size), PrefStatus::NotFound);

  // Changing a value makes the flush rewrite the file. The bad line would be lost then, so the
  // whole original must turn up beside it.
  ASSERT_EQ(PrefSetDword(key, "Good", 4), PrefStatus::Ok);
  ASSERT_EQ(PrefFlush(), PrefStatus::Ok);
  auto aside = file;
  aside += ".damaged";
  EXPECT_EQ(ReadFile(aside), original);
}

// The dword 4294967296 is one more than 32 bits hold, and "abc" is an odd number of hex digits, so
// its last byte is incomplete.
INSTANTIATE_TEST_SUITE_P(
    Lines, PrefStoreDamage,
    ::testing::Values(DamagedCase{"NoType", "\"Bad\" = 3"}, DamagedCase{"DwordTooBig", "\"Bad\" = dword:4294967296"},
                      DamagedCase{"DwordNotANumber", "\"Bad\" = dword:-1"},
                      DamagedCase{"OddHex", "\"Bad\" = binary:abc"}, DamagedCase{"NotHex", "\"Bad\" = binary:zz"},
                      DamagedCase{"Unterminated", "\"Bad\" = string:\"abc"},
                      DamagedCase{"TrailingText", "\"Bad\" = string:\"abc\" x"},
                      DamagedCase{"ZeroByte", "\"Bad\" = string:\"a\\x00\""},
                      DamagedCase{"BadEscape", "\"Bad\" = string:\"a\\q\""},
                      DamagedCase{"Garbage", "\x89PNG\x1a\xff\xfe"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(PrefStoreTest, AForeignFileReadsAsEmpty) {
  std::filesystem::create_directories(file.parent_path());
  WriteFile(file, "\"Installed\" = dword:1\n");  // a value outside any key
  PrefKey key;
  EXPECT_EQ(PrefKeyOpen(kKey, &key), PrefStatus::KeyMissing);

  WriteFile(file, std::string(std::size_t{1} << 21, 'x'));  // far larger than any preference file
  // The first open left its result in memory, so without this the new file would not be read.
  Reload();
  EXPECT_EQ(PrefKeyOpen(kKey, &key), PrefStatus::KeyMissing);
  // Creating the key saves at once, so the oversized file is set aside without a flush.
  key = Create();
  auto aside = file;
  aside += ".damaged";
  EXPECT_EQ(std::filesystem::file_size(aside), std::size_t{1} << 21);
}

TEST_F(PrefStoreTest, AFailedSaveLeavesTheOldFileWhole) {
  PrefKey key = Create();
  ASSERT_EQ(PrefSetDword(key, "Installed", 1), PrefStatus::Ok);
  ASSERT_EQ(PrefFlush(), PrefStatus::Ok);
  const std::string before = ReadFile(file);
  auto temp = file;
  temp += ".tmp";
  // Saves go through this name first, so a folder in its place makes them fail before the real
  // file is touched.
  std::filesystem::create_directory(temp);  // the temporary file cannot be made, even by root

  ASSERT_EQ(PrefSetDword(key, "Installed", 2), PrefStatus::Ok);
  EXPECT_EQ(PrefFlush(), PrefStatus::SaveFailed);
  EXPECT_EQ(PrefKeyDelete(kKey), PrefStatus::SaveFailed);
  EXPECT_EQ(PrefKeyOpen(kKey, &key), PrefStatus::Ok);  // a failed delete keeps the key
  EXPECT_EQ(ReadFile(file), before);

  std::filesystem::remove(temp);
  // The failed flush kept the 2 in memory, so flushing again is enough to save it.
  EXPECT_EQ(PrefFlush(), PrefStatus::Ok);
  Reload();
  ASSERT_EQ(PrefKeyOpen(kKey, &key), PrefStatus::Ok);
  EXPECT_EQ(Query(key, "Installed", PrefType::Dword), (std::vector<uint8_t>{2, 0, 0, 0}));
}

TEST_F(PrefStoreTest, CreateFailsWhereNoFileCanBeWritten) {
  WriteFile(dir.path / "plain", "");
  PrefStoreSetPath(dir.path / "plain" / "preferences");  // its folder is a file
  PrefKey key;
  EXPECT_EQ(PrefKeyCreate(kKey, &key), PrefStatus::SaveFailed);
  // A create that could not be saved must not leave the key in memory either.
  EXPECT_EQ(PrefKeyOpen(kKey, &key), PrefStatus::KeyMissing);
  // With an empty path there is no file to save to, so creating fails the same way.
  PrefStoreSetPath({});
  EXPECT_EQ(PrefKeyCreate(kKey, &key), PrefStatus::SaveFailed);
}

TEST(PrefStorePath, FollowsTheUsersConfigFolder) {
  // Copied into strings first, since setenv may invalidate the pointers getenv returned. The
  // environment belongs to the whole process, so it is put back for later tests.
  const std::string oldConfig = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
  const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  setenv("XDG_CONFIG_HOME", "/cfg", 1);
  setenv("HOME", "/home/u", 1);
  EXPECT_EQ(PrefStoreDefaultPath(), std::filesystem::path("/cfg/zandrel2/preferences"));
  setenv("XDG_CONFIG_HOME", "relative", 1);  // not absolute: ignored, as the convention says
  EXPECT_EQ(PrefStoreDefaultPath(), std::filesystem::path("/home/u/.config/zandrel2/preferences"));
  oldConfig.empty() ? unsetenv("XDG_CONFIG_HOME") : setenv("XDG_CONFIG_HOME", oldConfig.c_str(), 1);
  oldHome.empty() ? unsetenv("HOME") : setenv("HOME", oldHome.c_str(), 1);
}

}  // namespace
