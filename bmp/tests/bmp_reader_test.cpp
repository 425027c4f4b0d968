#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <limits>
#include <optional>
#include <set>

#include "bmp/bitmap.h"
#include "bmp/bmp_error.h"
#include "bmp/bmp_headers.h"
#include "bmp/bmp_decoder.h"
#include "bmp/bmp_reader.h"
#include "bmp/bmp_rle.h"
#include "core/byte_source.h"
#include "core/error.h"
#include "system/file_source.h"
#include "testing/bmp_builder.h"
#include "testing/bmp_fixtures.h"
#include "testing/bmp_load_check.h"
#include "testing/colours.h"
#include "testing/expect_throw.h"
#include "testing/picture_file.h"
#include "testing/test_support.h"

namespace pixtile {
namespace {

using testing::bmpFile;
using testing::BmpFormat;
using testing::BmpHeader;
using testing::bmpRows;
using testing::kBmpAlphaBitfields;
using testing::kBmpBitfields;
using testing::kBmpRle4;
using testing::kBmpRle8;

constexpr const char* kCutShort = "ｽﾄﾘｰﾑからの読み込みｴﾗｰ";
constexpr const char* kInvalid = "ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です";
constexpr const char* kTooLarge = "画像が大きすぎます (2147483647 × 2147483647)";

// For the tests of pictures larger than a bitmap holds, read without being held.
constexpr BmpLimits kNoPictureLimit{.pictureBytes = std::numeric_limits<std::uint64_t>::max(),
                                    .fileBytes = std::numeric_limits<std::uint64_t>::max()};

std::string bytes(std::initializer_list<unsigned char> values) { return std::string(values.begin(), values.end()); }

// The file with a little-endian word of size bytes put in at offset.
std::string patched(std::string file, std::size_t offset, std::uint32_t value, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    file[offset + i] = static_cast<char>(value >> (8 * i) & 0xFF);
  }
  return file;
}

std::vector<std::uint32_t> pixelsOf(const TBitmap& bitmap) {
  std::vector<std::uint32_t> pixels;
  for (std::int32_t y = 0; y < bitmap.height(); ++y) {
    for (std::int32_t x = 0; x < bitmap.width(); ++x) {
      pixels.push_back(bitmap.pixel(x, y).value());
    }
  }
  return pixels;
}

// A picture that a failed load must leave in place.
TBitmap previousPicture() {
  TBitmap bitmap;
  bitmap.setSize(2, 1);
  bitmap.setPixel(0, 0, Colour(0x0A0B0C));
  bitmap.setPixel(1, 0, Colour(0x0D0E0F));
  return bitmap;
}

class FixtureTest : public ::testing::TestWithParam<testing::BmpFixture> {};

TEST_P(FixtureTest, LoadsWithItsColours) {
  const testing::BmpFixture& fixture = GetParam();
  const testing::TempDir dir;
  const std::string path = dir.file("picture.bmp");
  testing::writeFile(path, fixture.bytes);
  TBitmap bitmap = previousPicture();
  testing::loadFromFile(bitmap, path);
  EXPECT_EQ(bitmap.width(), fixture.width);
  EXPECT_EQ(bitmap.height(), fixture.height);
  EXPECT_EQ(pixelsOf(bitmap), fixture.pixels);
  EXPECT_EQ(testing::loadFileEveryWay(path), "");
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FixtureTest, ::testing::ValuesIn(testing::bmpFixtures()),
                         [](const auto& test) { return test.param.name; });

// A file every reader refuses: the message the user sees, and the check that fired.
struct BadFile {
  std::string name;
  std::string bytes;
  std::string message;
  BmpReason reason;
};

std::vector<BadFile> badFiles() {
  using R = BmpReason;
  const BmpFormat info8{.width = 4, .height = 2, .depth = 8, .palette = {0x111111, 0x222222, 0x333333, 0x444444}};
  const testing::PixelValue index = [](std::int32_t x, std::int32_t y) {
    return static_cast<std::uint32_t>(x + y) % 4;
  };
  const std::string valid = bmpFile(info8, bmpRows(info8, index));
  BmpFormat core8 = info8;
  core8.header = BmpHeader::core;
  const std::string core = bmpFile(core8, bmpRows(core8, index));
  const auto withFormat = [&](auto change) {
    BmpFormat format = info8;
    change(format);
    return bmpFile(format, bmpRows(format, index));
  };
  const BmpFormat masks16{
      .width = 2, .height = 1, .depth = 16, .compression = kBmpBitfields, .masks = {0xF800, 0x07E0, 0x1F}};
  const BmpFormat rle8{.width = 5, .height = 3, .depth = 8, .compression = kBmpRle8, .palette = {0x111111, 0x222222}};
  const BmpFormat rle4{.width = 5, .height = 3, .depth = 4, .compression = kBmpRle4, .palette = {0x111111, 0x222222}};
  BmpFormat enormous{.width = 0x7FFFFFFF, .height = 0x7FFFFFFF, .depth = 24};

  std::vector<BadFile> files = {
      {"one_byte", "B", kCutShort, R::fileHeaderCut},
      {"shorter_than_the_file_header", valid.substr(0, 13), kCutShort, R::fileHeaderCut},
      {"text_file", "This is a text file, not a picture.\r\n", kInvalid, R::notBitmap},
      {"not_bm", patched(valid, 0, 'B' | 'A' << 8, 2), kInvalid, R::notBitmap},
      {"file_header_only", valid.substr(0, 14), kCutShort, R::bitmapHeaderCut},
      {"cut_inside_the_header_size", valid.substr(0, 17), kCutShort, R::bitmapHeaderCut},
      {"cut_inside_the_info_header", valid.substr(0, 53), kCutShort, R::bitmapHeaderCut},
      {"cut_inside_the_core_header", core.substr(0, 25), kCutShort, R::bitmapHeaderCut},
      {"cut_inside_the_masks", bmpFile(masks16, "").substr(0, 65), kCutShort, R::masksCut},
      {"cut_inside_the_palette", valid.substr(0, 54 + 15), kCutShort, R::paletteCut},
      {"cut_inside_the_core_palette", core.substr(0, 26 + 11), kCutShort, R::paletteCut},
      {"last_row_one_byte_short", valid.substr(0, valid.size() - 1), kCutShort, R::rowsCut},
      {"pixel_offset_past_the_end", patched(valid, 10, static_cast<std::uint32_t>(valid.size()) + 1, 4), kCutShort,
       R::pixelDataPastEnd},
      {"pixel_offset_zero", patched(valid, 10, 0, 4), kInvalid, R::pixelDataInsideHeaders},
      {"pixel_offset_inside_the_info_header", patched(valid, 10, 30, 4), kInvalid, R::pixelDataInsideHeaders},
      {"pixel_offset_inside_the_palette", patched(valid, 10, 54 + 12, 4), kInvalid, R::pixelDataInsideHeaders},
      {"pixel_offset_inside_the_masks", patched(bmpFile(masks16, std::string(4, '\0')), 10, 60, 4), kInvalid,
       R::pixelDataInsideHeaders},
      {"planes_0", withFormat([](BmpFormat& f) { f.planes = 0; }), kInvalid, R::planesNotOne},
      {"planes_2", withFormat([](BmpFormat& f) { f.planes = 2; }), kInvalid, R::planesNotOne},
      {"width_0", patched(valid, 18, 0, 4), kInvalid, R::widthNotPositive},
      {"width_negative", patched(valid, 18, static_cast<std::uint32_t>(-4), 4), kInvalid, R::widthNotPositive},
      {"height_0", patched(valid, 22, 0, 4), kInvalid, R::heightZero},
      {"height_most_negative", patched(valid, 22, 0x80000000, 4), kInvalid, R::heightOutOfRange},
      {"core_width_0", patched(core, 18, 0, 2), kInvalid, R::widthNotPositive},
      {"core_height_0", patched(core, 20, 0, 2), kInvalid, R::heightZero},
      {"rle8_top_down",
       bmpFile({.width = 1, .height = -1, .depth = 8, .compression = kBmpRle8, .palette = {0}}, bytes({0, 1})),
       kInvalid, R::rleTopDown},
      {"rle4_top_down",
       bmpFile({.width = 1, .height = -1, .depth = 4, .compression = kBmpRle4, .palette = {0}}, bytes({0, 1})),
       kInvalid, R::rleTopDown},
      {"compression_jpeg", patched(valid, 30, 4, 4), kInvalid, R::compressionEmbedsPicture},
      {"compression_png", patched(valid, 30, 5, 4), kInvalid, R::compressionEmbedsPicture},
      {"compression_past_alpha_bitfields", patched(valid, 30, 7, 4), kInvalid, R::compressionUnknown},
      {"compression_cmyk", patched(valid, 30, 11, 4), kInvalid, R::compressionUnknown},
      {"rle8_with_depth_4", patched(patched(valid, 28, 4, 2), 30, kBmpRle8, 4), kInvalid, R::depthUnfitForCompression},
      {"rle4_with_depth_8", patched(valid, 30, kBmpRle4, 4), kInvalid, R::depthUnfitForCompression},
      {"core_depth_16", patched(core, 24, 16, 2), kInvalid, R::depthUnfitForCoreHeader},
      {"core_depth_32", patched(core, 24, 32, 2), kInvalid, R::depthUnfitForCoreHeader},
      // A tiny file whose header claims a huge picture is refused before any row is
      // allocated, however the sizes multiply.
      {"enormous_picture_in_a_tiny_file", bmpFile(enormous, std::string(16, '\0')), kTooLarge, R::rowTooWide},
      {"enormous_core_picture_in_a_tiny_file",
       bmpFile({.width = 0xFFFF, .height = 0xFFFF, .header = BmpHeader::core}, std::string(16, '\0')),
       "画像が大きすぎます (65535 × 65535)", R::pictureTooLarge},
      {"enormous_rle8_picture_in_a_tiny_file",
       bmpFile({.width = 0x7FFFFFFF, .height = 0x7FFFFFFF, .depth = 8, .compression = kBmpRle8, .palette = {0}},
               bytes({0, 1})),
       kTooLarge, R::rowTooWide},
      // Two bytes of stream can cover 256 pixels at most (see rle8_end_marker_at_once).
      {"rle8_wider_than_its_stream_can_cover",
       bmpFile({.width = 257, .height = 1, .depth = 8, .compression = kBmpRle8, .palette = {0}}, bytes({0, 1})),
       kCutShort, R::rleStreamTooShort},
      {"rle8_empty_stream", bmpFile(rle8, ""), kCutShort, R::rleStreamTooShort},
      {"rle8_ends_inside_a_run", bmpFile(rle8, bytes({2, 1, 0, 0, 2})), kCutShort, R::rleStreamCut},
      {"rle8_ends_inside_an_absolute_stretch", bmpFile(rle8, bytes({0, 5, 1, 1})), kCutShort, R::rleStreamCut},
      {"rle8_ends_before_its_padding_byte", bmpFile(rle8, bytes({0, 3, 1, 1, 1})), kCutShort, R::rleStreamCut},
      {"rle8_ends_inside_a_jump", bmpFile(rle8, bytes({0, 2, 1})), kCutShort, R::rleStreamCut},
      {"rle8_ends_before_the_last_row", bmpFile(rle8, bytes({5, 1, 0, 0, 5, 1, 0, 0, 4, 1})), kCutShort,
       R::rleStreamCut},
      {"rle4_ends_inside_an_absolute_stretch", bmpFile(rle4, bytes({0, 5, 0x11, 0x11})), kCutShort, R::rleStreamCut},
      {"rle4_ends_before_the_last_row", bmpFile(rle4, bytes({5, 0x11, 0, 0})), kCutShort, R::rleStreamCut},
  };
  for (const std::uint32_t size : {0u, 16u, 64u, 125u}) {
    files.push_back(
        {"header_size_" + std::to_string(size), patched(valid, 14, size, 4), kInvalid, R::headerSizeUnknown});
  }
  // A newer header's size over a 40-byte header's words: read as that header, it and
  // the palette after it go past the file's end.
  files.push_back({"header_size_56_over_a_40_byte_header", patched(valid, 14, 56, 4), kCutShort, R::paletteCut});
  files.push_back({"header_size_124_over_a_40_byte_header", patched(valid, 14, 124, 4), kCutShort, R::bitmapHeaderCut});
  BmpFormat v5 = info8;
  v5.header = BmpHeader::v5;
  const std::string v5File = bmpFile(v5, bmpRows(v5, index));
  files.push_back({"cut_inside_the_v5_header", v5File.substr(0, 14 + 123), kCutShort, R::bitmapHeaderCut});
  files.push_back(
      {"cut_inside_the_palette_after_a_v5_header", v5File.substr(0, 14 + 124 + 15), kCutShort, R::paletteCut});
  const BmpFormat alphaMasks16{
      .width = 2, .height = 1, .depth = 16, .compression = kBmpAlphaBitfields, .masks = {0xF00, 0xF0, 0xF, 0xF000}};
  files.push_back({"cut_inside_the_alpha_mask", bmpFile(alphaMasks16, "").substr(0, 69), kCutShort, R::masksCut});
  for (const std::uint16_t depth : {std::uint16_t{0}, std::uint16_t{2}, std::uint16_t{3}, std::uint16_t{64}}) {
    files.push_back({"depth_" + std::to_string(depth), patched(valid, 28, depth, 2), kInvalid, R::depthUnknown});
  }
  for (const std::uint16_t depth : {std::uint16_t{8}, std::uint16_t{24}}) {
    files.push_back({"bitfields_with_depth_" + std::to_string(depth),
                     patched(withFormat([&](BmpFormat& f) { f.depth = depth; }), 30, kBmpBitfields, 4), kInvalid,
                     R::depthUnfitForCompression});
    files.push_back({"alpha_bitfields_with_depth_" + std::to_string(depth),
                     patched(withFormat([&](BmpFormat& f) { f.depth = depth; }), 30, kBmpAlphaBitfields, 4), kInvalid,
                     R::depthUnfitForCompression});
  }
  enormous.height = -0x7FFFFFFF;
  enormous.depth = 32;
  files.push_back(
      {"enormous_top_down_picture_in_a_tiny_file", bmpFile(enormous, std::string(16, '\0')), kTooLarge, R::rowTooWide});
  return files;
}

void PrintTo(const BadFile& file, std::ostream* out) { *out << file.name; }

class BadFileTest : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadFileTest, FailsWithItsMessageAndReasonAndKeepsThePreviousPicture) {
  const testing::TempDir dir;
  const std::string path = dir.file("bad.bmp");
  testing::writeFile(path, GetParam().bytes);
  TBitmap bitmap = previousPicture();
  if (const auto error = EXPECT_THROW_MSG(testing::loadFromFile(bitmap, path), BmpError, GetParam().message)) {
    EXPECT_EQ(error->reason(), GetParam().reason);
  }
  EXPECT_EQ(bitmap.width(), 2);
  EXPECT_EQ(pixelsOf(bitmap), pixelsOf(previousPicture()));
}

