/*
 * Keeps named keys of typed values in memory and mirrors them in one text file. The first
 * operation that needs the store reads the file through LoadLocked, and later ones work on the
 * copy in memory. Setting or deleting a value only marks the store dirty until a save, such as
 * PrefFlush makes, while creating or deleting a key saves the whole store at once and is undone in
 * memory if that fails. The helpers that touch PrefStore expect the public function that calls
 * them to hold its lock.
 */
#include "platform/pref_store.h"

#include "physics/trace.h"
#include "platform/durable_file.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <system_error>

PrefStoreState PrefStore;

namespace {

// A larger file is not one of ours: it reads as empty and is kept aside at the next save.
constexpr std::uintmax_t kMaxFileBytes = 1u << 20;

constexpr const char* kHeader =
    "# Zandrel 2 preferences. Each value: \"name\" = dword:N | string:\"text\" | binary:hex\n";

// A ']' or a control character such as a newline would break the "[path]" line that the key is
// stored on.
bool KeyNameValid(std::string_view path) {
  return !path.empty() && std::none_of(path.begin(), path.end(), [](char c) {
    return c == ']' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
  });
}

bool HasZero(std::string_view text) { return text.find('\0') != std::string_view::npos; }

// Control characters are escaped so that a value stays on one line; bytes from 0x80 up pass
// unchanged. A byte of 1 becomes \x01, which with its terminator fills the five-byte buffer.
void AppendQuoted(std::string& out, std::string_view text) {
  out += '"';
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      default:
        if (u < 0x20 || u == 0x7f) {
          char hex[5];
          std::snprintf(hex, sizeof hex, "\\x%02x", u);
          out += hex;
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads a quoted string at the front of text and removes it; nullopt when it is not well formed.
std::optional<std::string> TakeQuoted(std::string_view& text) {
  if (text.empty() || text.front() != '"') return std::nullopt;
  std::string out;
  size_t i = 1;
  while (i < text.size() && text[i] != '"') {
    char c = text[i++];
    if (c == '\\') {
      if (i >= text.size()) return std::nullopt;
      const char e = text[i++];
      if (e == 'n') c = '\n';
      else if (e == 't') c = '\t';
      else if (e == '"' || e == '\\') c = e;
      else if (e == 'x' && i + 1 < text.size() && HexDigit(text[i]) >= 0 && HexDigit(text[i + 1]) >= 0) {
        c = static_cast<char>(HexDigit(text[i]) * 16 + HexDigit(text[i + 1]));
        i += 2;
      } else {
        return std::nullopt;
      }
    }
    // Refused also when written as \x00: a zero inside a string would look like its terminator.
    if (c == '\0') return std::nullopt;
    out += c;
  }
  if (i >= text.size()) return std::nullopt;
  text.remove_prefix(i + 1);
  return out;
}

bool TakePrefix(std::string_view& text, std::string_view prefix) {
  if (!text.starts_with(prefix)) return false;
  text.remove_prefix(prefix.size());
  return true;
}

// Low byte first on any machine: 300 gives 2C 01 00 00 in hex, and Serialise puts it together
// again the same way.
std::vector<uint8_t> DwordBytes(uint32_t v) {
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
          static_cast<uint8_t>(v >> 24)};
}

// Accepts the form that Serialise writes. Text left over after a string, or an odd count of hex
// digits, fails the whole line; "binary:" with nothing after it is a valid empty value.
std::optional<PrefValue> ParseValueLine(std::string_view line) {
  PrefValue value;
  auto name = TakeQuoted(line);
  if (!name || !TakePrefix(line, " = ")) return std::nullopt;
  value.name = std::move(*name);
  if (TakePrefix(line, "dword:")) {
    // Digits only, as strtoull would also take spaces and signs. Ten is the length of 4294967295,
    // and the cap keeps strtoull from overflowing; 4294967296 gets past it and fails the next
    // test.
    if (line.empty() || line.size() > 10 || !std::all_of(line.begin(), line.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    const unsigned long long v = std::strtoull(std::string(line).c_str(), nullptr, 10);
    if (v > 0xFFFFFFFFull) return std::nullopt;
    value.type = PrefType::Dword;
    value.data = DwordBytes(static_cast<uint32_t>(v));
  } else if (TakePrefix(line, "string:")) {
    auto text = TakeQuoted(line);
    if (!text || !line.empty()) return std::nullopt;
    value.type = PrefType::String;
    value.data.assign(text->begin(), text->end());
    value.data.push_back(0);
  } else if (TakePrefix(line, "binary:")) {
    if (line.size() % 2 != 0) return std::nullopt;
    value.type = PrefType::Binary;
    for (size_t i = 0; i < line.size(); i += 2) {
      const int hi = HexDigit(line[i]), lo = HexDigit(line[i + 1]);
      if (hi < 0 || lo < 0) return std::nullopt;
      value.data.push_back(static_cast<uint8_t>(hi * 16 + lo));
    }
  } else {
    return std::nullopt;
  }
  return value;
}

PrefStoreKey* FindKey(std::string_view path) {
  for (auto& key : PrefStore.keys)
    if (key.path == path) return &key;
  return nullptr;
}

PrefValue* FindValue(PrefStoreKey& key, std::string_view name) {
  for (auto& value : key.values)
    if (value.name == name) return &value;
  return nullptr;
}

// Reads the file into memory once. Lines that are not understood are skipped (their values read as
// missing) and remembered, so the original is kept aside before it is overwritten.
void LoadLocked() {
  if (PrefStore.loaded) return;
  // Set before reading, so a file that cannot be read is not tried again until PrefStoreSetPath.
  PrefStore.loaded = true;
  PrefStore.keys.clear();
  PrefStore.dirty = false;
  PrefStore.damagedOnLoad = false;
  if (PrefStore.file.empty()) return;
  std::error_code ec;
  if (!std::filesystem::exists(PrefStore.file, ec)) return;
  const auto bytes = std::filesystem::file_size(PrefStore.file, ec);
  std::ifstream in(PrefStore.file, std::ios::binary);
  if (ec || bytes > kMaxFileBytes || !in) {
    DebugTrace(1, "preference file %s cannot be read; using none of it", PrefStore.file.c_str());
    PrefStore.damagedOnLoad = true;
    return;
  }
  PrefStoreKey* current = nullptr;
  std::string line;
  while (std::getline(in, line)) {
    // Serialise escapes carriage returns inside strings, so a raw one here belongs to a CR LF line
    // end and not to the data.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[' && line.back() == ']') {
      const std::string path = line.substr(1, line.size() - 2);
      if (KeyNameValid(path)) {
        current = FindKey(path);
        if (!current) current = &PrefStore.keys.emplace_back(PrefStoreKey{path, {}});
        continue;
      }
    } else if (current) {
      if (auto value = ParseValueLine(line)) {
        // A name that occurs twice in one key keeps its first place and takes the last value.
        if (PrefValue* old = FindValue(*current, value->name)) *old = std::move(*value);
        else current->values.push_back(std::move(*value));
        continue;
      }
    }
    PrefStore.damagedOnLoad = true;
  }
  if (PrefStore.damagedOnLoad)
    DebugTrace(1, "preference file %s holds damaged lines; their values read as missing", PrefStore.file.c_str());
}

std::string Serialise() {
  std::string out = kHeader;
  for (const auto& key : PrefStore.keys) {
    out += '[' + key.path + "]\n";
    for (const auto& value : key.values) {
      AppendQuoted(out, value.name);
      out += " = ";
      switch (value.type) {
        case PrefType::Dword: {
          const auto& d = value.data;
          // Needs four bytes, which DwordBytes supplies for both PrefSetDword and ParseValueLine.
          out += "dword:" + std::to_string(d[0] | d[1] << 8 | d[2] << 16 | static_cast<uint32_t>(d[3]) << 24);
          break;
        }
        case PrefType::String:
          out += "string:";
          // Leaves off the terminating zero that PrefSetString and ParseValueLine both append;
          // because of it the data is not empty here.
          AppendQuoted(out, std::string_view(reinterpret_cast<const char*>(value.data.data()), value.data.size() - 1));
          break;
        case PrefType::Binary: {
          out += "binary:";
          for (uint8_t b : value.data) {
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02x", b);
            out += hex;
          }
          break;
        }
      }
      out += '\n';
    }
  }
  return out;
}

// Temporary file, fsync, rename over the old one, fsync of the folder: a crash leaves the old or the new file.
PrefStatus SaveLocked() {
  if (PrefStore.file.empty()) return PrefStatus::SaveFailed;
  std::error_code ec;
  const auto folder = PrefStore.file.parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  // If the copy fails the save stops, leaving the original in place. An older .damaged file is
  // overwritten.
  if (PrefStore.damagedOnLoad && std::filesystem::exists(PrefStore.file, ec)) {
    auto aside = PrefStore.file;
    aside += ".damaged";
    std::filesystem::copy_file(PrefStore.file, aside, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) return PrefStatus::SaveFailed;
    DebugTrace(1, "damaged preference file kept as %s", aside.c_str());
  }
  if (!DurableFileWriteTemporary(PrefStore.file, Serialise(), 0600) || !DurableFileCommit(PrefStore.file)) {
    return PrefStatus::SaveFailed;
  }
  // Cleared only once the new file is in place; after a failure both flags keep their values, so a
  // later save tries again, the copy aside included.
  PrefStore.dirty = false;
  PrefStore.damagedOnLoad = false;
  return PrefStatus::Ok;
}

// Replaces type and data together, so a value may change its type. It does not create a key: one
// deleted since it was opened gives KeyMissing.
PrefStatus SetLocked(const PrefKey& key, std::string_view name, PrefType type, std::vector<uint8_t> data) {
  if (HasZero(name)) return PrefStatus::BadName;
  LoadLocked();
  PrefStoreKey* stored = FindKey(key.path);
  if (!stored) return PrefStatus::KeyMissing;
  PrefValue* value = FindValue(*stored, name);
  if (!value) value = &stored->values.emplace_back(PrefValue{std::string(name), type, {}});
  value->type = type;
  value->data = std::move(data);
  PrefStore.dirty = true;
  return PrefStatus::Ok;
}

}  // namespace

// Relative or empty settings are passed over. With HOME=/home/player and no XDG_CONFIG_HOME the
// result is /home/player/.config/zandrel2/preferences; the working directory is the last resort.
std::filesystem::path PrefStoreDefaultPath() {
  std::filesystem::path base;
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  if (config && config[0] == '/') base = config;
  else if (home && home[0] == '/') base = std::filesystem::path(home) / ".config";
  else base = std::filesystem::current_path();
  return base / "zandrel2" / "preferences";
}

// Drops the store in memory with any unsaved changes, so call PrefFlush first to keep them. The
// new file is read by the next operation that needs it.
void PrefStoreSetPath(const std::filesystem::path& file) {
  std::lock_guard guard(PrefStore.lock);
  PrefStore.file = file;
  PrefStore.loaded = false;
  PrefStore.keys.clear();
  PrefStore.dirty = false;
  PrefStore.damagedOnLoad = false;
}

PrefStatus PrefKeyOpen(std::string_view path, PrefKey* key) {
  std::lock_guard guard(PrefStore.lock);
  LoadLocked();
  if (!FindKey(path)) return PrefStatus::KeyMissing;
  key->path = path;
  return PrefStatus::Ok;
}

PrefStatus PrefKeyCreate(std::string_view path, PrefKey* key) {
  if (!KeyNameValid(path)) return PrefStatus::BadName;
  std::lock_guard guard(PrefStore.lock);
  LoadLocked();
  if (!FindKey(path)) {
    PrefStore.keys.push_back(PrefStoreKey{std::string(path), {}});
    if (SaveLocked() != PrefStatus::Ok) {
      // The new key was added last, so this removes it and nothing else.
      PrefStore.keys.pop_back();
      return PrefStatus::SaveFailed;
    }
  }
  key->path = path;
  return PrefStatus::Ok;
}

// Deletes this exact path with its values; keys whose paths merely begin with it stay.
PrefStatus PrefKeyDelete(std::string_view path) {
  std::lock_guard guard(PrefStore.lock);
  LoadLocked();
  const auto it = std::find_if(PrefStore.keys.begin(), PrefStore.keys.end(),
                               [&](const PrefStoreKey& k) { return k.path == path; });
  if (it == PrefStore.keys.end()) return PrefStatus::KeyMissing;
  PrefStoreKey removed = std::move(*it);
  // Taken before the erase invalidates the iterator, so that a failed save can put the key back in
  // its old place.
  const auto index = it - PrefStore.keys.begin();
  PrefStore.keys.erase(it);
  if (SaveLocked() != PrefStatus::Ok) {
    PrefStore.keys.insert(PrefStore.keys.begin() + index, std::move(removed));
    return PrefStatus::SaveFailed;
  }
  return PrefStatus::Ok;
}

PrefStatus PrefQuery(const PrefKey& key, std::string_view name, PrefType* type, std::span<uint8_t> buffer,
                     size_t* size) {
  std::lock_guard guard(PrefStore.lock);
  LoadLocked();
  PrefStoreKey* stored = FindKey(key.path);
  if (!stored) return PrefStatus::KeyMissing;
  const PrefValue* value = FindValue(*stored, name);
  if (!value) return PrefStatus::NotFound;
  *type = value->type;
  *size = value->data.size();
  // Type and size are already set, so a caller can pass an empty buffer to learn the size. The
  // string "abc" counts 4 with its terminator.
  if (value->data.size() > buffer.size()) return PrefStatus::BufferTooSmall;
  std::copy(value->data.begin(), value->data.end(), buffer.begin());
  return PrefStatus::Ok;
}

PrefStatus PrefSetDword(const PrefKey& key, std::string_view name, uint32_t value) {
  std::lock_guard guard(PrefStore.lock);
  return SetLocked(key, name, PrefType::Dword, DwordBytes(value));
}

PrefStatus PrefSetString(const PrefKey& key, std::string_view name, std::string_view text) {
  // TakeQuoted would refuse an inner zero when the file is read back.
  if (HasZero(text)) return PrefStatus::BadName;
  std::vector<uint8_t> data(text.begin(), text.end());
  data.push_back(0);
  std::lock_guard guard(PrefStore.lock);
  return SetLocked(key, name, PrefType::String, std::move(data));
}

PrefStatus PrefSetBinary(const PrefKey& key, std::string_view name, std::span<const uint8_t> data) {
  std::lock_guard guard(PrefStore.lock);
  return SetLocked(key, name, PrefType::Binary, std::vector<uint8_t>(data.begin(), data.end()));
}

PrefStatus PrefDeleteValue(const PrefKey& key, std::string_view name) {
  std::lock_guard guard(PrefStore.lock);
  LoadLocked();
  PrefStoreKey* stored = FindKey(key.path);
  if (!stored) return PrefStatus::KeyMissing;
  const auto it = std::find_if(stored->values.begin(), stored->values.end(),
                               [&](const PrefValue& v) { return v.name == name; });
  if (it == stored->values.end()) return PrefStatus::NotFound;
  stored->values.erase(it);
  // Not saved here: the deletion reaches the disk with the next PrefFlush or key change.
  PrefStore.dirty = true;
  return PrefStatus::Ok;
}

PrefStatus PrefFlush() {
  std::lock_guard guard(PrefStore.lock);
  LoadLocked();
  // Damage alone does not cause a save, so a damaged file stays as it is until something changes.
  return PrefStore.dirty ? SaveLocked() : PrefStatus::Ok;
}
