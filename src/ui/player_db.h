// The player database: every person and computer player that has played, with statistics by game type, and the two
// slots naming the players of the current match.
//
// One owner, one lock: the game thread (referee, status panel) and the UI thread (logon and statistics dialogs) reach
// the records only through these operations. Records move at every add and delete, so callers keep ids, never
// references; an edit runs under the lock and its reference ends with the call.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

inline constexpr int kPlayerGameTypes = 9;       // RefGameType 1..9 have a statistics block
inline constexpr size_t kPlayerNameMaxBytes = 127;  // what the player file can hold
inline constexpr int32_t kPlayerNewRating = 1000;

struct PlayerGameStats {
  int32_t rating = 0;
  int32_t played = 0;
  int32_t won = 0;
  int32_t shots = 0;
  int32_t ballsMade = 0;
  int32_t fouls = 0;
  int32_t innings = 0;
  int32_t kept7 = 0;  // kept7..kept9 and kept12 travel through the file untouched
  int32_t kept8 = 0;
  int32_t kept9 = 0;
  int32_t gameBallShots = 0;
  int32_t gameBallsMade = 0;
  int32_t kept12 = 0;
  bool operator==(const PlayerGameStats&) const = default;
};

struct PlayerRecord {
  std::string name;  // bytes as typed or read; never a format string
  int32_t kind = 0;  // 0 person, 1 computer player
  int32_t id = -1;
  int32_t rotationPoints = 0;
  int32_t straightPoints = 0;
  int32_t straightPointsPossible = 0;
  int32_t straightLongestRun = 0;
  std::array<PlayerGameStats, kPlayerGameTypes> games{};  // games[t - 1] for game type t
  bool operator==(const PlayerRecord&) const = default;
};

// The block of game type t, or nullptr when t is not 1..9 (Practice, 4-Ball Demo and Shark Skins have none).
PlayerGameStats* PlayerRecordGameStats(PlayerRecord& record, int gameType);

struct PlayerSlot {
  int32_t id = -1;   // -1 none; an id that was deleted resolves to no record
  std::string name;  // the name shown for the slot, copied when it was assigned
};

struct PlayerDbState {
  std::mutex lock;
  std::vector<PlayerRecord> records;
  int32_t nextId = 0;
  std::filesystem::path folder;  // setting: where players.sts lives (the data folder in the game)
  std::filesystem::path path;    // the file of the last load; saves go there
  bool saveBlocked = false;      // a damaged file could not be moved aside: never write over it
  std::string loadMessage;       // what the user must be told once about the last load, until taken
  std::array<PlayerSlot, 2> slots{};
};
extern PlayerDbState PlayerDb;

inline constexpr const char* kPlayerFileName = "players.sts";

void PlayerDbSetFolder(const std::filesystem::path& folder);

// Game start: both slots empty, then reads folder/players.sts. 1 when read. A missing file gives an empty database.
// A file that exists but cannot be read is moved aside (players.sts.damaged-<UTC time>) so nothing is lost, the
// database starts empty and the message for the user is left for PlayerDbTakeLoadMessage.
int PlayerDbLoad();
// The one-time message about an unreadable player file, or "" when there is none; the shell shows it to the user.
std::string PlayerDbTakeLoadMessage();
// Writes the file atomically, or deletes it when there are no records. false when that failed (the old file is then
// as it was), when nothing was loaded, or when an unreadable file could not be moved aside.
bool PlayerDbSave();
// Game end, after the save.
void PlayerDbFree();

std::optional<PlayerRecord> PlayerDbFindById(int32_t id);
// Exact, case-sensitive; -1 when absent.
int32_t PlayerDbFindByName(const std::string& name);
// The id of the named record, added (rating 1000 in every block) when absent. -1 when the name cannot be stored:
// longer than kPlayerNameMaxBytes or holding a NUL byte.
int32_t PlayerDbFindOrAdd(const std::string& name, int32_t kind);
// 1 when the record was removed, 0 when there was none. A slot holding it then has no record.
int PlayerDbDelete(int32_t id);
// Copies of all records in database order (for the dialogs).
std::vector<PlayerRecord> PlayerDbGet();
// Runs edit on the record with that id under the lock; false (edit not run) when there is none. edit must not call
// back into the database.
bool PlayerDbEdit(int32_t id, const std::function<void(PlayerRecord&)>& edit);
// The same for two records at once; a pointer is nullptr where its record is absent.
void PlayerDbEditPair(int32_t idA, int32_t idB, const std::function<void(PlayerRecord*, PlayerRecord*)>& edit);

void PlayerSlotsReset();
// Slot := the named player, added with that kind when new; the slot's shown name := the record's name.
void PlayerSlotAssign(const std::string& name, int slot, int32_t kind);
// The attract demonstration's two sides: computer players of the roster, by their names, added when new.
// false, and the slots as they were, when a name cannot be stored.
bool PlayerSlotsSetComputers(const std::string& first, const std::string& second);
// Slot := no player (practice by oneself, or no second side).
void PlayerSlotClear(int slot);
int32_t PlayerSlotId(int slot);
std::string PlayerSlotName(int slot);
