// Fonts for text drawn on the display surfaces: faces found with fontconfig, glyphs rendered by FreeType in
// monochrome (as on an 8-bit palette no blending is possible), sized by the height rules of a logical font.
// Both threads make, measure and draw with fonts (the status font chooser tries fonts on the UI thread), so
// the library and every face sit behind one lock, and a font lives while anything still holds it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A logical font. height < 0: the character (em) height in pixels; > 0: the cell height; 0: a default.
struct GdiLogFont {
  int32_t height = 0;
  uint32_t weight = 400;  // 700 bold; 600 and above take the bold face
  uint32_t italic = 0;
  uint32_t charset = 0;
  std::string faceName;  // unknown names and "MS Sans Serif" take the default face, DejaVu Sans
};

struct GdiFontMetrics {
  int32_t ascent = 0, descent = 0;  // above and below the baseline, in pixels
  int32_t height = 0;               // the cell: ascent + descent
  int32_t internalLeading = 0;      // the cell minus the character height
};

// One glyph: rows of one byte per pixel (1 ink, 0 none), placed at (left, -top) from the pen on the baseline.
struct GdiGlyph {
  int32_t left = 0, top = 0, width = 0, rows = 0, advance = 0;
  std::vector<uint8_t> ink;
};

struct GdiFontFace;
using GdiFont = std::shared_ptr<GdiFontFace>;

// Null when no face can be found or opened.
GdiFont GdiCreateFont(const GdiLogFont& logFont);
// The families of the installed scalable fonts, sorted, each once: what the font chooser offers.
std::vector<std::string> GdiFontFamilies();
GdiFontMetrics GdiFontGetMetrics(const GdiFont& font);
// The file the face was found in (diagnostics and tests).
std::string GdiFontFile(const GdiFont& font);
// The glyphs of a text of Windows-1252 bytes (player names may carry accented letters), no kerning.
std::vector<GdiGlyph> GdiFontGlyphs(const GdiFont& font, std::string_view text);
// Width (sum of the integer advances) and the cell height.
void GdiFontExtent(const GdiFont& font, std::string_view text, int32_t& width, int32_t& height);
