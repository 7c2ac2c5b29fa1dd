// The preference store: named keys holding typed values (DWORD, string, binary), kept in one text file.
// Every operation may be called from either thread. Changes stay in memory until PrefFlush (or a key
// create or delete) saves the whole file atomically.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class PrefType : uint8_t { Dword, String, Binary };

enum class PrefStatus : uint8_t {
  Ok,
  KeyMissing,      // the key does not exist (never created, or deleted)
  NotFound,        // the key has no value of that name
  BufferTooSmall,  // the value is larger than the caller's buffer; its size is still reported
  BadName,         // an empty or unwritable key name, a value name or string holding a zero byte
  SaveFailed,      // the file could not be written; the file on disk is unchanged
};

// An open key; obtained from PrefKeyOpen or PrefKeyCreate.
struct PrefKey {
  std::string path;
};

// A value as the store holds it. A string's data is its text followed by one terminating zero byte,
// a DWORD's data four bytes little-endian.
struct PrefValue {
  std::string name;
  PrefType type = PrefType::Binary;
  std::vector<uint8_t> data;
};

struct PrefStoreKey {
  std::string path;
  std::vector<PrefValue> values;  // in the order first set
};

struct PrefStoreState {
  std::mutex lock;
  std::filesystem::path file;  // empty: nothing is read, and saving fails
  bool loaded = false;
  bool dirty = false;
  bool damagedOnLoad = false;  // the file held lines that were not understood; kept aside at the next save
  std::vector<PrefStoreKey> keys;
};
extern PrefStoreState PrefStore;

// $XDG_CONFIG_HOME/zandrel2/preferences (or ~/.config/...), the file the game uses.
std::filesystem::path PrefStoreDefaultPath();

// Points the store at a file and forgets what was in memory; the file is read at the next operation.
void PrefStoreSetPath(const std::filesystem::path& file);

PrefStatus PrefKeyOpen(std::string_view path, PrefKey* key);  // never creates
PrefStatus PrefKeyCreate(std::string_view path, PrefKey* key);  // opens, or creates and saves
PrefStatus PrefKeyDelete(std::string_view path);                // deletes with all its values and saves

// On Ok or BufferTooSmall, *type and *size describe the stored value; data is copied only on Ok.
PrefStatus PrefQuery(const PrefKey& key, std::string_view name, PrefType* type, std::span<uint8_t> buffer,
                     size_t* size);
PrefStatus PrefSetDword(const PrefKey& key, std::string_view name, uint32_t value);
PrefStatus PrefSetString(const PrefKey& key, std::string_view name, std::string_view text);
PrefStatus PrefSetBinary(const PrefKey& key, std::string_view name, std::span<const uint8_t> data);
PrefStatus PrefDeleteValue(const PrefKey& key, std::string_view name);

// Saves the file when something changed since the last save.
PrefStatus PrefFlush();
