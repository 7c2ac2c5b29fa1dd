// The preference file on disk is outside input: any bytes must give preferences the game can use (every value
// in its range, or the defaults), and what is read must save and read back the same.
#include "app/prefs.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "app/shell.h"
#include "display/gfx.h"
#include "platform/pref_store.h"
#include "play/camera.h"
#include "play/keymap.h"

#include "fuzz_files.h"

namespace {

std::string FileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What the game relies on after a read, whatever the file held.
bool Usable() {
  const PrefOptions o = PrefCurrentOptions();
  return o.mouseSensitivity <= 10 && o.adversaryView <= 2 && o.tableColor <= 3 &&
         Gfx.mode.width >= 640 && Gfx.mode.height >= 480 && (Gfx.mode.bitsPerPixel == 8 || Gfx.mode.bitsPerPixel == 16) &&
         Prefs.windowRect.Width() > 0 && Prefs.windowRect.Height() > 0 && Prefs.statusFont.name.size() <= kPrefFontNameMax &&
         Prefs.chatFont.name.size() <= kPrefFontNameMax && Prefs.tableChoice <= 3;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool once = [] {
    AppShellReset();
    KeyMapInit();
    return true;
  }();
  (void)once;
  Cam.userView = CamBuiltInUserView();
  Cam.adversaryView = CamBuiltInAdversaryView();
  PrefSetDefaults();

  const std::filesystem::path file = FuzzWriteFile("preferences", data, size);
  PrefStoreSetPath(file);
  if (PrefRead() != 1 || !Usable() || PrefWrite() != 1) __builtin_trap();
  const std::string saved = FileText(file);
  PrefStoreSetPath(file);
  if (PrefRead() != 1 || PrefWrite() != 1 || FileText(file) != saved) __builtin_trap();
  PrefStoreSetPath({});
  return 0;
}
