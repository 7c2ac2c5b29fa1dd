/*
 * Checks which renderer library DrvAttach keeps, what it leaves in DrvFlags and RndDriver, and
 * that the libraries it turns down are unloaded. The Binding fixture replaces the loader's three
 * functions with fakes that hand out FakeLib records as library handles and count what is done to
 * them. Symbols resolve to the software library except for DrvInit and DrvClose, which lead back
 * to those counters. The BindingDlopen tests leave the loader at its default and work on real
 * shared objects. The state is global, so each test sets the install folder and resets RndDriver
 * before it attaches or loads.
 */
#include "render/renderer_binding.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>

#include "app/shell.h"
#include "display/dd_setup.h"
#include "rendsoft.h"
#include "support/temp_dir.h"
#include "support/trace_capture.h"

namespace {

// How far a library gets: it cannot be opened, it works, it opens but lacks one entry point, or it
// is complete but DrvInit answers null.
enum class Lib { Absent, Ok, MissingEntry, InitFails };

// In-process libraries: everything but DrvInit and DrvClose is the software library's.
struct FakeLib {
  // Absent by default, so a test only has to name the libraries that should be found.
  Lib state = Lib::Absent;
  DrvInfo info{};
  int opens = 0, closes = 0, inits = 0, drvCloses = 0;
  std::vector<uint32_t> rowCounts;
};
// The addresses of these records serve as library handles. A map keeps them stable while entries
// are added, but clearing it ends every handle given out.
std::map<std::string, FakeLib> Fakes;
constexpr std::array<const char*, 3> kNames = {"rendspec.so", "rendd3d.so", "rendsoft.so"};

// DrvInit receives nothing that tells which library it belongs to, so the index into kNames is
// built into the function: one instance for each library.
template <int L>
DrvInfo* FakeInit(const DrvModeRow*, uint32_t rows, DrvAllocFn, DrvReleaseFn, uint32_t) {
  FakeLib& f = Fakes[kNames[L]];
  ++f.inits;
  f.rowCounts.push_back(rows);
  // The address of the record's own info is returned, which lets a test tell from DrvAttach's
  // result which library was kept.
  return f.state == Lib::InitFails ? nullptr : &f.info;
}
template <int L>
void FakeClose() {
  ++Fakes[kNames[L]].drvCloses;
}

// Stands in for the symbol look-up. The handle is compared with the records' addresses to find the
// index that picks the matching FakeInit and FakeClose.
void* FakeSymbol(void* library, const char* name) {
  auto* f = static_cast<FakeLib*>(library);
  const int index = f == &Fakes[kNames[0]] ? 0 : f == &Fakes[kNames[1]] ? 1 : 2;
  const std::string n = name;
  // One missing entry is enough to make a library unusable; every other name still resolves.
  if (f->state == Lib::MissingEntry && n == "RndSetOverdraw") return nullptr;
  if (n == "DrvInit")
    return reinterpret_cast<void*>(index == 0 ? &FakeInit<0> : index == 1 ? &FakeInit<1> : &FakeInit<2>);
  if (n == "DrvClose")
    return reinterpret_cast<void*>(index == 0 ? &FakeClose<0> : index == 1 ? &FakeClose<1> : &FakeClose<2>);
  return RndSoftSymbol(name);
}

class Binding : public ::testing::Test {
 protected:
  void SetUp() override {
    Fakes.clear();
    // Indexing creates the record, so all three exist even when a test never mentions them.
    for (const char* n : kNames) Fakes[n];
    DrvFlags = {};
    RndDriver = {};
    // The loader's functions in order: open, find a symbol, close. An absent library answers null
    // before it is counted, so opens holds successful loads only and can be compared with closes.
    RndDriver.loader = {[](const std::filesystem::path& path) -> void* {
                          EXPECT_EQ(path.parent_path(), std::filesystem::path("/opt/zandrel/data"));
                          FakeLib& f = Fakes[path.filename().string()];
                          if (f.state == Lib::Absent) return nullptr;
                          ++f.opens;
                          return &f;
                        },
                        FakeSymbol, [](void* library) { ++static_cast<FakeLib*>(library)->closes; }};
    AppInstallDir = "/opt/zandrel/data";
    // With no modes listed, an attach passes 0 rows to DrvInit until a test fills the list.
    DDSetup.modeList = nullptr;
    DDSetup.modeCount = 0;
  }
  void TearDown() override {
    RndDriver = {};
    DrvFlags = {};
  }
};

// One row of the matrix: the state of the three libraries and the two flags going in, the library
// kept and the flags coming out.
struct AttachCase {
  const char* what;
  Lib spec, d3d;
  uint32_t d3dCompatible;
  Lib soft;
  uint8_t no3D, separate;
  const char* kept;  // nullptr: nothing attached
  DrvFlagsRecord flags;  // no3D and separate as given
};

TEST_F(Binding, AttachMatrix) {
  const AttachCase cases[] = {
      {"only the software library", Lib::Absent, Lib::Absent, 0, Lib::Ok, 0, 0, "rendsoft.so", {0, 0, 0, 0, 0, 0}},
      {"rendspec kept without a compatibility test", Lib::Ok, Lib::Ok, 1, Lib::Ok, 0, 0, "rendspec.so",
       {0, 1, 1, 1, 1, 0}},
      {"3D not allowed: both probed, software used", Lib::Ok, Lib::Ok, 1, Lib::Ok, 1, 0, "rendsoft.so",
       {1, 0, 1, 1, 0, 0}},
      {"rendd3d incompatible is never kept", Lib::Absent, Lib::Ok, 0, Lib::Ok, 0, 0, "rendsoft.so",
       {0, 0, 1, 0, 0, 0}},
      {"rendd3d compatible is kept", Lib::MissingEntry, Lib::Ok, 1, Lib::Ok, 0, 0, "rendd3d.so", {0, 1, 1, 1, 1, 0}},
      {"rendd3d compatible but 3D not allowed", Lib::Absent, Lib::Ok, 1, Lib::Ok, 1, 0, "rendsoft.so",
       {1, 0, 1, 1, 0, 0}},
      {"separate 3D device refuses the software library", Lib::Absent, Lib::InitFails, 1, Lib::Ok, 0, 1, nullptr,
       {0, 0, 0, 0, 0, 1}},
      {"nothing loads", Lib::MissingEntry, Lib::InitFails, 0, Lib::MissingEntry, 0, 0, nullptr, {0, 0, 0, 0, 0, 0}},
      {"software library failing its init", Lib::Absent, Lib::Absent, 0, Lib::InitFails, 0, 0, nullptr,
       {0, 0, 0, 0, 0, 0}},
  };
  for (const AttachCase& c : cases) {
    // Every case needs fresh records and flags, because the counters checked below would otherwise
    // add up over the cases.
    SetUp();
    Fakes["rendspec.so"].state = c.spec;
    Fakes["rendd3d.so"].state = c.d3d;
    Fakes["rendd3d.so"].info.deviceCompatible = c.d3dCompatible;
    Fakes["rendsoft.so"].state = c.soft;
    DrvFlags.no3DHardware = c.no3D;
    DrvFlags.separate3DDevice = c.separate;
    // Set in every case so that the software library can be seen to clear it and a 3D library to
    // leave it at 1.
    DrvFlags.direct3DScene = 1;  // the start-up's request
    DrvInfo* info = DrvAttach(16);
    SCOPED_TRACE(c.what);
    if (c.kept) {
      EXPECT_EQ(info, &Fakes[c.kept].info);
      EXPECT_EQ(RndDriver.library, &Fakes[c.kept]);
      EXPECT_NE(RndDriver.entry.RndSetOverdraw, nullptr);
    } else {
      EXPECT_EQ(info, nullptr);
      EXPECT_EQ(RndDriver.library, nullptr);
      // A failed attach must leave no entry bound, since it would point into an unloaded library.
      EXPECT_EQ(RndDriver.entry.DrvInit, nullptr);
    }
    const DrvFlagsRecord& f = DrvFlags;
    EXPECT_EQ(f.hwDetected, c.flags.hwDetected);
    EXPECT_EQ(f.hwCompatible, c.flags.hwCompatible);
    EXPECT_EQ(f.hwRendererInUse, c.flags.hwRendererInUse);
    // With nothing attached the flag is left unchecked.
    if (c.kept) {
      EXPECT_EQ(f.direct3DScene, c.flags.direct3DScene);
    }
    // Every library loaded and not kept is unloaded again, once; a library initialised is closed first.
    for (const char* n : kNames) {
      const FakeLib& lib = Fakes[n];
      const bool kept = c.kept && std::string(c.kept) == n;
      EXPECT_EQ(lib.closes, kept ? 0 : lib.opens) << n;
      EXPECT_LE(lib.opens, 1) << n;
      // A library whose DrvInit failed counts as not initialised: it is expected to be unloaded
      // once but to get no DrvClose. The same holds for one with a missing entry.
      const bool initialised = lib.state == Lib::Ok;
      EXPECT_EQ(lib.drvCloses, initialised && !kept && lib.opens ? 1 : 0) << n;
    }
    TearDown();
  }
}

TEST_F(Binding, ModeRowsAreBuiltOnceFromTheModesEnumeratedAndRebuiltAfterADetach) {
  std::array<DisplayMode, 2> modes = {{{640, 480, 8, 60}, {1024, 768, 16, 0}}};
  Fakes["rendsoft.so"].state = Lib::Ok;
  ASSERT_NE(DrvAttach(8), nullptr);
  EXPECT_EQ(Fakes["rendsoft.so"].rowCounts.back(), 0u);  // the first attach comes before the modes are listed
  DDSetup.modeList = modes.data();
  DDSetup.modeCount = 2;
  // The rows were built while the list was empty; the detach is what lets the next attach pick up
  // the two modes.
  DrvDetach();
  EXPECT_EQ(Fakes["rendsoft.so"].drvCloses, 1);
  EXPECT_EQ(Fakes["rendsoft.so"].closes, 1);
  ASSERT_NE(DrvAttach(8), nullptr);
  EXPECT_EQ(Fakes["rendsoft.so"].rowCounts.back(), 2u);
  ASSERT_EQ(RndDriver.modeRows.size(), 2u);
  const DrvModeRow& row = RndDriver.modeRows[1];
  EXPECT_EQ(row.width, 1024u);
  EXPECT_EQ(row.height, 768u);
  EXPECT_EQ(row.bitsPerPixel, 16u);
  // A refresh rate of 0 is passed on as it is, and the mode still gets its row.
  EXPECT_EQ(row.refreshHz, 0u);
  EXPECT_EQ(row.bitsPerPixelAgain, 16u);
  EXPECT_EQ(row.zero, 0u);
  DrvDetach();
  DrvDetach();  // nothing loaded: nothing happens
  EXPECT_EQ(Fakes["rendsoft.so"].drvCloses, 2);
  EXPECT_EQ(Fakes["rendsoft.so"].closes, 2);
}

// The fixture leaves rendspec.so absent, so the open fails and the full path has to appear in the
// trace.
TEST_F(Binding, AMissingLibraryIsNamedInTheTrace) {
  TraceCapture trace;
  EXPECT_EQ(DrvLoadLibrary("rendspec.so", 8), nullptr);
  EXPECT_TRUE(trace.Contains("Couldn't find requested DLL /opt/zandrel/data/rendspec.so"));
}

// The real loader: libraries by absolute path from an install folder.
TEST(BindingDlopen, AttachesTheCompleteLibraryAndUnloadsTheIncompleteOne) {
  TempDir dir;
  // The incomplete library takes the name that is preferred over rendsoft.so, so the attach has to
  // turn it down before it reaches the complete one.
  std::filesystem::copy_file(FAKE_RENDERER_INCOMPLETE, dir.path / "rendspec.so");
  std::filesystem::copy_file(FAKE_RENDERER_COMPLETE, dir.path / "rendsoft.so");
  AppInstallDir = dir.path;
  DrvFlags = {};
  RndDriver = {};
  DrvInfo* info = DrvAttach(16);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->version, 7u);
  EXPECT_EQ(DrvFlags.hwDetected, 0);
  // RTLD_NOLOAD gives a handle only if the library is already in the process, so null proves that
  // it was unloaded.
  EXPECT_EQ(dlopen((dir.path / "rendspec.so").c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
  void* kept = dlopen((dir.path / "rendsoft.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
  EXPECT_NE(kept, nullptr);
  // A successful dlopen adds a reference even with RTLD_NOLOAD. Without this dlclose the library
  // would stay loaded after DrvDetach and the last check would fail.
  if (kept) dlclose(kept);
  DrvDetach();
  EXPECT_EQ(dlopen((dir.path / "rendsoft.so").c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
}

TEST(BindingDlopen, TheSoftwareLibraryLoadsFromTheBuildsInstallFolder) {
  AppInstallDir = ZANDREL_DATA_DIR;
  DrvFlags = {};
  DrvFlags.direct3DScene = 1;
  RndDriver = {};
  DrvInfo* info = DrvAttach(16);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->deviceCompatible, 0u);
  EXPECT_EQ(DrvFlags.direct3DScene, 0);
  EXPECT_EQ(DrvFlags.hwDetected, 0);
  EXPECT_EQ(RndDriver.entry.DrvSetMode(16), 0);
  // The answer is 5-6-5: 124 becomes 15, 31 and 15, and 15 * 2048 + 31 * 32 + 15 = 31727.
  EXPECT_EQ(RndDriver.entry.RndGetPolyColRGB(124, 124, 124), 31727u);
  DrvDetach();
  EXPECT_EQ(RndDriver.entry.DrvInit, nullptr);
}

// The default loader gets the request here, and the folder has no leading slash.
TEST(BindingDlopen, ARelativePathIsNeverLoaded) {
  AppInstallDir = "data";
  RndDriver = {};
  EXPECT_EQ(DrvLoadLibrary("rendsoft.so", 8), nullptr);
}

}  // namespace
