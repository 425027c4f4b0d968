#include "testing/bmp_fixtures.h"

#include <initializer_list>

#include "testing/bmp_builder.h"

namespace pixtile::testing {
namespace {

// A palette colour that differs for every index and is never black, so that a wrong
// index, a missing entry and palette entry 0 all show.
std::uint32_t tone(std::uint32_t index) { return index | (255 - index) << 8 | (index ^ 0x5A) << 16; }

std::vector<std::uint32_t> tones(std::uint32_t count) {
  std::vector<std::uint32_t> palette;
  for (std::uint32_t i = 0; i < count; ++i) {
    palette.push_back(tone(i));
  }
  return palette;
}

std::string bytes(std::initializer_list<unsigned char> values) { return std::string(values.begin(), values.end()); }

BmpFixture uncompressed(std::string name, BmpFormat format, std::vector<std::uint32_t> stored,
                        std::vector<std::uint32_t> pixels) {
  const std::int32_t height = format.height < 0 ? -format.height : format.height;
  return {std::move(name),   bmpFile(format, bmpRows(format, pixelList(format.width, std::move(stored)))),
          format.width,      height,
          std::move(pixels), {}};
}

BmpFixture withAlpha(std::string name, BmpFormat format, std::vector<std::uint32_t> stored,
                     std::vector<std::uint32_t> pixels, std::vector<std::uint8_t> alphas) {
  BmpFixture fixture = uncompressed(std::move(name), format, std::move(stored), std::move(pixels));
  fixture.alphas = std::move(alphas);
  return fixture;
}

BmpFixture compressed(std::string name, const BmpFormat& format, const std::string& stream,
                      std::vector<std::uint32_t> pixels) {
  return {std::move(name), bmpFile(format, stream), format.width, format.height, std::move(pixels), {}};
}

std::vector<BmpFixture> makeFixtures() {
  const auto t = tone;
  std::vector<BmpFixture> all;
  all.push_back({"empty_file", "", 0, 0, {}, {}});

  // Written out byte by byte, so that the order of the header words and of a palette
  // entry's blue, green and red does not rest on the builder.
  all.push_back({"handmade_8bit",
                 bytes({'B',  'M',  66,   0, 0,    0, 0, 0, 0, 0, 62, 0, 0, 0,        // file header
                        40,   0,    0,    0, 2,    0, 0, 0, 1, 0, 0,  0, 1, 0, 8, 0,  // size, 2 x 1
                        0,    0,    0,    0, 4,    0, 0, 0, 0, 0, 0,  0, 0, 0, 0, 0,  //
                        2,    0,    0,    0, 0,    0, 0, 0,                           // two colours
                        0x10, 0x20, 0x30, 0, 0xFF, 0, 0, 0,                           // palette
                        1,    0,    0,    0}),                                        // one row
                 2,
                 1,
                 {0xFF0000, 0x102030},
                 {}});

  all.push_back(uncompressed("palette1_full_odd_width",
                             {.width = 9, .height = 2, .depth = 1, .palette = tones(2), .colourCount = 0},
                             {1, 0, 1, 1, 0, 0, 1, 0, 1,  //
                              0, 1, 0, 0, 1, 1, 0, 1, 0},
                             {t(1), t(0), t(1), t(1), t(0), t(0), t(1), t(0), t(1),  //
                              t(0), t(1), t(0), t(0), t(1), t(1), t(0), t(1), t(0)}));
  all.push_back(uncompressed("palette1_short", {.width = 3, .height = 1, .depth = 1, .palette = tones(1)}, {0, 1, 0},
                             {t(0), 0, t(0)}));
  all.push_back(uncompressed("palette4_full_odd_width",
                             {.width = 5, .height = 2, .depth = 4, .palette = tones(16), .colourCount = 0},
                             {0, 15, 7, 8, 1,  //
                              14, 2, 13, 3, 12},
                             {t(0), t(15), t(7), t(8), t(1),  //
                              t(14), t(2), t(13), t(3), t(12)}));
  all.push_back(uncompressed("palette4_short", {.width = 3, .height = 2, .depth = 4, .palette = tones(3)},
                             {0, 1, 2,  //
                              3, 15, 1},
                             {t(0), t(1), t(2),  //
                              0, 0, t(1)}));
  all.push_back(uncompressed("palette8_full",
                             {.width = 3, .height = 2, .depth = 8, .palette = tones(256), .colourCount = 0},
                             {0, 255, 128,  //
                              1, 254, 127},
                             {t(0), t(255), t(128),  //
                              t(1), t(254), t(127)}));
  all.push_back(uncompressed("palette8_short", {.width = 5, .height = 1, .depth = 8, .palette = tones(2)},
                             {0, 1, 2, 255, 1}, {t(0), t(1), 0, 0, t(1)}));
  // A count past 256 names more entries than an index can reach: 256 are read.
  all.push_back(uncompressed("palette8_count_past_256",
                             {.width = 2, .height = 1, .depth = 8, .palette = tones(256), .colourCount = 300}, {255, 0},
                             {t(255), t(0)}));

  // 5-5-5 with the top bit unused; 5-bit values widen by repeating their top bits.
  all.push_back(uncompressed("rgb16_555", {.width = 3, .height = 3, .depth = 16},
                             {0x7FFF, 0x8000, 0x0001,  //
                              0x7C00, 0x03E0, 0x001F,  //
                              0x4210, 0x2108, 0x56B5},
                             {0xFFFFFF, 0x000000, 0x080000,  //
                              0x0000FF, 0x00FF00, 0xFF0000,  //
                              0x848484, 0x424242, 0xADADAD}));
  all.push_back(uncompressed(
      "bitfields16_565",
      {.width = 3, .height = 1, .depth = 16, .compression = kBmpBitfields, .masks = {0xF800, 0x07E0, 0x001F}},
      {0xFFFF, 0x0020, 0xF800}, {0xFFFFFF, 0x000400, 0x0000FF}));
  // Each component reads its own mask, overlapping or not; an empty mask gives 0.
  all.push_back(
      uncompressed("bitfields16_overlapping_and_empty",
                   {.width = 2, .height = 1, .depth = 16, .compression = kBmpBitfields, .masks = {0xFF00, 0x0FF0, 0}},
                   {0xABCD, 0x1234}, {0x00BCAB, 0x002312}));
  // One-bit components widen to 0 or 255; a 14-bit one keeps its top 8 bits.
  all.push_back(uncompressed(
      "bitfields16_narrow_and_wide",
      {.width = 3, .height = 1, .depth = 16, .compression = kBmpBitfields, .masks = {0x8000, 0x0001, 0x7FFE}},
      {0x8001, 0x7FFE, 0x4000}, {0x00FFFF, 0xFF0000, 0x800000}));

  all.push_back(uncompressed("rgb24_bottom_up_odd_width", {.width = 3, .height = 2, .depth = 24},
                             {0x123456, 0xFF0000, 0x00FF00,  //
                              0x0000FF, 0xFFFFFF, 0x000000},
                             {0x563412, 0x0000FF, 0x00FF00,  //
                              0xFF0000, 0xFFFFFF, 0x000000}));
  all.push_back(uncompressed("rgb24_top_down_odd_width", {.width = 3, .height = -2, .depth = 24},
                             {0x123456, 0xFF0000, 0x00FF00,  //
                              0x0000FF, 0xFFFFFF, 0x000000},
                             {0x563412, 0x0000FF, 0x00FF00,  //
                              0xFF0000, 0xFFFFFF, 0x000000}));
  // Without masks the fourth byte is ignored.
  all.push_back(uncompressed("rgb32", {.width = 2, .height = 2, .depth = 32},
                             {0xAA123456, 0x00FF0000,  //
                              0xFF0000FF, 0x0000FF00},
                             {0x563412, 0x0000FF,  //
                              0xFF0000, 0x00FF00}));
  all.push_back(uncompressed("bitfields32_rgbx",
                             {.width = 2,
                              .height = 1,
                              .depth = 32,
                              .compression = kBmpBitfields,
                              .masks = {0xFF000000, 0x00FF0000, 0x0000FF00}},
                             {0x11223344, 0xFF0000FF}, {0x332211, 0x0000FF}));
  // 10-bit components keep their top 8 bits; bits outside every mask are ignored.
  all.push_back(uncompressed("bitfields32_10bit_top_down",
                             {.width = 2,
                              .height = -2,
                              .depth = 32,
                              .compression = kBmpBitfields,
                              .masks = {0x3FF00000, 0x000FFC00, 0x000003FF}},
                             {0x3FF00000, 0x00000200,  //
                              0xC0000000, 0x000FFC00},
                             {0x0000FF, 0x800000,  //
                              0x000000, 0x00FF00}));

  all.push_back(uncompressed("core1_odd_width",
                             {.width = 9, .height = 2, .depth = 1, .header = BmpHeader::core, .palette = tones(2)},
                             {1, 1, 0, 0, 1, 0, 1, 0, 0,  //
                              0, 0, 1, 1, 0, 1, 0, 1, 1},
                             {t(1), t(1), t(0), t(0), t(1), t(0), t(1), t(0), t(0),  //
                              t(0), t(0), t(1), t(1), t(0), t(1), t(0), t(1), t(1)}));
  all.push_back(uncompressed("core4",
                             {.width = 3, .height = 2, .depth = 4, .header = BmpHeader::core, .palette = tones(16)},
                             {15, 0, 9,  //
                              4, 5, 6},
                             {t(15), t(0), t(9),  //
                              t(4), t(5), t(6)}));
  all.push_back(uncompressed("core8",
                             {.width = 2, .height = 2, .depth = 8, .header = BmpHeader::core, .palette = tones(256)},
                             {200, 3,  //
                              0, 255},
                             {t(200), t(3),  //
                              t(0), t(255)}));
  all.push_back(uncompressed("core24_odd_width", {.width = 3, .height = 2, .depth = 24, .header = BmpHeader::core},
                             {0x010203, 0x040506, 0x070809,  //
                              0xFFFFFF, 0x000000, 0x808080},
                             {0x030201, 0x060504, 0x090807,  //
                              0xFFFFFF, 0x000000, 0x808080}));
  // The newer headers, as ImageMagick and GIMP write them: their masks count only with
  // bit fields, their colour space is not applied.
  all.push_back(uncompressed("v4_rgb24_masks_unused",
                             {.width = 3,
                              .height = 2,
                              .depth = 24,
                              .header = BmpHeader::v4,
                              .masks = {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000}},
                             {0x123456, 0xFF0000, 0x00FF00,  //
                              0x0000FF, 0xFFFFFF, 0x000000},
                             {0x563412, 0x0000FF, 0x00FF00,  //
                              0xFF0000, 0xFFFFFF, 0x000000}));
  all.push_back(uncompressed("v5_palette8_top_down",
                             {.width = 3, .height = -2, .depth = 8, .header = BmpHeader::v5, .palette = tones(4)},
                             {0, 1, 2,  //
                              3, 2, 1},
                             {t(0), t(1), t(2),  //
                              t(3), t(2), t(1)}));
  // Without bit fields a 32-bit picture's fourth byte is not alpha, in any header.
  all.push_back(uncompressed("v5_rgb32_fourth_byte_unused",
                             {.width = 2,
                              .height = 1,
                              .depth = 32,
                              .header = BmpHeader::v5,
                              .masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}},
                             {0x00123456, 0x80FF0000}, {0x563412, 0x0000FF}));
  // GIMP's picture with alpha: 32 bits, A8 R8 G8 B8 in bit fields.
  all.push_back(withAlpha("v5_bitfields32_alpha",
                          {.width = 2,
                           .height = 2,
                           .depth = 32,
                           .compression = kBmpBitfields,
                           .header = BmpHeader::v5,
                           .masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}},
                          {0xFF123456, 0x00FF0000,  //
                           0x800000FF, 0x0100FF00},
                          {0x563412, 0x0000FF,  //
                           0xFF0000, 0x00FF00},
                          {255, 0,  //
                           128, 1}));
  // BI_BITFIELDS's alpha mask is a header's of 56 bytes or more (none after a shorter
  // one); a mask of zero is none.
  all.push_back(uncompressed("v4_bitfields32_no_alpha_mask",
                             {.width = 2,
                              .height = 1,
                              .depth = 32,
                              .compression = kBmpBitfields,
                              .header = BmpHeader::v4,
                              .masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0}},
                             {0x00123456, 0xAAFF0000}, {0x563412, 0x0000FF}));
  all.push_back(withAlpha("v3_bitfields16_argb1555",
                          {.width = 3,
                           .height = 1,
                           .depth = 16,
                           .compression = kBmpBitfields,
                           .header = BmpHeader::v3,
                           .masks = {0x7C00, 0x03E0, 0x001F, 0x8000}},
                          {0xFC00, 0x03E0, 0x801F}, {0x0000FF, 0x00FF00, 0xFF0000}, {255, 0, 255}));
  // BI_ALPHABITFIELDS: four masks, after the 40-byte header or partly in a 52-byte one.
  all.push_back(withAlpha("info_alphabitfields32",
                          {.width = 2,
                           .height = 1,
                           .depth = 32,
                           .compression = kBmpAlphaBitfields,
                           .masks = {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000}},
                          {0x40563412, 0xFF0000FF}, {0x563412, 0x0000FF}, {0x40, 255}));
  all.push_back(withAlpha("v2_alphabitfields16_argb4444",
                          {.width = 2,
                           .height = -1,
                           .depth = 16,
                           .compression = kBmpAlphaBitfields,
                           .header = BmpHeader::v2,
                           .masks = {0x0F00, 0x00F0, 0x000F, 0xF000}},
                          {0x8F00, 0x00FF}, {0x0000FF, 0xFFFF00}, {0x88, 0}));

  // The pixel data starts at the file header's offset, past a gap after the headers.
  all.push_back(uncompressed("gap_before_pixels", {.width = 1, .height = 1, .depth = 24, .pixelOffset = 54 + 6},
                             {0xC0FFEE}, {0xEEFFC0}));

  // RLE8: runs, absolute stretches (an odd one padded), runs and stretches that go past
  // the end of their row, an end of line, an end of picture.
  const BmpFormat rle8{.width = 5, .height = 3, .depth = 8, .compression = kBmpRle8, .palette = tones(8)};
  all.push_back(compressed("rle8_runs_and_absolute", rle8, bytes({2, 1, 0, 3, 2, 3, 4, 0, 0, 0,  // bottom row
                                                                  7, 5, 0, 0,                    // middle row
                                                                  0, 6, 1, 2, 3, 4, 5, 6, 0, 0, 0, 1}),
                           {t(1), t(2), t(3), t(4), t(5),  //
                            t(5), t(5), t(5), t(5), t(5),  //
                            t(1), t(1), t(2), t(3), t(4)}));
  // Jumps within a row and on to a later one; skipped pixels get palette entry 0.
  all.push_back(compressed("rle8_jumps",
                           {.width = 4, .height = 3, .depth = 8, .compression = kBmpRle8, .palette = tones(4)},
                           bytes({1, 1, 0, 2, 2, 1,  // bottom row, then 2 right and 1 up
                                  1, 2, 0, 0,        // middle row
                                  2, 3, 0, 2, 1, 0, 1, 1, 0, 1}),
                           {t(3), t(3), t(0), t(1),  //
                            t(0), t(0), t(0), t(2),  //
                            t(1), t(0), t(0), t(0)}));
  all.push_back(compressed("rle8_early_ends",
                           {.width = 3, .height = 3, .depth = 8, .compression = kBmpRle8, .palette = tones(3)},
                           bytes({1, 1, 0, 0,  // bottom row ends early
                                  2, 2, 0, 1}),
                           {t(0), t(0), t(0),  //
                            t(2), t(2), t(0),  //
                            t(1), t(0), t(0)}));
  // A full last row completes the picture without an end marker; an index past the
  // palette gives black.
  all.push_back(compressed("rle8_no_end_marker",
                           {.width = 2, .height = 2, .depth = 8, .compression = kBmpRle8, .palette = tones(3)},
                           bytes({2, 1, 0, 0, 1, 2, 1, 3}),
                           {t(2), 0,  //
                            t(1), t(1)}));
  all.push_back(compressed("rle8_jump_past_the_end",
                           {.width = 2, .height = 2, .depth = 8, .compression = kBmpRle8, .palette = tones(2)},
                           bytes({1, 1, 0, 2, 0, 5}),
                           {t(0), t(0),  //
                            t(1), t(0)}));

  // An end marker at once: every pixel is palette entry 0. Two bytes of stream are
  // enough for 256 pixels, the most the reader lets them stand for.
  all.push_back(compressed("rle8_end_marker_at_once",
                           {.width = 256, .height = 1, .depth = 8, .compression = kBmpRle8, .palette = tones(1)},
                           bytes({0, 1}), std::vector<std::uint32_t>(256, t(0))));

  // RLE4: runs alternate their two nibbles; absolute stretches hold two pixels a byte.
  all.push_back(compressed("rle4_runs_and_absolute",
                           {.width = 5, .height = 3, .depth = 4, .compression = kBmpRle4, .palette = tones(16)},
                           bytes({0, 3,    0x12, 0x30, 2,    0x45, 0, 0,  // 3 pixels in 2 bytes, no padding
                                  0, 5,    0x34, 0x56, 0x70, 0,    0, 0,  // 5 pixels in 3 bytes, padded
                                  3, 0xAB, 0,    4,    0xCD, 0xEF, 0, 0, 0, 1}),
                           {t(10), t(11), t(10), t(12), t(13),  //
                            t(3), t(4), t(5), t(6), t(7),       //
                            t(1), t(2), t(3), t(4), t(5)}));
  all.push_back(compressed("rle4_jumps_and_early_ends",
                           {.width = 4, .height = 3, .depth = 4, .compression = kBmpRle4, .palette = tones(4)},
                           bytes({2, 0x12, 0, 2, 1, 1,  // bottom row, then 1 right and 1 up
                                  1, 0x30, 0, 0,        // middle row
                                  1, 0xF1, 0, 1}),
                           {0, t(0), t(0), t(0),     //
                            t(0), t(0), t(0), t(3),  //
                            t(1), t(2), t(0), t(0)}));
  return all;
}

}  // namespace

void PrintTo(const BmpFixture& fixture, std::ostream* out) { *out << fixture.name; }

const std::vector<BmpFixture>& bmpFixtures() {
  static const std::vector<BmpFixture> fixtures = makeFixtures();
  return fixtures;
}

}  // namespace pixtile::testing