INSTANTIATE_TEST_SUITE_P(BadFiles, BadFileTest, ::testing::ValuesIn(badFiles()),
                         [](const auto& test) { return test.param.name; });

// Samples come in the order asked for, whatever order the file stores its rows in; only
// the crossings of the given rows and columns, and every call decodes the picture anew.
TEST(BmpReaderTest, GivesTheSamplesOfTheGivenRowsAndColumns) {
  const testing::TempDir dir;
  const auto colourOf = [](std::int32_t x, std::int32_t y) {
    return static_cast<std::uint32_t>(y * 16 + x) * 0x010101;
  };
  const BmpFormat bottomUp{.width = 3, .height = 5, .depth = 24};
  const BmpFormat topDown{.width = 3, .height = -5, .depth = 24};
  std::vector<std::uint32_t> palette;
  for (std::int32_t y = 0; y < 5; ++y) {
    for (std::int32_t x = 0; x < 3; ++x) {
      palette.push_back(colourOf(x, y));
    }
  }
  // Each row, bottom first, an absolute stretch of its three palette indexes.
  std::string stream;
  for (std::int32_t y = 4; y >= 0; --y) {
    stream += bytes({0, 3, static_cast<unsigned char>(3 * y), static_cast<unsigned char>(3 * y + 1),
                     static_cast<unsigned char>(3 * y + 2), 0, 0, 0});
  }
  const BmpFormat rle{.width = 3, .height = 5, .depth = 8, .compression = kBmpRle8, .palette = palette};
  const auto stored = [&](std::int32_t x, std::int32_t y) { return testing::bgrWord(colourOf(x, y)); };
  const std::pair<std::string, std::string> cases[] = {
      {"bottom_up", bmpFile(bottomUp, bmpRows(bottomUp, stored))},
      {"top_down", bmpFile(topDown, bmpRows(topDown, stored))},
      {"rle8", bmpFile(rle, stream)},
  };
  const std::vector<std::int32_t> ys = {1, 3, 4};
  const std::vector<std::int32_t> xs = {0, 2};
  std::vector<std::uint32_t> expected;
  for (const std::int32_t y : ys) {
    for (const std::int32_t x : xs) {
      expected.push_back(colourOf(x, y));
    }
  }
  for (const auto& [name, file] : cases) {
    SCOPED_TRACE(name);
    const std::string path = dir.file(name + ".bmp");
    testing::writeFile(path, file);
    FileSource opened = FileSource::open(path);
    BmpReader reader(opened);
    EXPECT_EQ(testing::valuesOf(reader.readSamples(ys, xs)), expected);
    EXPECT_EQ(testing::valuesOf(reader.readSamples(ys, xs)), expected);
    EXPECT_TRUE(reader.readSamples({}, xs).empty());
    EXPECT_TRUE(reader.readSamples(ys, {}).empty());
    const std::vector<std::int32_t> descending = {3, 1};
    EXPECT_THROW(reader.readSamples(descending, xs), std::invalid_argument);
    const std::vector<std::int32_t> outside = {0, 3};
    EXPECT_THROW(reader.readSamples(ys, outside), std::invalid_argument);
  }
}

