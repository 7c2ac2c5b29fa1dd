// Writes the back room's scene files (8-bit, 16-bit and 3D renderer) into a folder.
// Usage: scene_gen <data folder>
#include "room_model.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

// Builds the textures once, then builds, encodes and writes each scene in the table, with a
// texture file beside those of colour kind 3. The first failed write ends the run with exit code 1
// and leaves earlier files in place; a wrong argument count gives 2.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: scene_gen <data folder>\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  const struct {
    const char* name;
    int32_t colourKind;
  } files[] = {{"backroom_8.scn", 2}, {"backroom_16.scn", 3}, {"backroom_d3d.scn", 3}};
  auto write = [](const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) std::fprintf(stderr, "scene_gen: cannot write %s\n", path.c_str());
    return static_cast<bool>(out);
  };
  const std::vector<uint8_t> textures = RoomTexturesBuild();
  for (const auto& f : files) {
    if (!write(folder / f.name, SceneWriteImage(RoomModelBuild(f.colourKind)))) return 1;
    // The texture file shares the scene's stem: backroom_16.scn gets backroom_16.tex, while the
    // 8-bit scene gets none.
    if (f.colourKind == 3 && !write(std::filesystem::path(folder / f.name).replace_extension(".tex"), textures))
      return 1;
  }
  return 0;
}
