/*
 * Finds a face for a logical font, scales it to whole pixels and serves its glyphs as
 * byte-per-pixel bitmaps. GdiCreateFont opens the libraries on first need, has FindFace pick a
 * file and fixes the size and metrics. Measuring and drawing then share the face's glyph cache, so
 * the measured width is the distance the pen travels. The public calls take the library lock
 * before they touch FreeType, fontconfig or the cache, and the helpers rely on their caller
 * holding it.
 */
#include "platform/gdi_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <fontconfig/fontconfig.h>
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>
#include <utility>

struct GdiFontFace {
  FT_Face face = nullptr;
  std::string file;
  GdiFontMetrics metrics;
  std::map<uint32_t, GdiGlyph> glyphs;  // by code point, made on first use
  ~GdiFontFace();
};

namespace {
// The narrow face first, so that the status panel fits a 640-pixel screen; the plain one where it is missing.
constexpr const char* kDefaultFamily = "DejaVu Sans Condensed";
constexpr const char* kFallbackFamily = "DejaVu Sans";

// The mutex is recursive because a font can be destroyed while its own thread holds the lock: when
// FT_New_Face fails in GdiCreateFont, the destructor of the half-made font locks again.
struct FontLibrary {
  std::recursive_mutex mutex;
  FT_Library library = nullptr;
  FcConfig* config = nullptr;  // loaded once: scanning the fonts is slow
  // Set before the first attempt, so a failed start is remembered and not repeated for every font.
  bool tried = false;
};
// Never destroyed: faces held by other modules' state may be released during the program's exit.
FontLibrary& Library() {
  static FontLibrary* lib = new FontLibrary;
  return *lib;
}
using Guard = std::lock_guard<std::recursive_mutex>;

FT_Library OpenLibrary() {
  FontLibrary& lib = Library();
  if (!lib.tried) {
    lib.tried = true;
    if (FT_Init_FreeType(&lib.library) != 0) lib.library = nullptr;
    lib.config = FcInitLoadConfigAndFonts();
    // Only the fontconfig side is freed at exit. The exchange leaves null, which FindFace and
    // GdiFontFamilies take as having no fonts, while the FreeType library stays for faces released
    // later.
    std::atexit([] {
      Guard guard(Library().mutex);
      if (Library().config) FcConfigDestroy(std::exchange(Library().config, nullptr));
    });
  }
  return lib.library;
}

std::string FamilyFor(const std::string& faceName) {
  if (faceName.empty() || strcasecmp(faceName.c_str(), "MS Sans Serif") == 0) return kDefaultFamily;
  return faceName;
}

// The file and index fontconfig matches for a family and style; a family it does not have gives the default.
bool FindFace(const std::string& family, bool bold, bool italic, std::string& file, int& index) {
  FcConfig* config = Library().config;
  if (!config) return false;
  bool found = false;
  // Tried in order until a match really bears the name asked for; file and index are left
  // untouched when none does.
  for (const std::string& name : {family, std::string(kDefaultFamily), std::string(kFallbackFamily)}) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_OBLIQUE : FC_SLANT_ROMAN);
    FcPatternAddInteger(pattern, FC_WIDTH, FC_WIDTH_NORMAL);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Both substitutions must run before FcFontMatch, which expects a pattern completed by them.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (match) {
      FcChar8* matchedFamily = nullptr;
      FcChar8* path = nullptr;
      int faceIndex = 0;
      // A face may carry several family names ("DejaVu Sans", "DejaVu Sans Condensed").
      bool sameFamily = false;
      for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &matchedFamily) == FcResultMatch; ++i)
        sameFamily = sameFamily || strcasecmp(reinterpret_cast<const char*>(matchedFamily), name.c_str()) == 0;
      // FcFontMatch returns the closest font, not just an exact one, so a result of another family
      // is passed over and the next name gets its turn.
      if (sameFamily && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
        FcPatternGetInteger(match, FC_INDEX, 0, &faceIndex);
        // The path belongs to the match, so it is copied before the match is destroyed.
        file = reinterpret_cast<const char*>(path);
        index = faceIndex;
        found = true;
      }
      FcPatternDestroy(match);
    }
    if (found) break;
  }
  return found;
}

// Windows-1252 to Unicode: only 0x80..0x9F differ from Latin-1.
uint32_t CodePoint(uint8_t byte) {
  static constexpr uint16_t k80[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                       0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
  return byte >= 0x80 && byte < 0xA0 ? k80[byte - 0x80] : byte;
}

// The returned reference stays good while more glyphs are added, because a map does not move its
// elements. A character the face lacks has index 0 and gets the face's missing-glyph shape. A
// glyph that fails to load is cached too, blank and with no advance.
const GdiGlyph& Glyph(GdiFontFace& f, uint32_t code) {
  auto it = f.glyphs.find(code);
  if (it != f.glyphs.end()) return it->second;
  GdiGlyph g;
  const FT_UInt index = FT_Get_Char_Index(f.face, code);
  if (FT_Load_Glyph(f.face, index, FT_LOAD_TARGET_MONO | FT_LOAD_RENDER) == 0) {
    const FT_GlyphSlot slot = f.face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP) FT_Render_Glyph(slot, FT_RENDER_MODE_MONO);
    const FT_Bitmap& bm = slot->bitmap;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = static_cast<int32_t>(bm.width);
    g.rows = static_cast<int32_t>(bm.rows);
    // The advance is in 1/64 pixel, and adding 32 rounds it to the nearest pixel: 490 gives 522 >>
    // 6 = 8.
    g.advance = static_cast<int32_t>((slot->advance.x + 32) >> 6);
    g.ink.assign(static_cast<size_t>(g.width) * static_cast<size_t>(g.rows), 0);
    for (int32_t y = 0; y < g.rows; ++y) {
      // Rows are pitch bytes apart, which can be more than the pixels need.
      const uint8_t* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
      for (int32_t x = 0; x < g.width; ++x) {
        // Monochrome rows hold eight pixels a byte, leftmost in the highest bit: x = 10 is bit 5
        // of byte 1.
        const bool ink =
            bm.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x >> 3] >> (7 - (x & 7))) & 1) != 0 : row[x] >= 128;
        g.ink[static_cast<size_t>(y) * static_cast<size_t>(g.width) + static_cast<size_t>(x)] = ink ? 1 : 0;
      }
    }
  }
  return f.glyphs.emplace(code, std::move(g)).first->second;
}
}  // namespace