TEST(BmpReaderTest, AnEmptyFileIsAnEmptyPicture) {
  const testing::TempDir dir;
  const std::string path = dir.file("empty.bmp");
  testing::writeFile(path, "");
  FileSource file = FileSource::open(path);
  BmpReader reader(file);
  EXPECT_EQ(reader.width(), 0);
  EXPECT_EQ(reader.height(), 0);
  EXPECT_TRUE(reader.readSamples({}, {}).empty());
  reader.readRowsInto([](std::int32_t) -> Colour* { throw std::logic_error("asked about a row"); });
}

// A compressed stream is checked as it is decoded: the rows before the point where
// it runs out are in their places when the error comes, which says where the stream
// ends and how much more of it was needed.
TEST(BmpReaderTest, AnRleStreamThatRunsOutFailsWhileRowsAreRead) {
  const testing::TempDir dir;
  const std::string path = dir.file("cut.bmp");
  const std::string file =
      bmpFile({.width = 2, .height = 3, .depth = 8, .compression = kBmpRle8, .palette = {0x111111, 0x222222}},
              bytes({2, 1, 0, 0, 1, 1}));
  testing::writeFile(path, file);
  FileSource opened = FileSource::open(path);
  BmpReader reader(opened);
  std::vector<Colour> picture = testing::unwrittenColours(6);
  if (const auto error = EXPECT_THROW_MSG(reader.readRowsInto([&](std::int32_t y) { return picture.data() + 2 * y; }),
                                          BmpError, kCutShort)) {
    EXPECT_EQ(error->reason(), BmpReason::rleStreamCut);
    EXPECT_EQ(error->facts().endsAt, file.size());
    EXPECT_EQ(error->facts().expected, file.size() + 2);  // the next code's two bytes
  }
  // The bottom row whole, the middle row as far as its one pixel, the rest of it
  // palette entry 0.
  EXPECT_EQ(testing::valuesOf(picture),
            (std::vector<std::uint32_t>{0xFFFFFFFF, 0xFFFFFFFF, 0x222222, 0x111111, 0x222222, 0x222222}));
}

