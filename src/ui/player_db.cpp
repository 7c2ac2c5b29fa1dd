/*
 * Holds the player records and the two match slots behind one mutex. Public functions that touch
 * this state take the lock and then use the Locked helpers, which expect it to be held already.
 * The mutex is not recursive, so code under the lock must not call those public functions.
 * PlayerDbLoad sets the path that PlayerDbSave needs, and PlayerDbFree clears it, so a save
 * belongs between the two.
 */
#include "ui/player_db.h"

#include "physics/trace.h"
#include "platform/time.h"
#include "ui/player_file.h"

#include <chrono>
#include <cstdio>
#include <system_error>
#include <utility>

PlayerDbState PlayerDb;

namespace {

using Lock = std::lock_guard<std::mutex>;

// The pointer leads into the vector and is good only until the next add or delete, and only under
// the lock.
PlayerRecord* FindLocked(int32_t id) {
  for (PlayerRecord& record : PlayerDb.records)
    if (record.id == id) return &record;
  return nullptr;
}

// If two records share a name, the first in database order is found.
int32_t FindByNameLocked(const std::string& name) {
  for (const PlayerRecord& record : PlayerDb.records)
    if (record.name == name) return record.id;
  return -1;
}

int32_t FindOrAddLocked(const std::string& name, int32_t kind) {
  const int32_t found = FindByNameLocked(name);
  // An existing record keeps its own kind; the kind argument counts only for a new one.
  if (found != -1) return found;
  // The player file stores names NUL-terminated and reads at most kPlayerNameMaxBytes of them.
  if (name.size() > kPlayerNameMaxBytes || name.find('\0') != std::string::npos) return -1;
  PlayerRecord record;
  record.name = name;
  record.kind = kind;
  record.id = PlayerDb.nextId;
  for (PlayerGameStats& block : record.games) block.rating = kPlayerNewRating;
  PlayerDb.records.push_back(std::move(record));
  // Ids are not reused after a delete: with 0, 1 and 2 present, deleting 2 makes the next player
  // 3. A slot still holding 2 therefore finds nobody rather than the newcomer.
  ++PlayerDb.nextId;
  return PlayerDb.records.back().id;
}

PlayerSlot* SlotOf(int slot) { return slot == 0 || slot == 1 ? &PlayerDb.slots[slot] : nullptr; }

std::string UtcStamp(int64_t calendarSeconds) {
  using namespace std::chrono;
  const sys_seconds time{seconds{calendarSeconds}};
  // Rounding down gives the day, and the remainder gives the time: 90061 seconds become
  // "19700102-010101". Times before 1970 also work, as -1 falls on 19691231 at 235959.
  const sys_days day = floor<days>(time);
  const year_month_day date{day};
  const hh_mm_ss clock{time - day};
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02u%02u-%02d%02d%02d", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                static_cast<int>(clock.seconds().count()));
  return text;
}

// Renames an unreadable player file to a name nobody uses yet; the new name, or "" when it could not be moved.
std::filesystem::path MoveAside(const std::filesystem::path& path) {
  const std::string base = path.string() + ".damaged-" + UtcStamp(PlatformCalendarSeconds());
  // Two damaged files in the same second need different names, so "-1" to "-99" are tried after
  // the plain one.
  for (int n = 0; n < 100; ++n) {
    const std::filesystem::path aside = n == 0 ? base : base + "-" + std::to_string(n);
    std::error_code error;
    // symlink_status does not follow links, so even a dangling link counts as taken. So does a
    // name whose status cannot be read. This matters because a rename can replace an existing
    // file.
    if (std::filesystem::symlink_status(aside, error).type() != std::filesystem::file_type::not_found) continue;
    std::filesystem::rename(path, aside, error);
    return error ? std::filesystem::path{} : aside;
  }
  return {};
}

// After a successful move the old path is free for a new file. Otherwise saveBlocked keeps
// PlayerDbSave from overwriting the only copy. The caller holds the lock.
void KeepDamagedFile(const std::string& problem) {
  const std::filesystem::path aside = MoveAside(PlayerDb.path);
  if (!aside.empty()) {
    PlayerDb.loadMessage = "The player file \"" + PlayerDb.path.filename().string() + "\" could not be read: " +
                           problem + ". It has been kept as \"" + aside.string() +
                           "\", and new players will be saved in a new player file.";
    return;
  }
  PlayerDb.saveBlocked = true;
  PlayerDb.loadMessage = "The player file \"" + PlayerDb.path.string() + "\" could not be read: " + problem +
                         ". It could not be moved aside either, so it has been left as it is, and no players "
                         "will be saved while the game runs.";
}

}  // namespace

PlayerGameStats* PlayerRecordGameStats(PlayerRecord& record, int gameType) {
  if (gameType < 1 || gameType > kPlayerGameTypes) return nullptr;
  return &record.games[gameType - 1];
}

void PlayerDbSetFolder(const std::filesystem::path& folder) {
  Lock lock(PlayerDb.lock);
  PlayerDb.folder = folder;
}

