// Draws the program's pictures: the status-panel message overlays, ball icons, computer-thinking frames
// and background tiles (written as a C++ source of bitmap resources), and the splash and exit screens
// (BMP files). Usage: bitmap_gen <data folder> <resource source>. Same bytes on every run.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "display/bmp_file.h"

namespace {
// Index 0 is the colour key of every overlay and icon: a magenta no drawn pixel uses.
const BmpColour kKey{255, 0, 255};

// An 8-bit picture that every drawing function here paints by palette index. Pixels are stored row
// by row without padding, top row first in the drawing coordinates, so pixel (x, y) sits at y *
// width + x.
struct Canvas {
  BmpPicture picture;
  Canvas(int32_t w, int32_t h, std::vector<BmpColour> colours) {
    picture.width = w;
    picture.height = h;
    picture.bitsPerPixel = 8;
    picture.colours = std::move(colours);
    // All pixels start at index 0. In overlays, balls and spin frames that entry is the key
    // colour, so whatever is left unpainted stays transparent; the background and the screens use
    // 0 as an ordinary shade and paint every pixel.
    picture.pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  }
  // Points outside the picture are dropped, so shapes may overhang an edge. The colour index is
  // not checked against the palette: callers must pass one that the palette given to the
  // constructor has.
  void Put(int32_t x, int32_t y, uint8_t c) {
    if (x >= 0 && y >= 0 && x < picture.width && y < picture.height)
      picture.pixels[static_cast<size_t>(y) * static_cast<size_t>(picture.width) + static_cast<size_t>(x)] = c;
  }
  // x1 and y1 are exclusive, so Box(7, 7, 12, 12, c) fills 5x5 pixels; an empty or reversed range
  // draws nothing.
  void Box(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t c) {
    for (int32_t y = y0; y < y1; ++y)
      for (int32_t x = x0; x < x1; ++x) Put(x, y, c);
  }
};

// A 5x7 capital alphabet for the captions, one row of bits per line, high bit left.
const std::map<char, std::array<uint8_t, 7>>& Glyphs() {
  // Only the characters the captions need are here. A new caption with another one, such as J, Q,
  // W or X, needs its glyph added first.
  static const std::map<char, std::array<uint8_t, 7>> g = {
      {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
      {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
      {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}},
      {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
      {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
      {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
      {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}},
      {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
      {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}},
      {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}},
      {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
      {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}},
      {'N', {0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x11}},
      {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
      {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
      {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
      {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
      {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
      {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
      {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
      {'Y', {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}},
      {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
      {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}},
      {'!', {0x04, 0x04, 0x04, 0x04, 0x04, 0x00, 0x04}},
      {' ', {0, 0, 0, 0, 0, 0, 0}},
  };
  return g;
}

int32_t TextWidth(const std::string& text, int32_t scale) {
  // Each character takes five columns and a blank one, and the blank after the last is taken off
  // again. "FOUL" at scale 2 is 4 * 12 - 2 = 46 pixels wide.
  return static_cast<int32_t>(text.size()) * 6 * scale - scale;
}

void Text(Canvas& c, const std::string& text, int32_t x, int32_t y, int32_t scale, uint8_t colour) {
  for (const char ch : text) {
    // at() throws for a character without a glyph, so a bad caption stops the run instead of
    // leaving a gap.
    const auto& rows = Glyphs().at(ch);
    // Bit 0x10 is the leftmost of the five columns and 0x01 the rightmost; each set bit becomes a
    // square of scale by scale pixels.
    for (int32_t r = 0; r < 7; ++r)
      for (int32_t b = 0; b < 5; ++b)
        if (rows[static_cast<size_t>(r)] & (0x10 >> b))
          c.Box(x + b * scale, y + r * scale, x + (b + 1) * scale, y + (r + 1) * scale, colour);
    x += 6 * scale;
  }
}

// A message plate: a framed bar with the caption; transparent around the rounded corners.
BmpPicture Overlay(const std::string& caption) {
  const std::vector<BmpColour> colours = {kKey, {120, 0, 0}, {255, 220, 0}, {255, 255, 255}, {40, 0, 0}};
  // The caption gets ten pixels on each side, with 96 as the least width: "FOUL" needs 66 and gets
  // 96, while "ILLEGAL SHOT" needs 142 + 20 = 162.
  Canvas c(std::max(96, TextWidth(caption, 2) + 20), 30, colours);
  // Two boxes, each one pixel short in the other's direction, make the yellow frame and leave the
  // four corner pixels at the key colour. The red box then covers all but a two-pixel border.
  c.Box(1, 0, c.picture.width - 1, 30, 2);
  c.Box(0, 1, c.picture.width, 29, 2);
  c.Box(2, 2, c.picture.width - 2, 28, 1);
  // The shadow lies one pixel right and down and must be drawn first, so that the white letters
  // cover it. Letters are 14 pixels high, which from row 8 leaves eight rows above and below.
  Text(c, caption, (c.picture.width - TextWidth(caption, 2)) / 2 + 1, 9, 2, 4);  // shadow
  Text(c, caption, (c.picture.width - TextWidth(caption, 2)) / 2, 8, 2, 3);
  return c.picture;
}

const BmpColour kBallColours[8] = {{250, 200, 0}, {0, 60, 200}, {210, 20, 20}, {100, 30, 150},
                                   {240, 110, 0}, {0, 130, 60}, {130, 30, 20}, {10, 10, 10}};

// A ball icon of 19x19: solids 1..8 in their colour, stripes 9..15 white with a band.
BmpPicture Ball(int number) {
  // Numbers start at 1, and a stripe shares its colour with the solid eight below it: 9 gives (9 -
  // 1) % 8 = 0, the same entry as 1.
  const BmpColour colour = kBallColours[(number - 1) % 8];
  Canvas c(19, 19, {kKey, colour, {250, 250, 245}, {60, 60, 60}});
  for (int32_t y = 0; y < 19; ++y)
    for (int32_t x = 0; x < 19; ++x) {
      const double dx = x - 9, dy = y - 9, d = std::sqrt(dx * dx + dy * dy);
      // Pixel (9, 9) is the centre. Beyond 9.2 the key colour stays, and from there in to 8.4 the
      // grey rim replaces both ball colour and white.
      if (d > 9.2) continue;
      // Stripes turn white more than four rows from the centre, which leaves a coloured band nine
      // rows high, rows 5 to 13.
      uint8_t p = number > 8 && std::abs(dy) > 4 ? 2 : 1;
      if (d > 8.4) p = 3;
      c.Put(x, y, p);
    }
  c.Box(7, 7, 12, 12, 2);  // the number spot
  return c.picture;
}

// Computer-thinking frames: a dot running round a ring.
BmpPicture Spin(int frame) {
  Canvas c(19, 19, {kKey, {200, 200, 200}, {255, 240, 0}});
  for (int i = 0; i < 8; ++i) {
    // Eight dots 45 degrees apart, starting at the right. As y grows downward, rising i, and so
    // the bright dot over successive frames, moves clockwise.
    const double a = i * 3.14159265358979 / 4;
    const auto x = static_cast<int32_t>(std::lround(9 + 6 * std::cos(a)));
    const auto y = static_cast<int32_t>(std::lround(9 + 6 * std::sin(a)));
    const uint8_t p = i == frame % 8 ? 2 : 1;
    // Each dot is 3x3 pixels. Centres lie between 3 and 15, so the dots stay within 2 to 17 of the
    // 19 pixels.
    c.Box(x - 1, y - 1, x + 2, y + 2, p);
  }
  return c.picture;
}

// The panel background tile: a dark green weave in eight shades.
BmpPicture Background() {
  std::vector<BmpColour> colours;
  for (int i = 0; i < 8; ++i)
    colours.push_back(
        {static_cast<uint8_t>(10 + 3 * i), static_cast<uint8_t>(60 + 8 * i), static_cast<uint8_t>(30 + 4 * i)});
  Canvas c(32, 32, colours);
  // The first term gives 0 to 4 and the checker of 4x4 cells adds 0 or 3, so the index stays
  // within the eight shades. At (4, 0) it is 12 % 5 + 3 = 5. With eight cells a side, the checker
  // continues unbroken from tile to tile.
  for (int32_t y = 0; y < 32; ++y)
    for (int32_t x = 0; x < 32; ++x)
      c.Put(x, y, static_cast<uint8_t>(((x * 3 + y * 5) ^ (x * y)) % 5 + ((x / 4 + y / 4) % 2) * 3));
  return c.picture;
}

// A splash or exit screen: a vertical gradient with a caption and a ball.
BmpPicture Screen(const std::string& caption, const std::string& line) {
  std::vector<BmpColour> colours;
  for (int i = 0; i < 64; ++i)
    colours.push_back({static_cast<uint8_t>(i), static_cast<uint8_t>(40 + i * 2), static_cast<uint8_t>(20 + i)});
  colours.push_back({255, 255, 255});
  colours.push_back({250, 200, 0});
  // These indices follow the 64 gradient shades, so they must change if the gradient's length
  // does.
  const uint8_t white = 64, gold = 65;
  Canvas c(640, 480, colours);
  // Each shade covers seven or eight rows; the last row gives 479 * 64 / 480 = 63, just below the
  // caption colours.
  for (int32_t y = 0; y < 480; ++y) c.Box(0, y, 640, y + 1, static_cast<uint8_t>(y * 64 / 480));
  Text(c, caption, (640 - TextWidth(caption, 8)) / 2, 150, 8, gold);
  Text(c, line, (640 - TextWidth(line, 3)) / 2, 300, 3, white);
  return c.picture;
}

// The bytes come out as decimal numbers, each with a comma, in lines of 32. The comma after the
// last one is valid in a C++ initialiser.
std::string Hex(const std::vector<uint8_t>& bytes) {
  std::string s;
  char buf[8];
  for (size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(buf, sizeof buf, "%u,", bytes[i]);
    s += buf;
    if (i % 32 == 31) s += '\n';
  }
  return s;
}

bool WriteFile(const std::filesystem::path& path, const std::string& text) {
  // Binary mode matters for the BMP files: on Windows, text mode would put a carriage return
  // before each byte of value 10.
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bitmap_gen <data folder> <resource source>\n");
    return 2;
  }
  const std::filesystem::path data = argv[1];
  // Only the data folder is created; the folder of the resource source must already exist, or
  // writing it fails.
  std::filesystem::create_directories(data);

  std::vector<std::pair<int, BmpPicture>> resources;
  const std::pair<int, const char*> overlays8[] = {{215, "FOUL"},        {216, "GAME OVER"},   {217, "MATCH OVER"},
                                                   {218, "MISCALL"},     {221, "PUSH OUT"},    {298, "PASSED"},
                                                   {288, "TURN PASSED"}, {359, "ILLEGAL SHOT"}};
  // Matched by position with the list above: each caption's picture is stored under both ids, so
  // 215 and 311 are both "FOUL". Keep the two lists in the same order.
  const int overlays16[] = {311, 317, 313, 314, 315, 316, 312, 360};
  for (size_t i = 0; i < 8; ++i) {
    resources.emplace_back(overlays8[i].first, Overlay(overlays8[i].second));
    resources.emplace_back(overlays16[i], Overlay(overlays8[i].second));
  }
  // Balls 1 to 15 take ids 328 to 342.
  for (int k = 1; k <= 15; ++k) resources.emplace_back(327 + k, Ball(k));
  // Listed in frame order, not by number: the fourth frame is 350. Sorting the ids would make the
  // dot jump.
  const int spins[] = {343, 344, 345, 350, 346, 347, 348, 349};
  for (int f = 0; f < 8; ++f) resources.emplace_back(spins[f], Spin(f));
  resources.emplace_back(205, Background());
  resources.emplace_back(318, Background());

  std::string source = "// Made by tools/bitmap_gen at build time.\n#include \"resources/bitmaps.h\"\n\nnamespace {\n";
  std::string table;
  // The arrays go straight into the source while their table rows are collected apart, because the
  // table has to come after every array it names. An id used twice would define the same array
  // name twice and stop the generated source from compiling.
  for (const auto& [id, picture] : resources) {
    source += "const uint8_t kBitmap" + std::to_string(id) + "[] = {\n" + Hex(BmpEncode(picture, false)) + "};\n";
    table += "    {" + std::to_string(id) + ", kBitmap" + std::to_string(id) + "},\n";
  }
  // The generated lookup searches the table in order and returns an empty span for an id it lacks.
  source +=
      "struct BitmapEntry {\n  int id;\n  std::span<const uint8_t> bytes;\n};\nconst BitmapEntry kBitmaps[] = {\n" +
      table + "};\n}  // namespace\n\n" +
      "std::span<const uint8_t> ResFindBitmap(int id) {\n"
      "  for (const BitmapEntry& e : kBitmaps)\n    if (e.id == id) return e.bytes;\n  return {};\n}\n";
  if (!WriteFile(argv[2], source)) return 1;

  const std::pair<const char*, BmpPicture> screens[] = {{"qlslogo8.bmp", Screen("ZANDREL 2", "POCKET BILLIARDS")},
                                                        {"mor640.bmp", Screen("ZANDREL 2", "MORE GAMES")},
                                                        {"zdti640.bmp", Screen("ZANDREL 2", "RACK EM UP")},
                                                        {"up640.bmp", Screen("THANKS", "FOR PLAYING")}};
  for (const auto& [name, picture] : screens) {
    const std::vector<uint8_t> bytes = BmpEncode(picture, true);
    // The string is built from a byte range, so zero bytes inside the picture are kept and
    // written.
    if (!WriteFile(data / name, std::string(bytes.begin(), bytes.end()))) return 1;
  }
  return 0;
}