// Pictures larger than one 64 KiB piece of the file: uncompressed rows are read a
// piece of rows at a time, and an RLE stream is refilled mid-stretch.
TEST(BmpReaderTest, PicturesLargerThanAPieceOfTheFileDecodeWhole) {
  const testing::TempDir dir;
  std::vector<std::uint32_t> palette;
  for (std::uint32_t i = 0; i < 256; ++i) {
    palette.push_back(i * 0x010307 & 0xFFFFFF);
  }
  const auto index = [](std::int32_t x, std::int32_t y) { return static_cast<std::uint32_t>(x * 7 + y * 13) & 0xFF; };
  const BmpFormat rows{.width = 301, .height = 700, .depth = 8, .palette = palette};
  // Each row an absolute stretch of 255 pixels and its padding byte, then a run of 46.
  const BmpFormat rle{.width = 301, .height = 700, .depth = 8, .compression = kBmpRle8, .palette = palette};
  std::string stream;
  for (std::int32_t y = 699; y >= 0; --y) {
    stream += bytes({0, 255});
    for (std::int32_t x = 0; x < 255; ++x) {
      stream += static_cast<char>(index(x, y));
    }
    stream += bytes({0, 46, static_cast<unsigned char>(index(255, y)), 0, 0});
  }
  const struct {
    std::string name;
    std::string file;
    std::int32_t runFrom;  // the column from which a row repeats one index
  } cases[] = {{"rows", bmpFile(rows, bmpRows(rows, index)), 301}, {"rle8", bmpFile(rle, stream), 255}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.file(c.name + ".bmp");
    testing::writeFile(path, c.file);
    TBitmap bitmap;
    testing::loadFromFile(bitmap, path);
    ASSERT_EQ(bitmap.height(), 700);
    for (std::int32_t y = 0; y < 700; ++y) {
      for (std::int32_t x = 0; x < 301; ++x) {
        ASSERT_EQ(bitmap.pixel(x, y).value(), palette[index(std::min(x, c.runFrom), y)]) << x << ", " << y;
      }
    }
    EXPECT_EQ(testing::loadFileEveryWay(path), "");
  }
}

