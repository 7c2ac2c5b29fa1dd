// The key map through the preference store.
#include "input_fixture.h"
#include "support/temp_dir.h"

#include <vector>

namespace {

// Key assignments are changed in KeyActionTable, stored under the value "Keymap" and read back,
// and KeyOfAction shows which ones took effect. Each test has its own store file in a temporary
// directory.
const char* const kKey = "Software\\Morvane\\Zandrel 2 Preview\\Current Version";

class KeymapPrefTest : public PlayInputTest {
 protected:
  void SetUp() override {
    PlayInputTest::SetUp();
    PrefStoreSetPath(file);
    ASSERT_EQ(PrefKeyCreate(kKey, &key), PrefStatus::Ok);
  }
  void TearDown() override {
    // Detaches the store before the members, and with them the directory, are destroyed.
    PrefStoreSetPath({});
    PlayInputTest::TearDown();
  }
  TempDir dir;
  // Built from dir, so it must stay declared after it.
  std::filesystem::path file = dir.path / "preferences";
  PrefKey key;
};

TEST_F(KeymapPrefTest, KeysSurviveASaveAndAFreshStart) {
  KeyActionTable.actions[39].key = 0x424;
  KeyActionTable.actions[48].key = kKeyMouse2;
  KeyActionTable.actions[7].key = kKeyUnassigned;
  ASSERT_EQ(KeyMapWritePreference(key), PrefStatus::Ok);
  ASSERT_EQ(PrefFlush(), PrefStatus::Ok);

  PrefStoreSetPath(file);  // what a new process would read
  // Restores the default keys, so the checks below pass only on stored values; action 40 was never
  // changed.
  KeyMapInit();
  ASSERT_EQ(PrefKeyOpen(kKey, &key), PrefStatus::Ok);
  EXPECT_EQ(KeyMapReadPreference(key), KeymapRead::Used);
  EXPECT_EQ(KeyOfAction(39), 0x424u);
  EXPECT_EQ(KeyOfAction(48), kKeyMouse2);
  EXPECT_EQ(KeyOfAction(7), kKeyUnassigned);
  EXPECT_EQ(KeyOfAction(40), 0x039u);
}

TEST_F(KeymapPrefTest, MissingWrongTypeAndDamagedValues) {
  KeyActionTable.actions[39].key = 0x424;
  EXPECT_EQ(KeyMapReadPreference(key), KeymapRead::Missing);
  EXPECT_EQ(KeyOfAction(39), 0x424u);

  ASSERT_EQ(PrefSetDword(key, "Keymap", 56), PrefStatus::Ok);
  EXPECT_EQ(KeyMapReadPreference(key), KeymapRead::WrongType);
  // A missing or wrongly typed value leaves the table as it was.
  EXPECT_EQ(KeyOfAction(39), 0x424u);

  // Low byte first: a count of 56, then 0x0424 for action 0. The actions without data get their
  // defaults, so 39 returns to 0x01F.
  const std::vector<uint8_t> shortValue = {56, 0, 0x24, 0x04};  // one key, then nothing
  ASSERT_EQ(PrefSetBinary(key, "Keymap", shortValue), PrefStatus::Ok);
  EXPECT_EQ(KeyMapReadPreference(key), KeymapRead::Damaged);
  EXPECT_EQ(KeyOfAction(0), 0x424u);
  EXPECT_EQ(KeyOfAction(39), 0x01Fu);

  std::vector<uint8_t> longValue(400, 0x11);  // count 0x1111
  ASSERT_EQ(PrefSetBinary(key, "Keymap", longValue), PrefStatus::Ok);
  EXPECT_EQ(KeyMapReadPreference(key), KeymapRead::Damaged);
  // Neither the earlier 0x424 nor the stored 0x1111 remains.
  EXPECT_EQ(KeyOfAction(0), 0x001u);
}

}  // namespace
