// BMP pictures: the file format both ways, damaged files, the images the program shows and fits into its
// palette, and screenshots.
#include "display/bmp.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "app/shell.h"
#include "display/bmp_file.h"
#include "display_fixture.h"
#include "resources/bitmaps.h"
#include "support/temp_dir.h"
#include "support/trace_capture.h"

namespace {
// Builds a picture whose content follows from its size and depth, so that a decoded copy can be
// compared exactly. At 4 bits and width 3 the first row is 0, 5, 10.
BmpPicture Pattern(int32_t width, int32_t height, uint32_t bits) {
  BmpPicture p;
  p.width = width;
  p.height = height;
  p.bitsPerPixel = bits;
  // Using 200 colours instead of 256 makes a decoder take the table's length from the header.
  // Every pixel value stays below the colour count, so at 4 and 8 bits each is a valid index.
  const uint32_t colours = bits == 4 ? 16 : 200;
  for (uint32_t i = 0; i < colours; ++i)
    p.colours.push_back({static_cast<uint8_t>(i * 7), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 3)});
  // At 4 and 8 bits a pixel is one index in a byte of its own, and packing is left to BmpEncode.
  // At 24 bits three bytes make a pixel.
  const size_t bytes = bits == 24 ? 3 : 1;
  for (int32_t i = 0; i < width * height * static_cast<int32_t>(bytes); ++i)
    p.pixels.push_back(static_cast<uint8_t>((i * 37 + i / width) % colours));
  return p;
}

// Writes the low byte first, as BMP headers store their numbers. The four bytes must already
// exist, since the vector is not grown.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

TEST(BmpFileTest, RoundTripsAtFourAndEightBitsWithOddWidths) {
  // Rows are padded to a multiple of four bytes, and these widths leave different remainders.
  // Width 17 takes 9 bytes at 4 bits, padded to 12, and 17 bytes at 8 bits, padded to 20.
  for (const uint32_t bits : {4u, 8u})
    for (const int32_t width : {1, 3, 9, 17, 31})
      for (const bool fileHeader : {true, false}) {
        // Without the file header the data starts at the info header, the form in which bitmap
        // resources are stored. Encoder and decoder must be given the same choice.
        const BmpPicture p = Pattern(width, 5, bits);
        BmpPicture back;
        std::string error;
        ASSERT_TRUE(BmpDecode(BmpEncode(p, fileHeader), fileHeader, back, error)) << bits << " " << width << error;
        EXPECT_EQ(back.width, width);
        EXPECT_EQ(back.height, 5);
        EXPECT_EQ(back.colours, p.colours);
        EXPECT_EQ(back.pixels, p.pixels) << bits << " bits, width " << width;
      }
}

TEST(BmpFileTest, ATopDownFileKeepsItsRowOrderAndFourBitsReadTheHighNibbleFirst) {
  BmpPicture p = Pattern(3, 2, 4);
  std::vector<uint8_t> bytes = BmpEncode(p, true);
  // Written bottom-up; turned into a top-down file by negating the height and swapping the two rows.
  Put32(bytes, 22, static_cast<uint32_t>(-2));
  // Three 4-bit pixels fill two bytes, padded to four, so the two rows are the last eight bytes of
  // the file.
  const size_t rows = bytes.size() - 8;
  std::swap_ranges(bytes.begin() + static_cast<ptrdiff_t>(rows), bytes.begin() + static_cast<ptrdiff_t>(rows + 4),
                   bytes.begin() + static_cast<ptrdiff_t>(rows + 4));
  BmpPicture back;
  std::string error;
  ASSERT_TRUE(BmpDecode(bytes, true, back, error));
  EXPECT_EQ(back.pixels, p.pixels);
  // Width 3: the third index of a row is the high nibble of the row's second byte.
  EXPECT_EQ(back.pixels[2], bytes[rows + 1] >> 4);
}