// Rows wider than a piece of the file, at depths below, at and above a byte: a whole
// row is read at once, sampled columns a piece at a time.
TEST(BmpReaderTest, RowsWiderThanAPieceOfTheFileAreSampledPieceByPiece) {
  const testing::TempDir dir;
  const std::string path = dir.file("wide.bmp");
  const auto value = [](std::int32_t x, std::int32_t y) {
    return static_cast<std::uint32_t>(x) * 2654435761u + static_cast<std::uint32_t>(y);
  };
  std::vector<std::uint32_t> palette;
  for (std::uint32_t i = 0; i < 16; ++i) {
    palette.push_back(i * 0x0F0B07 + 1);
  }
  const BmpFormat formats[] = {
      {.width = 600001, .height = 2, .depth = 1, .palette = {0x102030, 0xA0B0C0}},
      {.width = 150001, .height = -2, .depth = 4, .palette = palette},
      {.width = 30001, .height = 3, .depth = 24},
  };
  for (const BmpFormat& format : formats) {
    SCOPED_TRACE(format.depth);
    const std::uint32_t mask = format.depth == 24 ? 0xFFFFFF : (1u << format.depth) - 1;
    testing::writeBmpFile(path, format, [&](std::int32_t x, std::int32_t y) { return value(x, y) & mask; });
    EXPECT_EQ(testing::loadFileEveryWay(path), "");
  }
}

std::uint64_t bytesReadSoFar() {
  std::ifstream io("/proc/self/io");
  std::string key;
  std::uint64_t value = 0;
  while (io >> key >> value) {
    if (key == "rchar:") {
      return value;
    }
  }
  throw std::runtime_error("no rchar in /proc/self/io");
}

