/*
 * Checks BmpReader, and the TBitmap load built on it, against files made by the test builder.
 * Valid fixtures must load with their listed colours. Each malformed file must fail with exactly
 * one message and leave the bitmap's earlier picture as it was. Direct readRows calls must hand
 * over only the wanted rows, in the order the file stores them. Two tests build sparse files of a
 * gigabyte or more and use the process's read counter to see that only the rows asked for are
 * read, and a last sweep cuts and flips the bytes of every fixture.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <set>

#include "platform/core/bitmap.h"
#include "platform/core/bmp_reader.h"
#include "platform/core/error.h"
#include "testing/bmp_builder.h"
#include "testing/bmp_fixtures.h"
#include "testing/bmp_load_check.h"
#include "testing/test_support.h"

namespace pixtile {
namespace {

using testing::BmpFormat;
using testing::BmpHeader;
using testing::bmpFile;
using testing::bmpRows;
using testing::kBmpBitfields;
using testing::kBmpRle4;
using testing::kBmpRle8;

// The messages the header gives for data that ends early and for headers that describe no picture
// the reader knows; each bad file below expects exactly one of them.
constexpr const char* kCutShort = "ｽﾄﾘｰﾑからの読み込みｴﾗｰ";
constexpr const char* kInvalid = "ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です";

// Builds bytes from literal values, so zero bytes, which would end a C string literal, can be
// written inline.
std::string bytes(std::initializer_list<unsigned char> values) { return std::string(values.begin(), values.end()); }

// The file with a little-endian word of size bytes put in at offset.
std::string patched(std::string file, std::size_t offset, std::uint32_t value, std::size_t size) {
  // Writes value low byte first, as BMP stores its fields: patched(file, 10, 0x1234, 4) sets bytes
  // 10 to 13 to 34 12 00 00. offset + size must not exceed the file's length.
  for (std::size_t i = 0; i < size; ++i) {
    file[offset + i] = static_cast<char>(value >> (8 * i) & 0xFF);
  }
  return file;
}

// Flattens a bitmap row by row, top row first, so two pictures compare as one vector; an empty
// bitmap gives an empty vector.
std::vector<std::uint32_t> pixelsOf(const TBitmap& bitmap) {
  std::vector<std::uint32_t> pixels;
  for (std::int32_t y = 0; y < bitmap.height(); ++y) {
    for (std::int32_t x = 0; x < bitmap.width(); ++x) {
      pixels.push_back(bitmap.pixel(x, y));
    }
  }
  return pixels;
}

// A picture that a failed load must leave in place.
TBitmap previousPicture() {
  // Two known pixels; after a failed load the bitmap is compared with a fresh copy of this to show
  // that loadFromFile left it unchanged.
  TBitmap bitmap;
  bitmap.setSize(2, 1);
  bitmap.setPixel(0, 0, 0x0A0B0C);
  bitmap.setPixel(1, 0, 0x0D0E0F);
  return bitmap;
}

class FixtureTest : public ::testing::TestWithParam<testing::BmpFixture> {};

// The bitmap already holds previousPicture, so a good load must replace both its size and its
// pixels; loadEveryWay must then give an empty string, meaning every way of reading agreed.
TEST_P(FixtureTest, LoadsWithItsColours) {
  const testing::BmpFixture& fixture = GetParam();
  const testing::TempDir dir;
  const std::string path = dir.file("picture.bmp");
  testing::writeFile(path, fixture.bytes);
  TBitmap bitmap = previousPicture();
  bitmap.loadFromFile(path);
  EXPECT_EQ(bitmap.width(), fixture.width);
  EXPECT_EQ(bitmap.height(), fixture.height);
  EXPECT_EQ(pixelsOf(bitmap), fixture.pixels);
  EXPECT_EQ(testing::loadEveryWay(path), "");
}

// Names each instance after its fixture, so a failure points at the file.
INSTANTIATE_TEST_SUITE_P(Fixtures, FixtureTest, ::testing::ValuesIn(testing::bmpFixtures()),
                         [](const auto& info) { return info.param.name; });

// A malformed file and the exact what() text that loading it must throw.
struct BadFile {
  std::string name;
  std::string bytes;
  std::string message;
};

std::vector<BadFile> badFiles() {
  // A valid 4 x 2, 8-bit picture with a 40-byte Windows header and index (x + y) mod 4. Most bad
  // files are this one with one field patched, at these offsets: 10 pixel offset, 14 header size,
  // 18 width, 22 height, 28 depth, 30 compression.
  const BmpFormat info8{.width = 4, .height = 2, .depth = 8, .palette = {0x111111, 0x222222, 0x333333, 0x444444}};
  const testing::PixelValue index = [](std::int32_t x, std::int32_t y) { return static_cast<std::uint32_t>(x + y) % 4; };
  const std::string valid = bmpFile(info8, bmpRows(info8, index));
  BmpFormat core8 = info8;
  // The same picture with the 12-byte OS/2 header, whose width, height and depth are 16-bit fields
  // at 18, 20 and 24 and whose palette starts at 26.
  core8.header = BmpHeader::kCore;
  const std::string core = bmpFile(core8, bmpRows(core8, index));
  // Rebuilds the file from a changed format, so a field the builder writes, such as planes, can be
  // made wrong while the rest stays consistent.
  const auto withFormat = [&](auto change) {
    BmpFormat format = info8;
    change(format);
    return bmpFile(format, bmpRows(format, index));
  };
  // Its 12 mask bytes follow the 40-byte header, from 54 to 66, so a cut at 65 ends inside them
  // and a pixel offset of 60 points into them.
  const BmpFormat masks16{.width = 2, .height = 1, .depth = 16, .compression = kBmpBitfields, .masks = {0xF800, 0x07E0, 0x1F}};
  const BmpFormat rle8{.width = 5, .height = 3, .depth = 8, .compression = kBmpRle8, .palette = {0x111111, 0x222222}};
  const BmpFormat rle4{.width = 5, .height = 3, .depth = 4, .compression = kBmpRle4, .palette = {0x111111, 0x222222}};
  // Even one 24-bit row of this width is about 6 GB in the file, yet the expected message is the
  // cut-short one, not the too-large one: the file's length is weighed against the claimed rows
  // first.
  BmpFormat enormous{.width = 0x7FFFFFFF, .height = 0x7FFFFFFF, .depth = 24};

  std::vector<BadFile> files = {
      {"one_byte", "B", kCutShort},
      {"shorter_than_the_file_header", valid.substr(0, 13), kCutShort},
      {"text_file", "This is a text file, not a picture.\r\n", kInvalid},
      {"not_bm", patched(valid, 0, 'B' | 'A' << 8, 2), kInvalid},
      {"file_header_only", valid.substr(0, 14), kCutShort},
      {"cut_inside_the_header_size", valid.substr(0, 17), kCutShort},
      {"cut_inside_the_info_header", valid.substr(0, 53), kCutShort},
      {"cut_inside_the_core_header", core.substr(0, 25), kCutShort},
      {"cut_inside_the_masks", bmpFile(masks16, "").substr(0, 65), kCutShort},
      {"cut_inside_the_palette", valid.substr(0, 54 + 15), kCutShort},
      {"cut_inside_the_core_palette", core.substr(0, 26 + 11), kCutShort},
      {"last_row_one_byte_short", valid.substr(0, valid.size() - 1), kCutShort},
      {"pixel_offset_past_the_end", patched(valid, 10, static_cast<std::uint32_t>(valid.size()) + 1, 4), kCutShort},
      {"pixel_offset_zero", patched(valid, 10, 0, 4), kInvalid},
      {"pixel_offset_inside_the_info_header", patched(valid, 10, 30, 4), kInvalid},
      {"pixel_offset_inside_the_palette", patched(valid, 10, 54 + 12, 4), kInvalid},
      {"pixel_offset_inside_the_masks", patched(bmpFile(masks16, std::string(4, '\0')), 10, 60, 4), kInvalid},
      {"planes_0", withFormat([](BmpFormat& f) { f.planes = 0; }), kInvalid},
      {"planes_2", withFormat([](BmpFormat& f) { f.planes = 2; }), kInvalid},
      {"width_0", patched(valid, 18, 0, 4), kInvalid},
      {"width_negative", patched(valid, 18, static_cast<std::uint32_t>(-4), 4), kInvalid},
      {"height_0", patched(valid, 22, 0, 4), kInvalid},
      {"height_most_negative", patched(valid, 22, 0x80000000, 4), kInvalid},
      {"core_width_0", patched(core, 18, 0, 2), kInvalid},
      {"core_height_0", patched(core, 20, 0, 2), kInvalid},
      {"rle8_top_down", bmpFile({.width = 1, .height = -1, .depth = 8, .compression = kBmpRle8, .palette = {0}}, bytes({0, 1})), kInvalid},
      {"rle4_top_down", bmpFile({.width = 1, .height = -1, .depth = 4, .compression = kBmpRle4, .palette = {0}}, bytes({0, 1})), kInvalid},
      {"compression_past_bitfields", patched(valid, 30, 4, 4), kInvalid},
      {"compression_png", patched(valid, 30, 5, 4), kInvalid},
      {"compression_alpha_bitfields", patched(valid, 30, 6, 4), kInvalid},
      {"rle8_with_depth_4", patched(patched(valid, 28, 4, 2), 30, kBmpRle8, 4), kInvalid},
      {"rle4_with_depth_8", patched(valid, 30, kBmpRle4, 4), kInvalid},
      {"core_depth_16", patched(core, 24, 16, 2), kInvalid},
      {"core_depth_32", patched(core, 24, 32, 2), kInvalid},
      // A tiny file whose header claims a huge picture is refused before any row is
      // allocated, however the sizes multiply.
      {"enormous_picture_in_a_tiny_file", bmpFile(enormous, std::string(16, '\0')), kCutShort},
      {"enormous_core_picture_in_a_tiny_file",
       bmpFile({.width = 0xFFFF, .height = 0xFFFF, .header = BmpHeader::kCore}, std::string(16, '\0')), kCutShort},
      {"enormous_rle8_picture_in_a_tiny_file",
       bmpFile({.width = 0x7FFFFFFF, .height = 0x7FFFFFFF, .depth = 8, .compression = kBmpRle8, .palette = {0}}, bytes({0, 1})),
       kCutShort},
      // Two bytes of stream can cover 256 pixels at most (see rle8_end_marker_at_once).
      {"rle8_wider_than_its_stream_can_cover",
       bmpFile({.width = 257, .height = 1, .depth = 8, .compression = kBmpRle8, .palette = {0}}, bytes({0, 1})), kCutShort},
      {"rle8_empty_stream", bmpFile(rle8, ""), kCutShort},
      {"rle8_ends_inside_a_run", bmpFile(rle8, bytes({2, 1, 0, 0, 2})), kCutShort},
      {"rle8_ends_inside_an_absolute_stretch", bmpFile(rle8, bytes({0, 5, 1, 1})), kCutShort},
      {"rle8_ends_before_its_padding_byte", bmpFile(rle8, bytes({0, 3, 1, 1, 1})), kCutShort},
      {"rle8_ends_inside_a_jump", bmpFile(rle8, bytes({0, 2, 1})), kCutShort},
      {"rle8_ends_before_the_last_row", bmpFile(rle8, bytes({5, 1, 0, 0, 5, 1, 0, 0, 4, 1})), kCutShort},
      {"rle4_ends_inside_an_absolute_stretch", bmpFile(rle4, bytes({0, 5, 0x11, 0x11})), kCutShort},
      {"rle4_ends_before_the_last_row", bmpFile(rle4, bytes({5, 0x11, 0, 0})), kCutShort},
  };
  // Every header size other than 12 and 40 is refused, the larger Windows header sizes included,
  // though the rest of the file is intact.
  for (const std::uint32_t size : {0u, 16u, 52u, 56u, 64u, 108u, 124u}) {
    files.push_back({"header_size_" + std::to_string(size), patched(valid, 14, size, 4), kInvalid});
  }
  // Depths that neither header allows, 0 and 64 at the ends of the range.
  for (const std::uint16_t depth : {0, 2, 3, 64}) {
    files.push_back({"depth_" + std::to_string(depth), patched(valid, 28, depth, 2), kInvalid});
  }
  // BI_BITFIELDS is read only at 16 and 32 bits, so a valid 8- or 24-bit file with that
  // compression must be refused.
  for (const std::uint16_t depth : {8, 24}) {
    files.push_back({"bitfields_with_depth_" + std::to_string(depth),
                     patched(withFormat([&](BmpFormat& f) { f.depth = depth; }), 30, kBmpBitfields, 4), kInvalid});
  }
  // The same enormous picture stored top to bottom at 32 bits must not slip past the length check
  // by its sign; -0x7FFFFFFF passes the header checks, unlike 0x80000000 in height_most_negative.
  enormous.height = -0x7FFFFFFF;
  enormous.depth = 32;
  files.push_back({"enormous_top_down_picture_in_a_tiny_file", bmpFile(enormous, std::string(16, '\0')), kCutShort});
  return files;
}

// Lets gtest print a failing parameter by its name rather than its bytes.
void PrintTo(const BadFile& file, std::ostream* out) { *out << file.name; }

class BadFileTest : public ::testing::TestWithParam<BadFile> {};

// A load that returns counts as a failure, and whether or not it threw, the bitmap must still hold
// previousPicture's 2 x 1 picture afterwards.
TEST_P(BadFileTest, FailsWithItsMessageAndKeepsThePreviousPicture) {
  const testing::TempDir dir;
  const std::string path = dir.file("bad.bmp");
  testing::writeFile(path, GetParam().bytes);
  TBitmap bitmap = previousPicture();
  try {
    bitmap.loadFromFile(path);
    ADD_FAILURE() << "the load succeeded";
  } catch (const Error& error) {
    EXPECT_EQ(std::string(error.what()), GetParam().message);
  }
  EXPECT_EQ(bitmap.width(), 2);
  EXPECT_EQ(pixelsOf(bitmap), pixelsOf(previousPicture()));
}

INSTANTIATE_TEST_SUITE_P(BadFiles, BadFileTest, ::testing::ValuesIn(badFiles()),
                         [](const auto& info) { return info.param.name; });

// A missing path and a folder named like a picture, the header's two cannot-open cases; both
// messages must name the path.
TEST(BmpReaderTest, FilesThatCannotBeOpenedNameTheirPath) {
  const testing::TempDir dir;
  std::filesystem::create_directory(dir.path() / "folder.bmp");
  for (const std::string& path : {dir.file("missing.bmp"), dir.file("folder.bmp")}) {
    TBitmap bitmap = previousPicture();
    try {
      bitmap.loadFromFile(path);
      ADD_FAILURE() << path << " loaded";
    } catch (const Error& error) {
      EXPECT_EQ(std::string(error.what()), "ﾌｧｲﾙ " + path + " は開けません");
    }
    EXPECT_EQ(pixelsOf(bitmap), pixelsOf(previousPicture()));
  }
}

// A row copied out of the span, so rows can be compared after readRows returns; the defaulted ==
// compares y and colours.
struct Row {
  std::int32_t y;
  std::vector<std::uint32_t> colours;
  friend bool operator==(const Row&, const Row&) = default;
};

// Keeps the taken rows in the order they came, which the tests compare with the file's order.
std::vector<Row> readRows(BmpReader& reader, const BmpReader::RowWanted& wanted) {
  std::vector<Row> rows;
  reader.readRows(wanted, [&](std::int32_t y, std::span<const std::uint32_t> row) {
    rows.push_back({y, std::vector<std::uint32_t>(row.begin(), row.end())});
  });
  return rows;
}

// Rows come in the order the file stores them, only those asked for, and every call
// decodes the picture anew.
TEST(BmpReaderTest, HandsOverTheWantedRowsInFileOrder) {
  const testing::TempDir dir;
  // Row y has grey level y, so each row's colour names its y.
  const auto greyOfRow = [](std::int32_t, std::int32_t y) { return static_cast<std::uint32_t>(y) * 0x010101; };
  const BmpFormat bottomUp{.width = 1, .height = 5, .depth = 24};
  const BmpFormat topDown{.width = 1, .height = -5, .depth = 24};
  const BmpFormat rle{.width = 1, .height = 5, .depth = 8, .compression = kBmpRle8, .palette = {0, 0x010101, 0x020202, 0x030303, 0x040404}};
  // rows is the y sequence expected with rows 0 and 2 unwanted: bottom-up and RLE files store the
  // bottom row first, giving 4, 3, 1, and the top-down file gives 1, 3, 4. The RLE stream draws
  // each row as a run of one pixel of index y, ends it with 0 0, and ends the last with 0 1.
  const struct {
    std::string name;
    std::string bytes;
    std::vector<std::int32_t> order;
  } cases[] = {
      {"bottom_up", bmpFile(bottomUp, bmpRows(bottomUp, greyOfRow)), {4, 3, 1}},
      {"top_down", bmpFile(topDown, bmpRows(topDown, greyOfRow)), {1, 3, 4}},
      {"rle8", bmpFile(rle, bytes({1, 4, 0, 0, 1, 3, 0, 0, 1, 2, 0, 0, 1, 1, 0, 0, 1, 0, 0, 1})), {4, 3, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.file(c.name + ".bmp");
    testing::writeFile(path, c.bytes);
    BmpReader reader(path);
    // Skipped rows must not be handed over, yet the rows stored after them must still decode
    // right.
    const auto wanted = [](std::int32_t y) { return y != 0 && y != 2; };
    std::vector<Row> expected;
    for (const std::int32_t y : c.order) {
      expected.push_back({y, {static_cast<std::uint32_t>(y) * 0x010101}});
    }
    EXPECT_EQ(readRows(reader, wanted), expected);
    // The same reader asked again must give the same rows, since each call decodes the picture
    // anew rather than going on from where the first stopped.
    EXPECT_EQ(readRows(reader, wanted), expected);
  }
}

TEST(BmpReaderTest, AnEmptyFileIsAnEmptyPicture) {
  const testing::TempDir dir;
  const std::string path = dir.file("empty.bmp");
  // Zero bytes count as a 0 x 0 picture rather than a file that ends early, and readRows must then
  // never call take.
  testing::writeFile(path, "");
  BmpReader reader(path);
  EXPECT_EQ(reader.width(), 0);
  EXPECT_EQ(reader.height(), 0);
  EXPECT_TRUE(readRows(reader, [](std::int32_t) { return true; }).empty());
}

// A compressed stream is checked as it is decoded: the rows before the point where
// it runs out have been handed over when the error comes.
TEST(BmpReaderTest, AnRleStreamThatRunsOutFailsWhileRowsAreRead) {
  const testing::TempDir dir;
  const std::string path = dir.file("cut.bmp");
  // The stream fills the bottom row, y = 2, with a run of 2, ends that line with 0 0, then gives
  // one pixel of the next row and stops; so y = 2 alone is taken before the error.
  testing::writeFile(path, bmpFile({.width = 2, .height = 3, .depth = 8, .compression = kBmpRle8, .palette = {0x111111, 0x222222}},
                                   bytes({2, 1, 0, 0, 1, 1})));
  BmpReader reader(path);
  std::vector<std::int32_t> taken;
  try {
    reader.readRows([](std::int32_t) { return true; },
                    [&](std::int32_t y, std::span<const std::uint32_t>) { taken.push_back(y); });
    ADD_FAILURE() << "the cut stream was read";
  } catch (const Error& error) {
    EXPECT_EQ(std::string(error.what()), kCutShort);
  }
  EXPECT_EQ(taken, std::vector<std::int32_t>{2});
}

// Pictures larger than one 64 KiB piece of the file: uncompressed rows are read a
// piece of rows at a time, and an RLE stream is refilled mid-stretch.
TEST(BmpReaderTest, PicturesLargerThanAPieceOfTheFileDecodeWhole) {
  const testing::TempDir dir;
  std::vector<std::uint32_t> palette;
  for (std::uint32_t i = 0; i < 256; ++i) {
    // A full 8-bit palette whose entries vary with i, masked to the 24 bits of a 0x00BBGGRR
    // colour.
    palette.push_back(i * 0x010307 & 0xFFFFFF);
  }
  // The index depends on both x and y, so a row shifted or swapped in decoding shows wrong
  // colours.
  const auto index = [](std::int32_t x, std::int32_t y) { return static_cast<std::uint32_t>(x * 7 + y * 13) & 0xFF; };
  // Rows of 301 bytes pad to 304, so 700 rows take 212800 bytes, a little over three 64 KiB
  // pieces.
  const BmpFormat rows{.width = 301, .height = 700, .depth = 8, .palette = palette};
  // Each row an absolute stretch of 255 pixels and its padding byte, then a run of 46.
  const BmpFormat rle{.width = 301, .height = 700, .depth = 8, .compression = kBmpRle8, .palette = palette};
  std::string stream;
  // Bottom row (y = 699) first, as an RLE8 picture stores them; 0 255 opens an absolute stretch of
  // 255 indices, and each row takes 2 + 255 + 1 + 2 + 2 = 262 bytes, 183400 in all.
  for (std::int32_t y = 699; y >= 0; --y) {
    stream += bytes({0, 255});
    for (std::int32_t x = 0; x < 255; ++x) {
      stream += static_cast<char>(index(x, y));
    }
    // The leading 0 pads the odd 255-byte stretch to an even length; then a run of 46 copies of
    // column 255's index covers columns 255 to 300, and 0 0 ends the line.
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
    bitmap.loadFromFile(path);
    ASSERT_EQ(bitmap.height(), 700);
    for (std::int32_t y = 0; y < 700; ++y) {
      for (std::int32_t x = 0; x < 301; ++x) {
        // From runFrom on, a row repeats that column's index: in the RLE case every x from 255
        // gets index(255, y); in the uncompressed case runFrom is 301, past the last column, so
        // min(x, 301) is x.
        ASSERT_EQ(bitmap.pixel(x, y), palette[index(std::min(x, c.runFrom), y)]) << x << ", " << y;
      }
    }
    EXPECT_EQ(testing::loadEveryWay(path), "");
  }
}

// Gives the process's rchar counter, the bytes read through read calls so far, so the test can see
// how much of the file the reader touched; it throws when the counter is missing.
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

// A 20000 x 20000 picture (1.2 GB, sparse on disk) is too large for a bitmap but not
// for the reader, which reads from the file only the rows it is asked for.
TEST(BmpReaderTest, AHugePictureIsReadRowByRowButRefusedByTheBitmap) {
  const testing::TempDir dir;
  const std::string path = dir.file("huge.bmp");
  const BmpFormat format{.width = 20000, .height = 20000, .depth = 24};
  // 20000 pixels of 3 bytes each, already a multiple of 4, so a stored row has no padding.
  const std::uint64_t rowBytes = 60000;
  const std::string headers = bmpFile(format, "");
  testing::writeFile(path, headers);
  // Grows the file to its full pixel data without writing it, so the unwritten rows read as zero
  // bytes.
  std::filesystem::resize_file(path, headers.size() + rowBytes * 20000);
  {
    // Row y = 7 is stored 19992 rows into the bottom-up data.
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(static_cast<std::streamoff>(headers.size() + rowBytes * 19992));
    // The file stores blue, green, red, so the first pixel of row 7 decodes to 0x332211 as
    // 0x00BBGGRR.
    file.write("\x33\x22\x11", 3);
  }

  // The bitmap must refuse the whole picture, though each row is well within the reader's limit.
  TBitmap bitmap = previousPicture();
  try {
    bitmap.loadFromFile(path);
    ADD_FAILURE() << "the huge picture loaded";
  } catch (const Error& error) {
    EXPECT_EQ(std::string(error.what()), "画像が大きすぎます (20000 × 20000)");
  }
  EXPECT_EQ(pixelsOf(bitmap), pixelsOf(previousPicture()));

  // The reader accepts the picture, since a decoded row needs only 80000 bytes.
  BmpReader reader(path);
  EXPECT_EQ(reader.width(), 20000);
  const std::set<std::int32_t> wanted = {7, 10000, 19999};
  const std::uint64_t before = bytesReadSoFar();
  // Three of 20000 rows are wanted; file order puts 19999, the bottom row, first and 7 last.
  const std::vector<Row> rows = readRows(reader, [&](std::int32_t y) { return wanted.contains(y); });
  const std::uint64_t read = bytesReadSoFar() - before;
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].y, 19999);
  EXPECT_EQ(rows[2].y, 7);
  EXPECT_EQ(rows[2].colours[0], 0x332211u);
  EXPECT_EQ(rows[2].colours[1], 0u);
  // The three rows, and the little that reading /proc/self/io itself counts.
  EXPECT_GE(read, 3 * rowBytes);
  EXPECT_LT(read, 3 * rowBytes + 4096);
}

// A 1-bit row is 32 times smaller in the file than decoded: a row of 2^28 + 1 pixels
// (32 MiB in the file, sparse on disk) would decode to more than 1 GiB, and is refused
// before any of it is allocated.
TEST(BmpReaderTest, ARowTooWideToDecodeIsRefused) {
  const testing::TempDir dir;
  const std::string path = dir.file("wide.bmp");
  // 2^28 + 1 pixels of 4 decoded bytes is 4 bytes over kMaxRowBytes (2^30), while the stored 1-bit
  // row is (width + 31) / 32 * 4 bytes, 32 MiB plus 4.
  const std::int32_t width = (1 << 28) + 1;
  const BmpFormat format{.width = width, .height = 1, .depth = 1, .palette = {0, 0xFFFFFF}};
  const std::string headers = bmpFile(format, "");
  testing::writeFile(path, headers);
  // The file is long enough for its row, so the refusal must come from the row's decoded size, not
  // from a file that ends early.
  std::filesystem::resize_file(path, headers.size() + (static_cast<std::uint64_t>(width) + 31) / 32 * 4);
  try {
    // The constructor itself refuses, before any row is read.
    BmpReader reader(path);
    ADD_FAILURE() << "the reader took the row";
  } catch (const Error& error) {
    EXPECT_EQ(std::string(error.what()), "画像が大きすぎます (268435457 × 1)");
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
    // Every proper prefix, from the empty file to one byte short.
    for (std::size_t length = 0; length < fixture.bytes.size(); ++length) {
      variants.push_back(fixture.bytes.substr(0, length));
    }
    for (std::size_t at = 0; at < fixture.bytes.size(); ++at) {
      // Flips the lowest bit, the highest bit or all bits of one byte per variant.
      for (const unsigned char flip : {0x01, 0x80, 0xFF}) {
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
      const std::string result = testing::loadEveryWay(path);
      // Empty means every way loaded it alike; any other result than the two format messages fails
      // the sweep.
      ASSERT_TRUE(allowed.contains(result)) << result;
    }
  }
}

}  // namespace
}  // namespace pixtile