TEST(BmpFileTest, DamagedOrUnsupportedFilesAreRefusedWithAReason) {
  // At 9 by 4 with 200 colours this is 54 bytes of headers, 800 of colour table and four rows of
  // 12, 902 bytes in all. Each case below damages one thing in a copy of it.
  const std::vector<uint8_t> good = BmpEncode(Pattern(9, 4, 8), true);
  // The expected reason is also the order of checks: a case passes only if no earlier check
  // refuses the file for something else. Height 0x80000000 is the one negative height with no
  // positive counterpart, so it cannot be turned into a row count.
  struct Case {
    const char* what;
    size_t at;  // a header field to overwrite, or the length to cut to when value is unused
    uint32_t value;
    bool cut;
  } cases[] = {
      {"shorter than its headers", 30, 0, true},
      {"not a BMP file", 0, 0x4142, false},
      {"bad info header size", 14, 12, false},
      {"bad info header size", 14, 0x7FFFFFFF, false},
      {"bad width", 18, 0, false},
      {"bad width", 18, 0x80000000u, false},
      {"bad height", 22, 0, false},
      {"bad height", 22, 0x80000000u, false},
      {"more than one plane", 26, 0x00180002, false},
      {"only 4- and 8-bit pictures are read", 28, 24, false},
      {"only 4- and 8-bit pictures are read", 28, 1, false},
      {"compressed pictures are not read", 30, 1, false},
      {"more colours than the bit count allows", 46, 257, false},
      {"colour table past the end of the file", 46, 256, true},
      {"pixel rows past the end of the file", good.size() - 1, 0, true},
      {"bad pixel offset", 10, 20, false},
      {"bad pixel offset", 10, 0x7FFFFFF0, false},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = good;
    if (c.cut) {
      // Offset 46 stands for a cut inside the colour table: 310 bytes remain, while 200 colours
      // need 854. The other cuts use the offset as the new length.
      bytes.resize(c.at == 46 ? 54 + 256 : c.at);
    } else if (c.at == 26 || c.at == 0) {
      // These two fields are 16 bits wide. Four bytes written at 26 would run into the bit count
      // at 28. At 0, the value 0x4142 puts the letters BA where BM belongs.
      bytes[c.at] = static_cast<uint8_t>(c.value);
      bytes[c.at + 1] = static_cast<uint8_t>(c.value >> 8);
    } else {
      Put32(bytes, c.at, c.value);
    }
    BmpPicture out;
    // A marker that no decoded picture here would have, to show that a refusal leaves the caller's
    // picture as it was.
    out.width = 77;
    std::string error;
    EXPECT_FALSE(BmpDecode(bytes, true, out, error)) << c.what;
    EXPECT_EQ(error, c.what);
    EXPECT_EQ(out.width, 77) << "a refused file changes nothing";
  }
}

TEST(BmpFileTest, ATwentyFourBitFileIsWrittenButNotRead) {
  const std::vector<uint8_t> bytes = BmpEncode(Pattern(5, 3, 24), true);
  EXPECT_EQ(bytes.size(), 54u + 16u * 3u);  // rows of 15 bytes padded to 16
  BmpPicture out;
  std::string error;
  EXPECT_FALSE(BmpDecode(bytes, true, out, error));
}

class BmpTest : public DisplayTest {};

TEST_F(BmpTest, ImagesLoadWithTheirColoursPackedForTheMode) {
  StartMode(true, 640, 480, 16);
  BmpImage image;
  ASSERT_EQ(BmpLoadResource(315, &image), 1);  // the 16-bit push-out overlay
  EXPECT_GT(image.width, 0);
  EXPECT_EQ(image.slot, -1);
  EXPECT_EQ(image.rgb[0].red, 255);  // the key colour stays at entry 0
  // Full red and blue without green in 5-6-5 form: 31 in the top five bits gives 0xF800, and 31 in
  // the low five adds 0x001F.
  EXPECT_EQ(image.packed[0], 0xF81Fu);
  EXPECT_EQ(image.pixels.size(), static_cast<size_t>(image.width * image.height));

  TempDir dir;
  TraceCapture trace;
  // The failed loads below are given a filled image, so that the later comparison shows they left
  // its pixels in place.
  BmpImage kept = image;
  EXPECT_EQ(BmpLoadFile(dir.path / "missing.bmp", &kept), 0);
  EXPECT_TRUE(trace.Contains("cannot be opened"));
  // The signature is right but the text is only 13 bytes long, so it is the length check that
  // refuses it.
  std::ofstream(dir.path / "bad.bmp") << "BM not really";
  EXPECT_EQ(BmpLoadFile(dir.path / "bad.bmp", &kept), 0);
  EXPECT_TRUE(trace.Contains("shorter than its headers"));
  EXPECT_EQ(kept.pixels, image.pixels);
  EXPECT_EQ(BmpLoadResource(9999, &kept), 0);

  ASSERT_EQ(BmpLoadFile(std::filesystem::path(ZANDREL_DATA_DIR) / "qlslogo8.bmp", &kept), 1);
  EXPECT_EQ(kept.width, 640);
  // The 256 palette entries less the 20 system ones, ten at each end.
  EXPECT_LE(kept.colours, 236);
}