// A 30000 x 20000 picture (1.8 GB, sparse on disk, rows wider than a piece of the file)
// is too large for a bitmap but not for a reader without a picture limit, which reads
// from the file only the bytes of the samples it is asked for.
TEST(BmpReaderTest, AHugePictureIsSampledButRefusedByTheBitmap) {
  const testing::TempDir dir;
  const std::string path = dir.file("huge.bmp");
  const BmpFormat format{.width = 30000, .height = 20000, .depth = 24};
  const std::uint64_t rowBytes = 90000;
  const std::string headers = bmpFile(format, "");
  testing::writeFile(path, headers);
  std::filesystem::resize_file(path, headers.size() + rowBytes * 20000);
  {
    // Row y = 7 is stored 19992 rows into the bottom-up data.
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(static_cast<std::streamoff>(headers.size() + rowBytes * 19992));
    file.write("\x33\x22\x11", 3);
  }

  TBitmap bitmap = previousPicture();
  EXPECT_THROW_MSG(testing::loadFromFile(bitmap, path), Error, "画像が大きすぎます (30000 × 20000)");
  EXPECT_EQ(pixelsOf(bitmap), pixelsOf(previousPicture()));

  FileSource file = FileSource::open(path);
  BmpReader reader(file, kNoPictureLimit);
  EXPECT_EQ(reader.width(), 30000);
  const std::vector<std::int32_t> ys = {7, 10000, 19999};
  const std::vector<std::int32_t> xs = {0, 1, 29999};
  const std::uint64_t before = bytesReadSoFar();
  const std::vector<std::uint32_t> samples = testing::valuesOf(reader.readSamples(ys, xs));
  const std::uint64_t read = bytesReadSoFar() - before;
  EXPECT_EQ(samples, (std::vector<std::uint32_t>{0x332211, 0, 0, 0, 0, 0, 0, 0, 0}));
  // Two reads a row, one for the two columns side by side and one for the last
  // column, 27 bytes in all, and the little that reading /proc/self/io itself counts.
  EXPECT_LT(read, 4096u);
}

// The picture limit is the readers' one: the reader and the bitmap refuse a picture
// past it for the same reason, with what it would need, before anything is decoded;
// a reader given a larger limit takes it.
TEST(BmpReaderTest, APicturePastTheLimitIsRefusedByEveryReaderAlike) {
  const testing::TempDir dir;
  const std::string path = dir.file("big.bmp");
  const std::string headers = bmpFile({.width = 16385, .height = -16385, .depth = 1, .palette = {0, 0xFFFFFF}}, "");
  testing::writeFile(path, headers);
  std::filesystem::resize_file(path, headers.size() + std::uint64_t{2052} * 16385);  // sparse on disk
  const std::uint64_t needed = std::uint64_t{16385} * 16385 * 4;
  const std::function<void()> readers[] = {
      [&] {
        FileSource file = FileSource::open(path);
        BmpReader reader(file);
      },
      [&] {
        TBitmap bitmap = previousPicture();
        try {
          testing::loadFromFile(bitmap, path);
        } catch (...) {
          EXPECT_EQ(pixelsOf(bitmap), pixelsOf(previousPicture()));
          throw;
        }
      },
  };
  for (const auto& read : readers) {
    if (const auto error = EXPECT_THROW_MSG(read(), BmpError, "画像が大きすぎます (16385 × 16385)")) {
      EXPECT_EQ(error->reason(), BmpReason::pictureTooLarge);
      EXPECT_EQ(error->facts().neededBytes, needed);
      EXPECT_EQ(error->facts().limitBytes, BmpLimits{}.pictureBytes);
    }
  }
  FileSource file = FileSource::open(path);
  BmpReader reader(file, {.pictureBytes = needed});
  EXPECT_EQ(reader.height(), 16385);
}

// A source that tells what the reader asked of it: how far it was asked to reach, the
// ranges announced and the reads made, each read checked against the announcements.
class RecordingSource final : public ByteSource {
public:
  explicit RecordingSource(std::string_view bytes)
      : memory_(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())) {}

  std::uint64_t lengthUpTo(std::uint64_t end) override {
    farthestAsked = std::max(farthestAsked, end);
    return memory_.lengthUpTo(end);
  }
  void readAt(std::uint64_t offset, std::span<std::uint8_t> into) override {
    const auto inside = [&](const ByteRange& range) {
      return offset >= range.offset && offset + into.size() <= range.offset + range.count;
    };
    if (!announced.empty() && std::none_of(announced.begin(), announced.end(), inside)) {
      unannouncedReads.push_back({offset, into.size()});
    }
    memory_.readAt(offset, into);
  }
  void willRead(std::span<const ByteRange> ranges) override { announced.assign(ranges.begin(), ranges.end()); }

  std::uint64_t farthestAsked = 0;
  std::vector<ByteRange> announced;
  std::vector<ByteRange> unannouncedReads;  // after the first announcement

private:
  MemorySource memory_;
};