int PlayerDbLoad() {
  Lock lock(PlayerDb.lock);
  for (PlayerSlot& slot : PlayerDb.slots) slot.id = -1;
  PlayerDb.path = PlayerDb.folder / kPlayerFileName;
  PlayerDb.saveBlocked = false;
  std::string problem;
  const PlayerFileReadResult result = PlayerFileRead(PlayerDb.path, PlayerDb.records, problem);
  // The reader numbers records from 0 to size - 1, so the size is the first free id. After a
  // missing or damaged file it is 0.
  PlayerDb.nextId = static_cast<int32_t>(PlayerDb.records.size());
  if (result == PlayerFileReadResult::kDamaged) KeepDamagedFile(problem);
  // A missing file returns 0 just as a damaged one does; only the latter leaves a message.
  return result == PlayerFileReadResult::kRead;
}

std::string PlayerDbTakeLoadMessage() {
  Lock lock(PlayerDb.lock);
  // Takes and empties the message in one step under the lock, so a second call returns "".
  return std::exchange(PlayerDb.loadMessage, std::string{});
}

bool PlayerDbSave() {
  Lock lock(PlayerDb.lock);
  if (PlayerDb.path.empty() || PlayerDb.saveBlocked) return false;
  bool saved;
  if (PlayerDb.records.empty()) {
    std::error_code error;
    // Removing a file that does not exist sets no error, so saving an empty database with no file
    // still succeeds.
    std::filesystem::remove(PlayerDb.path, error);
    saved = !error;
  } else {
    saved = PlayerFileWrite(PlayerDb.records, PlayerDb.path);
  }
  if (!saved) DebugTrace(1, "players: could not save %s", PlayerDb.path.c_str());
  return saved;
}

// The folder, the slots and an untaken load message stay as they are.
void PlayerDbFree() {
  Lock lock(PlayerDb.lock);
  PlayerDb.records.clear();
  PlayerDb.nextId = 0;
  PlayerDb.path.clear();
  PlayerDb.saveBlocked = false;
}

std::optional<PlayerRecord> PlayerDbFindById(int32_t id) {
  Lock lock(PlayerDb.lock);
  const PlayerRecord* record = FindLocked(id);
  if (!record) return std::nullopt;
  return *record;
}

int32_t PlayerDbFindByName(const std::string& name) {
  Lock lock(PlayerDb.lock);
  return FindByNameLocked(name);
}

int32_t PlayerDbFindOrAdd(const std::string& name, int32_t kind) {
  Lock lock(PlayerDb.lock);
  return FindOrAddLocked(name, kind);
}

int PlayerDbDelete(int32_t id) {
  Lock lock(PlayerDb.lock);
  const PlayerRecord* record = FindLocked(id);
  if (!record) return 0;
  // The record's distance from the start of the vector is its index. Erasing shifts the later
  // records but leaves their ids unchanged.
  PlayerDb.records.erase(PlayerDb.records.begin() + (record - PlayerDb.records.data()));
  return 1;
}

std::vector<PlayerRecord> PlayerDbGet() {
  Lock lock(PlayerDb.lock);
  return PlayerDb.records;
}

bool PlayerDbEdit(int32_t id, const std::function<void(PlayerRecord&)>& edit) {
  Lock lock(PlayerDb.lock);
  PlayerRecord* record = FindLocked(id);
  if (record) edit(*record);
  return record != nullptr;
}

void PlayerDbEditPair(int32_t idA, int32_t idB, const std::function<void(PlayerRecord*, PlayerRecord*)>& edit) {
  Lock lock(PlayerDb.lock);
  // Runs edit even when both pointers are null, and equal ids give the same pointer twice. One
  // lock covers both records, so no other thread sees just one of them changed.
  edit(FindLocked(idA), FindLocked(idB));
}

void PlayerSlotsReset() {
  Lock lock(PlayerDb.lock);
  for (PlayerSlot& slot : PlayerDb.slots) slot.id = -1;
}

void PlayerSlotAssign(const std::string& name, int slot, int32_t kind) {
  Lock lock(PlayerDb.lock);
  PlayerSlot* target = SlotOf(slot);
  if (!target) return;
  // A refused name sets the id to -1 and leaves the slot's previous name in place.
  target->id = FindOrAddLocked(name, kind);
  if (const PlayerRecord* record = FindLocked(target->id)) target->name = record->name;
}

bool PlayerSlotsSetComputers(const std::string& first, const std::string& second) {
  Lock lock(PlayerDb.lock);
  const int32_t firstId = FindOrAddLocked(first, 1);
  // Both ids are settled before either slot changes. The first player may already have been added
  // when the second name is refused.
  const int32_t secondId = firstId < 0 ? -1 : FindOrAddLocked(second, 1);
  if (secondId < 0) return false;
  PlayerDb.slots[0] = {firstId, FindLocked(firstId)->name};
  PlayerDb.slots[1] = {secondId, FindLocked(secondId)->name};
  return true;
}

void PlayerSlotClear(int slot) {
  Lock lock(PlayerDb.lock);
  // Only the id is cleared; PlayerSlotName still returns the last name assigned.
  if (PlayerSlot* target = SlotOf(slot)) target->id = -1;
}

int32_t PlayerSlotId(int slot) {
  Lock lock(PlayerDb.lock);
  const PlayerSlot* target = SlotOf(slot);
  return target ? target->id : -1;
}

std::string PlayerSlotName(int slot) {
  Lock lock(PlayerDb.lock);
  const PlayerSlot* target = SlotOf(slot);
  return target ? target->name : std::string{};
}