TEST_F(BmpTest, ThePaletteFittingsStayInsideTheProgramsEntries) {
  BmpImage image;
  // Colours move up by 10 to clear the low system entries, and the count is held to 246, the end
  // of the program's range, since 240 + 10 would pass it. Index 5 becomes 15, but 246 would become
  // 256, so it falls back to 10.
  image.colours = 240;
  image.pixels = {5, 246, 0};
  image.rgb[0] = {1, 2, 3};
  BmpReserveSystemColors(&image);
  EXPECT_EQ(image.colours, 246);
  EXPECT_EQ(image.rgb[10].blue, 3);
  EXPECT_EQ(image.pixels, (std::vector<uint8_t>{15, 10, 10}));

  // Below 90: n = 16 takes entries 74..89; a count above 80 is held to 80, never reaching the system entries.
  GamePalette.fill({});
  // The block is placed to end at entry 89: 90 - 16 = 74, so index 0 becomes 74 and index 15
  // becomes 89.
  image = BmpImage{};
  image.colours = 16;
  image.rgb[0] = {9, 9, 9};
  image.pixels = {0, 15};
  BmpMovePaletteBelow90(&image);
  EXPECT_EQ(GamePalette[74].red, 9);
  EXPECT_EQ(image.pixels, (std::vector<uint8_t>{74, 89}));
  image.colours = 200;
  image.pixels = {0};
  // A marker on the last low system entry. With 200 colours held to 80 the block starts at 90 - 80
  // = 10, and one entry lower would overwrite the marker.
  GamePalette[9] = {1, 1, 1};
  BmpMovePaletteBelow90(&image);
  EXPECT_EQ(GamePalette[9].red, 1);
  EXPECT_EQ(image.pixels[0], 10);
  image.colours = 256;
  BmpCopyPaletteAt10(&image);  // held to 236 entries: 10..245
  EXPECT_EQ(GamePalette[9].red, 1);

  // Fitting: the nearest of 10..245, the first of equals, never a system entry.
  GamePalette.fill({0, 0, 0});
  // Entry 5 matches the image's first colour exactly but is a system entry, so it must be passed
  // over. Entries 40 and 41 are equally near and the lower wins. Blue 255 goes to entry 60, only 5
  // away.
  GamePalette[5] = {200, 10, 10};
  GamePalette[40] = {190, 0, 0};
  GamePalette[41] = {190, 0, 0};
  GamePalette[60] = {0, 0, 250};
  image = BmpImage{};
  image.colours = 2;
  image.rgb[0] = {200, 10, 10};
  image.rgb[1] = {0, 0, 255};
  image.pixels = {1, 0, 1};
  BmpFitToGamePalette(&image);
  EXPECT_EQ(image.pixels, (std::vector<uint8_t>{60, 40, 60}));
}

TEST_F(BmpTest, AnImageLargerThanTheScreenIsCentredAndCropped) {
  StartMode(true, 640, 480, 8);
  // Drawing is tested as for the active program. The flag is global and is put back at the end of
  // the test.
  AppActive = 1;
  BmpImage image;
  // Two columns and four rows more than the screen: centring drops half of each, one column on the
  // left and two rows at the top.
  image.width = 642;
  image.height = 484;
  image.colours = 4;
  image.pixels.assign(642u * 484u, 1);
  // Mark the image's first column and row that should still show, and the ones cropped away.
  for (int32_t y = 0; y < 484; ++y) image.pixels[static_cast<size_t>(y) * 642] = 3;        // column 0: cropped
  for (int32_t y = 0; y < 484; ++y) image.pixels[static_cast<size_t>(y) * 642 + 1] = 2;    // column 1: shown at 0
  for (int32_t x = 0; x < 642; ++x) image.pixels[2u * 642u + static_cast<size_t>(x)] = 2;  // row 2: shown at 0
  BmpDrawCentered(&image);
  DxSurface* shown = FrontBuffer;  // the flip brought the picture to the front
  // Screen point (0, 5) is image point (1, 7), in the marked column. (5, 0) is (6, 2), in the
  // marked row, and (639, 479) is (640, 481), which is plain.
  EXPECT_EQ(ReadPixel(shown, 0, 5), 2u);
  EXPECT_EQ(ReadPixel(shown, 5, 0), 2u);
  EXPECT_EQ(ReadPixel(shown, 639, 479), 1u);
  EXPECT_EQ(Gfx.access, 0u);
  AppActive = 0;
}