// Each decoder announces what it reads before it reads it: the rows, or the parts of
// rows that hold the wanted columns, or the stream from the pixel data on; nothing read
// after the headers lies outside what was announced.
TEST(BmpReaderTest, EveryReadOfThePixelDataIsAnnouncedFirst) {
  for (const testing::BmpFixture& fixture : testing::bmpFixtures()) {
    SCOPED_TRACE(fixture.name);
    for (const bool sampled : {true, false}) {
      RecordingSource source(fixture.bytes);
      BmpReader reader(source);
      if (reader.height() == 0) {
        continue;
      }
      std::vector<Colour> picture(static_cast<std::size_t>(reader.width()) * static_cast<std::size_t>(reader.height()));
      if (sampled) {
        std::vector<std::int32_t> ys = {0, reader.height() - 1};
        ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
        const std::vector<std::int32_t> xs = {reader.width() - 1};
        reader.readSamples(ys, xs);
      } else {
        reader.readRowsInto([&](std::int32_t y) {
          return picture.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(reader.width());
        });
      }
      EXPECT_FALSE(source.announced.empty());
      EXPECT_TRUE(source.unannouncedReads.empty()) << source.unannouncedReads.size() << " reads not announced";
    }
  }
}

// The file limit bounds how far any source is asked to reach: pixel data that would go
// on past it is refused as too long, and a source that ends before it as cut short, the
// same from a file, a pipe or memory.
TEST(BmpReaderTest, NoSourceIsAskedToReachPastTheFileLimit) {
  const BmpLimits limits{.fileBytes = 300};
  const BmpFormat rle8{.width = 8, .height = 2, .depth = 8, .compression = kBmpRle8, .palette = {0}};
  std::string zeroJumps;
  for (int i = 0; i < 100; ++i) {
    zeroJumps += bytes({0, 2, 0, 0});
  }
  const BmpFormat far{.width = 2, .height = 2, .pixelOffset = 290};
  const struct {
    const char* name;
    std::string file;
    std::optional<BmpReason> reason;
    std::string message;
  } cases[] = {
      {"an RLE stream that goes on", bmpFile(rle8, zeroJumps + bytes({0, 1})), BmpReason::fileTooLong,
       "画像が大きすぎます (8 × 2)"},
      {"an RLE stream cut short before the limit", bmpFile(rle8, zeroJumps.substr(0, 120)), BmpReason::rleStreamCut,
       kCutShort},
      {"rows past the limit", bmpFile(far, std::string(16, '\0')), BmpReason::fileTooLong,
       "画像が大きすぎます (2 × 2)"},
      {"rows past the limit, cut short before it", bmpFile(far, std::string(16, '\0')).substr(0, 200),
       BmpReason::pixelDataPastEnd, kCutShort},
      {"a picture within it", bmpFile(rle8, zeroJumps.substr(0, 40) + bytes({0, 1})), std::nullopt, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingSource source(c.file);
    try {
      BmpReader reader(source, limits);
      reader.readRowsInto([](std::int32_t) { return nullptr; });
      EXPECT_FALSE(c.reason);
    } catch (const BmpError& error) {
      EXPECT_EQ(error.reason(), c.reason);
      EXPECT_EQ(error.what(), c.message);
    }
    EXPECT_LE(source.farthestAsked, 300u);
  }
}

// A 1-bit row is 32 times smaller in the file than decoded: a row of 2^28 + 1 pixels
// (32 MiB in the file, sparse on disk) would decode to more than 1 GiB, and is refused
// before any of it is allocated.
TEST(BmpReaderTest, ARowTooWideToDecodeIsRefused) {
  const testing::TempDir dir;
  const std::string path = dir.file("wide.bmp");
  const std::int32_t width = (1 << 28) + 1;
  const BmpFormat format{.width = width, .height = 1, .depth = 1, .palette = {0, 0xFFFFFF}};
  const std::string headers = bmpFile(format, "");
  testing::writeFile(path, headers);
  std::filesystem::resize_file(path, headers.size() + (static_cast<std::uint64_t>(width) + 31) / 32 * 4);
  FileSource file = FileSource::open(path);
  if (const auto error = EXPECT_THROW_MSG(BmpReader reader(file), BmpError, "画像が大きすぎます (268435457 × 1)")) {
    EXPECT_EQ(error->reason(), BmpReason::rowTooWide);
    EXPECT_EQ(error->facts().neededBytes, (std::uint64_t{1} << 30) + 4);
  }
}

// Wants a few file rows of one column and counts how often a decoder asks about rows;
// past a limit it refuses to answer, so that a decoder stepping through every row fails
// at once rather than after minutes.
class CountingRows final : public RowSink {
public:
  CountingRows(std::vector<std::int32_t> wanted, std::int32_t height, std::uint64_t limit)
      : wanted_(std::move(wanted)),
        height_(height),
        limit_(limit),
        places_(testing::unwrittenColours(wanted_.size())) {}

  std::int32_t nextWanted(std::int32_t fileRow) override {
    if (++asked_ > limit_) {
      throw std::logic_error("asked about rows more than " + std::to_string(limit_) + " times");
    }
    const auto next = std::lower_bound(wanted_.begin(), wanted_.end(), fileRow);
    return next == wanted_.end() ? height_ : *next;
  }
  Colour* place(std::int32_t fileRow) override { return &places_[indexOf(fileRow)]; }
  void done(std::int32_t fileRow) override { done_.push_back(fileRow); }

  std::uint64_t asked() const { return asked_; }
  const std::vector<Colour>& places() const { return places_; }
  const std::vector<std::int32_t>& doneRows() const { return done_; }

private:
  std::size_t indexOf(std::int32_t fileRow) const {
    return static_cast<std::size_t>(std::lower_bound(wanted_.begin(), wanted_.end(), fileRow) - wanted_.begin());
  }

  std::vector<std::int32_t> wanted_;
  std::int32_t height_;
  std::uint64_t limit_;
  std::vector<Colour> places_;
  std::vector<std::int32_t> done_;
  std::uint64_t asked_ = 0;
};

// The time to read an RLE file follows its length, not the size it claims: an end of
// picture and a jump move past the rows they skip at once, the wanted ones among them
// palette entry 0.
TEST(BmpRunLengthTest, AnEndOfPictureAndJumpsMovePastTheRowsAtOnce) {
  const testing::TempDir dir;
  const std::int32_t tallest = 0x7FFFFFFF;
  const std::int32_t tall = 1 << 28;
  const BmpFormat format{
      .width = 1, .height = tallest, .depth = 8, .compression = kBmpRle8, .palette = {0x445566, 0x778899}};
  std::string jumps = bytes({1, 1, 0, 0});  // the bottom row 1, then jumps of 255 rows
  for (std::int32_t row = 1; row < tall; row += 255) {
    jumps += bytes({0, 2, 0, 255});
  }
  const struct {
    std::string name;
    std::int32_t height;
    std::string stream;
    std::uint64_t streamBytes;  // with padding
    std::uint64_t limit;        // of questions about rows
  } cases[] = {
      // An end of picture at once, 2^31 - 1 rows claimed by 16 MB (sparse on disk).
      {"end", tallest, bytes({1, 1, 0, 1}), (std::uint64_t{tallest} + 127) / 128, 16},
      // A jump over 255 rows every four bytes, 2^28 rows in 4 MB.
      {"jumps", tall, jumps, jumps.size(), 3 * jumps.size() / 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.file(c.name + ".bmp");
    BmpFormat tallFormat = format;
    tallFormat.height = c.height;
    const std::string file = bmpFile(tallFormat, c.stream);
    testing::writeFile(path, file);
    std::filesystem::resize_file(path, file.size() - c.stream.size() + c.streamBytes);
    FileSource opened = FileSource::open(path);
    const BmpLayout layout = readBmpHeaders(opened, kNoPictureLimit);
    const std::vector<std::int32_t> listed = {0};
    CountingRows sink({0, 1000, c.height - 1}, c.height, c.limit);
    decodeRunLengths(opened, layout, Columns::listed(listed), sink);
    EXPECT_EQ(testing::valuesOf(sink.places()), (std::vector<std::uint32_t>{0x778899, 0x445566, 0x445566}));
    EXPECT_EQ(sink.doneRows(), (std::vector<std::int32_t>{0, 1000, c.height - 1}));
  }
}

// Every valid file cut at every length and with every byte altered: each must load or
// fail with one of the reader's messages, and all ways of reading it must agree.
TEST(BmpReaderTest, CutAndAlteredFilesFailCleanly) {
  const testing::TempDir dir;
  const std::string path = dir.file("altered.bmp");
  const std::set<std::string> allowed = {"", kCutShort, kInvalid};
  for (const testing::BmpFixture& fixture : testing::bmpFixtures()) {
    SCOPED_TRACE(fixture.name);
    std::vector<std::string> variants;
    for (std::size_t length = 0; length < fixture.bytes.size(); ++length) {
      variants.push_back(fixture.bytes.substr(0, length));
    }
    for (std::size_t at = 0; at < fixture.bytes.size(); ++at) {
      for (const unsigned flip : {0x01u, 0x80u, 0xFFu}) {
        std::string altered = fixture.bytes;
        altered[at] = static_cast<char>(altered[at] ^ flip);
        variants.push_back(std::move(altered));
      }
    }
    for (const std::string& variant : variants) {
      // A fresh file each time: truncating one over and over makes the file system
      // flush it to disk every time.
      std::filesystem::remove(path);
      testing::writeFile(path, variant);
      const std::string result = testing::loadFileEveryWay(path);
      // A header altered to a huge size is refused by the limits before its pixel data
      // is looked for, whatever the file holds.
      ASSERT_TRUE(allowed.contains(result) || result.starts_with("画像が大きすぎます (")) << result;
    }
  }
}

}  // namespace
}  // namespace pixtile
