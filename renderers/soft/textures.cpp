/*
 * Loads texture sets from files, hands out 32-bit handles to single textures and turns those
 * handles back into textures. A file is parsed into a set of its own, which joins the shared list
 * only after every check has passed, so a failed load changes nothing but the caller's handle.
 * Nothing here locks the list or the byte count, so calls must not overlap.
 */
#include "textures.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace {

// 67108864 bytes, or 256 textures of 256 x 256. Only the RGBA data is counted, not the packed
// copies.
constexpr size_t kTextureMemory = 64u << 20;  // bytes of texels over all sets
constexpr uint32_t kLargestSide = 2048;

struct TextureSet {
  std::vector<std::vector<SoftTexture>> textures;  // [number][sub-number]
  // The size of all RGBA data in the set; unloading gives back exactly what loading added.
  size_t bytes = 0;
};

// Slot i + 1 is set handle i + 1; a freed slot stays empty so old handles never reach a newer set.
std::vector<std::unique_ptr<TextureSet>> Sets;
size_t BytesInUse = 0;

// The position never passes the end of the data, so the subtraction below cannot wrap.
struct Reader {
  const std::vector<uint8_t>& data;
  size_t at = 0;
  bool Read16(uint32_t& out) {
    if (data.size() - at < 2) return false;
    out = data[at] | data[at + 1] << 8;
    at += 2;
    return true;
  }
};

bool Parse(const std::vector<uint8_t>& data, TextureSet& set) {
  if (data.size() < 4 || std::string(data.begin(), data.begin() + 4) != "ZTX1") return false;
  Reader in{data, 4};
  uint32_t count;
  if (!in.Read16(count)) return false;
  set.textures.resize(count);
  for (auto& subs : set.textures) {
    uint32_t subCount;
    if (!in.Read16(subCount)) return false;
    subs.resize(subCount);
    for (SoftTexture& t : subs) {
      if (!in.Read16(t.width) || !in.Read16(t.height)) return false;
      if (t.width == 0 || t.height == 0 || t.width > kLargestSide || t.height > kLargestSide) return false;
      // The side limit above keeps this at 16777216 bytes or less.
      const size_t bytes = size_t{t.width} * t.height * 4;
      if (data.size() - in.at < bytes) return false;
      t.rgba.assign(data.begin() + static_cast<ptrdiff_t>(in.at), data.begin() + static_cast<ptrdiff_t>(in.at + bytes));
      in.at += bytes;
      set.bytes += bytes;
    }
  }
  // Bytes left over after the last texture make the file count as damaged.
  return in.at == data.size();
}

}  // namespace

int32_t SoftTexturesLoad(uint32_t* set, const std::string& path) {
  *set = 0;
  std::filesystem::path file(path);
  // A scene's textures sit beside it as <stem>.tex; a scene without them loads with an empty set.
  const bool scene = file.extension() == ".scn";
  if (scene) file.replace_extension(".tex");
  std::ifstream in(file, std::ios::binary);
  auto made = std::make_unique<TextureSet>();
  if (in) {
    const std::vector<uint8_t> data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!Parse(data, *made)) return 1;
  } else if (!scene) {
    return 1;
  }
  // Slots are not reused, so unloaded sets count towards the 0xFFFF that fit a handle's upper
  // half.
  if (BytesInUse + made->bytes > kTextureMemory || Sets.size() >= 0xFFFF) return 2;
  BytesInUse += made->bytes;
  Sets.push_back(std::move(made));
  *set = static_cast<uint32_t>(Sets.size());
  return 0;
}

int32_t SoftTexturesUnload(uint32_t set) {
  if (set == 0 || set > Sets.size() || !Sets[set - 1]) return 1;
  BytesInUse -= Sets[set - 1]->bytes;
  Sets[set - 1].reset();
  return 0;
}

// Handle: set in the high 16 bits, number and sub-number in 8 bits each.
uint32_t SoftTextureHandle(uint32_t set, uint32_t number, uint32_t subNumber) {
  // A number above 255 would spill into the set bits. Set 2, number 3, sub-number 1 gives 0x20301;
  // as sets start at 1, no valid handle is 0.
  if (set == 0 || set > Sets.size() || !Sets[set - 1] || number > 255 || subNumber > 255) return 0;
  const TextureSet& s = *Sets[set - 1];
  if (number >= s.textures.size() || subNumber >= s.textures[number].size()) return 0;
  return set << 16 | number << 8 | subNumber;
}

// The pointer lasts until its set is unloaded or all are cleared. Loading more sets moves only the
// owning pointers, not the textures.
SoftTexture* SoftTextureFromHandle(uint32_t handle) {
  const uint32_t set = handle >> 16, number = handle >> 8 & 0xFF, sub = handle & 0xFF;
  if (set == 0 || set > Sets.size() || !Sets[set - 1]) return nullptr;
  TextureSet& s = *Sets[set - 1];
  if (number >= s.textures.size() || sub >= s.textures[number].size()) return nullptr;
  return &s.textures[number][sub];
}

void SoftTexturesClear() {
  Sets.clear();
  BytesInUse = 0;
}