TEST_F(BmpTest, ScreenshotsAreNumberedAndWrittenAsTheFormatSays) {
  TempDir dir;
  Bmp.screenshotFolder = dir.path;
  // Numbers 0 and 1 are taken, so the next screenshot must become 000002 and leave these two files
  // alone.
  std::ofstream(dir.path / "fr000000.bmp") << "x";
  std::ofstream(dir.path / "fr000001.bmp") << "x";
  GamePalette[7] = {10, 20, 30};
  std::vector<uint8_t> frame(640u * 480u);
  // Each pixel holds its row number, cut to a byte. The last row, 479, holds 223 and the first
  // holds 0, so the first pixel byte in the file shows which row was written first.
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>(i / 640);
  BmpWriteScreenshot(frame.data(), 640, 480, 640, 8);
  const std::vector<uint8_t> shot = ReadFileBytes(dir.path / "fr000002.bmp");
  // 14 bytes of file header, 40 of info header and 256 colours of four bytes make 1078. At 8 bits
  // and width 640 the rows need no padding.
  ASSERT_EQ(shot.size(), 1078u + 640u * 480u);
  EXPECT_EQ(shot[10], 1078 & 0xFF);
  EXPECT_EQ(shot[46], 0);  // 256 colours: biClrUsed's low byte
  EXPECT_EQ(shot[47], 1);
  // The table starts at 54 with four bytes to an entry, so entry 7 is at 82. Its bytes run in the
  // reverse order of the palette's red, green, blue.
  EXPECT_EQ(shot[54 + 7 * 4], 30);  // blue, green, red, 0
  EXPECT_EQ(shot[54 + 7 * 4 + 2], 10);
  EXPECT_EQ(shot[1078], frame[479u * 640u]);  // the last row first

  // 16 bits: 5-6-5 to 5-5-5; a width of 3 pads each row to 8 bytes with zeros, never reading past the width.
  const uint16_t pixels16[2][4] = {{0xFFFF, 0xF800, 0x001F, 0xBEEF}, {0x07E0, 0, 0, 0xBEEF}};
  // The row length passed is 8 bytes, four pixels, while the width is three. The fourth pixel,
  // 0xBEEF, must not reach the file.
  BmpWriteScreenshot(pixels16, 3, 2, 8, 16);
  const std::vector<uint8_t> s16 = ReadFileBytes(dir.path / "fr000003.bmp");
  ASSERT_EQ(s16.size(), 58u + 2u * 8u);
  EXPECT_EQ(s16[28], 16);
  // Reads the 16-bit value number i of the pixel data, low byte first. Each padded row holds four
  // values, so 0 to 3 are the bottom row and 4 to 7 the top one.
  auto at = [&](size_t i) { return static_cast<uint16_t>(s16[58 + 2 * i] | (s16[59 + 2 * i] << 8)); };
  // Green loses its lowest bit and moves down one place: 0x07E0 is 63 in six bits, which becomes
  // 31 in five, or 0x03E0. Red moves from 0xF800 to 0x7C00 in the same way, while blue stays where
  // it is.
  EXPECT_EQ(at(0), 0x03E0u);  // bottom row first: green
  EXPECT_EQ(at(3), 0u);       // padding
  EXPECT_EQ(at(4), 0x7FFFu);
  EXPECT_EQ(at(5), 0x7C00u);
  EXPECT_EQ(at(6), 0x001Fu);
  EXPECT_EQ(at(7), 0u);
  BmpWriteScreenshot(pixels16, 3, 2, 8, 15);  // 5-5-5 already: unchanged
  const std::vector<uint8_t> s15 = ReadFileBytes(dir.path / "fr000004.bmp");
  ASSERT_EQ(s15.size(), 58u + 16u);
  // The top row's first pixel, 0xFFFF, stays whole at depth 15, while at depth 16 it became
  // 0x7FFF.
  EXPECT_EQ(s15[58 + 8], 0xFF);
  EXPECT_EQ(s15[58 + 9], 0xFF);

  // Neither the folder nor its parent exists. The call must return without creating them.
  Bmp.screenshotFolder = dir.path / "not" / "there";
  BmpWriteScreenshot(frame.data(), 640, 480, 640, 8);  // skipped quietly
  EXPECT_FALSE(std::filesystem::exists(Bmp.screenshotFolder));
}

TEST(BmpResourceTest, EveryPanelPictureIsThere) {
  std::vector<int> ids = {205, 215, 216, 217, 218, 221, 288, 298, 311, 312, 313, 314, 315, 316, 317, 318, 359, 360};
  for (int id = 328; id <= 350; ++id) ids.push_back(id);
  for (const int id : ids) {
    BmpPicture p;
    std::string error;
    // Resources carry no file header, hence the false. The assertion stops the test at the first
    // picture that fails to decode, since the checks after it read the colour table.
    ASSERT_TRUE(BmpDecode(ResFindBitmap(id), false, p, error)) << id << " " << error;
    // These two are drawn without a transparent colour, so entry 0 may be anything. In the others
    // it must be magenta, the key colour.
    const bool background = id == 205 || id == 318;
    const bool icon = id >= 328 && id <= 350;
    if (!background) {
      EXPECT_EQ(p.colours[0], (BmpColour{255, 0, 255})) << id << ": the key colour first";
    }
    if (icon) {
      EXPECT_EQ(p.width, 19) << id;
    }
  }
}
}  // namespace