GdiFontFace::~GdiFontFace() {
  // Closing a face changes the library's own list of faces, so it needs the lock even though
  // nobody holds this font any more.
  Guard guard(Library().mutex);
  if (face) FT_Done_Face(face);
}

std::vector<std::string> GdiFontFamilies() {
  Guard guard(Library().mutex);
  OpenLibrary();
  FcConfig* config = Library().config;
  std::vector<std::string> families;
  if (!config) return families;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  if (FcFontSet* set = FcFontList(config, pattern, objects)) {
    for (int i = 0; i < set->nfont; ++i) {
      FcChar8* family = nullptr;
      if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch)
        families.emplace_back(reinterpret_cast<const char*>(family));
    }
    FcFontSetDestroy(set);
  }
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  // unique drops only neighbouring duplicates, so the sort has to come first.
  std::sort(families.begin(), families.end());
  families.erase(std::unique(families.begin(), families.end()), families.end());
  return families;
}

GdiFont GdiCreateFont(const GdiLogFont& logFont) {
  Guard guard(Library().mutex);
  FT_Library library = OpenLibrary();
  if (!library) return nullptr;
  std::string file;
  int index = 0;
  if (!FindFace(FamilyFor(logFont.faceName), logFont.weight >= 600, logFont.italic != 0, file, index)) return nullptr;
  auto font = std::make_shared<GdiFontFace>();
  if (FT_New_Face(library, file.c_str(), index, &font->face) != 0) {
    // Null tells the destructor that there is no face to close.
    font->face = nullptr;
    return nullptr;
  }
  font->file = file;
  const FT_Face face = font->face;
  const double unitsPerEm = face->units_per_EM ? face->units_per_EM : 2048;
  // FreeType gives the descender as negative below the baseline, so it is flipped to a distance.
  // The OS/2 table's values replace both where the face has one.
  double winAscent = face->ascender, winDescent = -face->descender;
  if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2))) {
    winAscent = os2->usWinAscent;
    winDescent = os2->usWinDescent;
  }
  // A negative height is the character height, a positive one the whole cell.
  double em = 12;
  // With 2048 units per em, ascent 1900 and descent 484, a height of 20 gives 20 * 2048 / 2384 =
  // 17.2, so 17 pixels. The metrics then come to ascent 16, descent 4, cell height 20 and internal
  // leading 3.
  if (logFont.height < 0)
    em = -static_cast<double>(logFont.height);
  else if (logFont.height > 0)
    em = logFont.height * unitsPerEm / (winAscent + winDescent);
  const auto pixels = static_cast<FT_UInt>(std::max(1L, std::lround(em)));
  // A width of 0 means the same as the height. The size must not change after this, as cached
  // glyphs and metrics depend on it.
  FT_Set_Pixel_Sizes(face, 0, pixels);
  GdiFontMetrics& m = font->metrics;
  m.ascent = static_cast<int32_t>(std::lround(winAscent * pixels / unitsPerEm));
  m.descent = static_cast<int32_t>(std::lround(winDescent * pixels / unitsPerEm));
  m.height = m.ascent + m.descent;
  m.internalLeading = m.height - static_cast<int32_t>(pixels);
  return font;
}

// Needs no lock, since the metrics are final before GdiCreateFont returns the font.
GdiFontMetrics GdiFontGetMetrics(const GdiFont& font) { return font ? font->metrics : GdiFontMetrics{}; }

std::string GdiFontFile(const GdiFont& font) { return font ? font->file : std::string(); }

// Returns copies, one per byte of text, so the caller can draw them after the lock is released.
std::vector<GdiGlyph> GdiFontGlyphs(const GdiFont& font, std::string_view text) {
  std::vector<GdiGlyph> out;
  if (!font) return out;
  Guard guard(Library().mutex);
  out.reserve(text.size());
  for (const char c : text) out.push_back(Glyph(*font, CodePoint(static_cast<uint8_t>(c))));
  return out;
}

// Empty text has width 0 but still the full cell height; a null font gives 0 for both.
void GdiFontExtent(const GdiFont& font, std::string_view text, int32_t& width, int32_t& height) {
  width = 0;
  height = 0;
  if (!font) return;
  Guard guard(Library().mutex);
  for (const char c : text) width += Glyph(*font, CodePoint(static_cast<uint8_t>(c))).advance;
  height = font->metrics.height;
}
