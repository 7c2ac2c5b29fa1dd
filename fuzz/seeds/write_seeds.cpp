// Writes the seed inputs of the harnesses that have no generator of their own into fuzz/corpus/<name>/: small
// valid inputs made by the program's own writers, and a few damaged ones. Run once; the fuzzer grows the rest.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/prefs.h"
#include "app/shell.h"
#include "platform/pref_store.h"
#include "play/camera.h"
#include "play/keymap.h"
#include "resources/waves.h"
#include "ui/player_file.h"

namespace {

using Bytes = std::vector<uint8_t>;
// Set once by main before the first Put; each harness's folder lies directly under it.
std::filesystem::path Root;

// Creates the harness's folder if needed and writes the bytes to "seed-" plus the name. A second
// call with the same two names replaces the first file, so names must differ within a harness.
void Put(const char* harness, const std::string& name, const Bytes& bytes) {
  const std::filesystem::path folder = Root / harness;
  std::filesystem::create_directories(folder);
  std::ofstream(folder / ("seed-" + name), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes Text(const std::string& text) { return {text.begin(), text.end()}; }
// Keeps the leading bytes; a size past the end leaves the input as it is.
Bytes Cut(Bytes bytes, size_t size) {
  bytes.resize(std::min(size, bytes.size()));
  return bytes;
}
// Low byte first, whatever the machine's own order, and bits above 16 are dropped: 28962, which is
// 0x7122, goes out as 22 71.
void U16(Bytes& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void U32(Bytes& out, uint32_t v) {
  U16(out, v & 0xFFFF);
  U16(out, v >> 16);
}

Bytes FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void PlayerFiles() {
  PlayerRecord ann;
  ann.name = "Ann";
  ann.rotationPoints = 61;
  ann.games[0].played = 3;
  ann.games[0].won = 2;
  PlayerRecord bot;
  bot.name = "Table Shark";
  bot.kind = 1;
  bot.games[8].rating = -40;
  const Bytes two = PlayerFileEncode({ann, bot});
  Put("player_file", "none", PlayerFileEncode({}));
  Put("player_file", "two", two);
  Put("player_file", "two-cut", Cut(two, two.size() - 9));
  // Only this byte changes, so the file still carries two records behind a count that promises
  // more.
  Bytes huge = two;
  huge[4] = 0xFF;  // the player count
  Put("player_file", "count-too-large", huge);
}

// The preference file as the game writes it, and the value a harness of one preference starts from.
Bytes Preferences(const std::filesystem::path& file) {
  AppShellReset();
  KeyMapInit();
  PrefStoreSetPath(file);
  PrefSetDefaults();
  PrefKey key;
  PrefKeyCreate(kPrefRegistryKey, &key);
  PrefSetDword(key, "Installed", 1);
  // Quotes and a backslash inside the name put characters into the written file that its reader
  // could mistake for syntax.
  Prefs.playerName = "Ann \"the \\ cue\"";
  Cam.userView.centreX = 0.25;
  PrefWrite();
  return FileBytes(file);
}

// Reads from the store that Preferences has just filled, so it must run after it. The buffer
// starts at 1024 bytes and is cut to the size the query reports.
Bytes StoredValue(const char* name) {
  PrefKey key;
  PrefKeyOpen(kPrefRegistryKey, &key);
  Bytes value(1024);
  PrefType type{};
  size_t size = 0;
  PrefQuery(key, name, &type, value, &size);
  value.resize(size);
  return value;
}

void PreferenceFiles() {
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "zandrel-seed-preferences";
  const Bytes whole = Preferences(file);
  Put("pref_file", "written", whole);
  Bytes damaged = whole;
  // Leaves the first third whole, then overwrites every 97th byte: a file of 970 bytes is hit at
  // 323, 420 and so on up to 905.
  for (size_t i = whole.size() / 3; i < whole.size(); i += 97) damaged[i] = '#';
  Put("pref_file", "damaged-lines", damaged);
  Put("pref_file", "cut", Cut(whole, whole.size() / 2));

  const Bytes keymap = StoredValue("Keymap");
  Put("keymap", "defaults", keymap);
  Put("keymap", "cut", Cut(keymap, 40));
  Bytes badCount = keymap;
  badCount[0] = 55;
  Put("keymap", "count-55", badCount);
  Bytes badKey = keymap;
  badKey[2] = 0xFF;
  badKey[3] = 0x7F;
  Put("keymap", "bad-key", badKey);

  const Bytes views = StoredValue("User Views");
  Put("user_views", "written", views);
  Put("user_views", "cut", Cut(views, 100));
  Bytes nan = views;
  // Eight bytes with every bit set read as a NaN when taken as a double; the two bytes in front
  // stay valid.
  for (size_t i = 2; i < 10; ++i) nan[i] = 0xFF;
  Put("user_views", "not-finite", nan);
  PrefStoreSetPath({});
  std::filesystem::remove(file);
}

// A RIFF WAVE of the given format with a few samples.
Bytes Wave(uint16_t channels, uint16_t bits, uint32_t frames) {
  // Bytes of one frame over all channels: stereo at 16 bits gives 4, so 40 frames make 160 bytes
  // of data. The RIFF size then is 196, as it leaves out its own 8-byte header, and the whole file
  // has 204 bytes.
  const uint32_t block = channels * bits / 8;
  Bytes w = Text("RIFF");
  U32(w, 4 + 24 + 8 + frames * block);
  for (char c : std::string("WAVEfmt ")) w.push_back(static_cast<uint8_t>(c));
  U32(w, 16);
  U16(w, 1);
  U16(w, channels);
  U32(w, 22050);
  U32(w, 22050 * block);
  U16(w, block);
  U16(w, bits);
  for (char c : std::string("data")) w.push_back(static_cast<uint8_t>(c));
  U32(w, frames * block);
  for (uint32_t i = 0; i < frames * block; ++i) w.push_back(static_cast<uint8_t>(i * 29));
  return w;
}

void Waves() {
  const std::span<const uint8_t> game = ResFindWave(252);
  const Bytes sound(game.begin(), game.end());
  Put("wave", "game-sound", sound);
  Put("wave", "game-sound-cut", Cut(sound, sound.size() / 2));
  Put("wave", "mono-8", Wave(1, 8, 40));
  Put("wave", "stereo-16", Wave(2, 16, 40));
  Bytes odd = Wave(1, 16, 3);
  // Offset 16 is the low byte of the chunk size, after "RIFF", its size and "WAVEfmt ". The body
  // keeps its 16 bytes, so the last one serves as the padding and "data" is still found at offset
  // 36.
  odd[16] = 15;  // an odd "fmt " chunk size, padded
  Put("wave", "odd-chunk", odd);
}

// Datagrams and packets from a peer, framed as the harness reads them.
void PeerMessages() {
  // The leading byte picks the harness's branch, here 0 for Query; the other five equal its
  // kValidQuery, so the host has to answer.
  Put("remote_play", "query", {0, 'Z', 'D', '2', 'Q', 1});
  Bytes answer = {1, 'Z', 'D', '2', 'A', 1};
  U32(answer, 77);
  U16(answer, 28962);
  // The length of the name that follows; it must change together with "Table".
  answer.push_back(5);
  for (char c : std::string("Table")) answer.push_back(static_cast<uint8_t>(c));
  Put("remote_play", "answer", answer);
  Bytes packets = {2};
  const auto packet = [&](uint8_t kind, uint32_t player, const std::string& payload) {
    // The outer length, which SendPackets strips off, covers 8 bytes of header, 5 of kind and
    // player, and the payload. "Guest" gives 18 here and 10 in the inner length below.
    U16(packets, static_cast<uint32_t>(8 + 5 + payload.size()));
    for (char c : std::string("ZD2M")) packets.push_back(static_cast<uint8_t>(c));
    U32(packets, static_cast<uint32_t>(5 + payload.size()));
    packets.push_back(kind);
    U32(packets, player);
    for (char c : payload) packets.push_back(static_cast<uint8_t>(c));
  };
  // The harness forgets the remote player before each input, so the announcement of 99 comes
  // first. The last packet bears an id that was never announced.
  packet(0, 99, "Guest");
  packet(1, 99, "shot 1");
  packet(1, 98, "stranger");
  Put("remote_play", "announce-and-messages", packets);
  // 9 and 0 are the packet length: five bytes here plus the four of the id. 77 is the session id
  // the harness joins with.
  Bytes welcome = {3, 9, 0, 'Z', 'D', '2', 'W', 1};
  U32(welcome, 77);
  Put("remote_play", "welcome", welcome);
}

// These have no branch byte, as the harness sends the whole input as one request. The paths cover
// a regular file, a folder and a missing file, since only the first may be accepted.
void InstanceRequests() {
  Put("single_instance", "raise", Text("R"));
  Put("single_instance", "load", Text("L/etc/passwd"));
  Put("single_instance", "load-folder", Text("L/etc"));
  Put("single_instance", "load-missing", Text("L/no/such/file.scn"));
  Put("single_instance", "unknown", Text("X/etc/passwd"));
}

// The decoder harness's own framing: decoder choice, frame and region, then maps and data.
void DecoderInputs() {
  // After the decoder choice, the harness adds 1 to the next three bytes, giving 2, 2 and 1 for
  // the frames; then come x, y, width and height of the region.
  Bytes form1 = {0, 1, 1, 0, 0, 0, 2, 2};
  for (int i = 0; i < 4; ++i) U16(form1, i == 0 ? 0 : 0x4000 + 8 * i);
  for (int i = 0; i < 64; ++i) form1.push_back(static_cast<uint8_t>(i));
  Put("rvf_decode", "form1", form1);
  Bytes form2 = {1, 1, 1, 0, 0, 0, 2, 2};
  // Byte counts of the two maps: one byte for the change map, 0x0F, and four for the code map, the
  // two words after it. The remaining 64 bytes are picture data.
  U16(form2, 1);
  U16(form2, 4);
  form2.push_back(0x0F);
  U16(form2, 0);
  U16(form2, 0xC000);
  for (int i = 0; i < 64; ++i) form2.push_back(static_cast<uint8_t>(255 - i));
  Put("rvf_decode", "form2", form2);
  // The fourth byte is 1 here, so the frames are set up with 2 as their last argument, and the
  // region is 2 by 1.
  Bytes form3 = {2, 1, 1, 1, 0, 0, 2, 1};
  U16(form3, 1);
  form3.push_back(0x21);
  for (int i = 0; i < 80; ++i) form3.push_back(static_cast<uint8_t>(i * 5));
  Put("rvf_decode", "form3", form3);
  // A first byte of 3 selects the palette routines and the second picks one: 0 gradient, 1
  // entries, 2 compressed. All later bytes go to it unchanged.
  Put("rvf_decode", "palette-entries", {3, 1, 0, 2, 10, 20, 30, 40, 50, 60});
  Put("rvf_decode", "palette-gradient", {3, 0, 16, 4, 4, 0, 1, 2, 3});
  Put("rvf_decode", "palette-compressed", {3, 2, 0, 0x03, 1, 2, 3, 4, 5, 6});
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
    return 2;
  }
  Root = argv[1];
  PlayerFiles();
  PreferenceFiles();
  Waves();
  PeerMessages();
  InstanceRequests();
  DecoderInputs();
  return 0;
}
