// The samples hold the colours of the grid's sample points; read from a file they must
// give the pages of the whole picture loaded, and fail with the same message, for
// every kind of BMP file.
#include <gtest/gtest.h>

#include <filesystem>

#include "conversion/page_writer.h"
#include "conversion/samples.h"
#include "core/error.h"
#include "conversion/tests/test_pictures.h"
#include "testing/bmp_builder.h"
#include "testing/bmp_fixtures.h"
#include "testing/picture_file.h"
#include "testing/test_support.h"

namespace pixtile::conversion {
namespace {

using testing::BmpFormat;

// What one path makes of a file: its error, or its two pages with options that
// show every text in the page.
struct Outcome {
  std::string error;
  std::string table;
  std::string text;
  bool opaque = true;
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

Outcome pagesOf(const std::string& path, const Samples& samples) {
  const PageOptions options{.bgColor = "WHITE", .cellSpacing = "0", .cellSize = "3", .fontSize = "2", .character = "■"};
  Outcome outcome;
  writePageFile(PageKind::table, samples, options, {.file = pagePathFor(path)});
  outcome.table = testing::readFile(pagePathFor(path));
  writePageFile(PageKind::text, samples, options, {.file = pagePathFor(path)});
  outcome.text = testing::readFile(pagePathFor(path));
  outcome.opaque = samples.opaque();
  return outcome;
}

Outcome viaFullLoad(const std::string& path) {
  try {
    TBitmap bitmap;
    testing::loadFromFile(bitmap, path);
    return pagesOf(path, Samples::fromBitmap(bitmap));
  } catch (const Error& error) {
    return {.error = error.what(), .table = {}, .text = {}, .opaque = true};
  }
}

Outcome viaSamples(const std::string& path) {
  try {
    return pagesOf(path, samplesOfFile(path));
  } catch (const Error& error) {
    return {.error = error.what(), .table = {}, .text = {}, .opaque = true};
  }
}

// Returns the full load's error, empty when the file loaded. A full load holds no alpha,
// so the pages of a picture with an alpha mask, shown over BGCOLOR, are not its (the
// readers' tests check those alphas).
std::string expectSamePages(const std::string& path, const std::string& what) {
  const Outcome full = viaFullLoad(path);
  const Outcome sampled = viaSamples(path);
  EXPECT_EQ(full.error, sampled.error) << what;
  EXPECT_TRUE(!sampled.opaque || (full.table == sampled.table && full.text == sampled.text))
      << what << ": pages differ";
  return full.error;
}

TEST(SamplesTest, GivesThePagesOfAFullLoadForEveryFixture) {
  const testing::TempDir dir;
  const std::string path = dir.file("picture.bmp");
  for (const auto& fixture : testing::bmpFixtures()) {
    testing::writeFile(path, fixture.bytes);
    EXPECT_EQ(expectSamePages(path, fixture.name), "") << fixture.name;
  }
}

// Cut short or with a byte changed, a file fails the same way on both paths, or
// gives the same pages.
TEST(SamplesTest, AgreesWithAFullLoadOnDamagedFiles) {
  const testing::TempDir dir;
  const std::string path = dir.file("picture.bmp");
  for (const auto& fixture : testing::bmpFixtures()) {
    const std::string& bytes = fixture.bytes;
    for (std::size_t length = 0; length < bytes.size(); length += 1 + bytes.size() / 16) {
      testing::writeFile(path, bytes.substr(0, length));
      expectSamePages(path, fixture.name + " cut to " + std::to_string(length));
    }
    for (std::size_t at = 0; at < bytes.size(); at += 1 + bytes.size() / 24) {
      std::string changed = bytes;
      changed[at] = static_cast<char>(changed[at] ^ 0x85);
      testing::writeFile(path, changed);
      expectSamePages(path, fixture.name + " changed at " + std::to_string(at));
    }
  }
}

// Scaled pictures: only some rows and columns are sampled, and the sampled read skips
// the others, from the top or from the bottom of the file.
TEST(SamplesTest, GivesThePagesOfAFullLoadForScaledPictures) {
  const testing::TempDir dir;
  const std::string path = dir.file("picture.bmp");
  const auto varied = [](std::int32_t x, std::int32_t y) {
    return static_cast<std::uint32_t>((x * 37 + y * 11) & 0xFFFFFF);
  };
  std::vector<std::uint32_t> palette;
  for (std::uint32_t i = 0; i < 256; ++i) {
    palette.push_back(i * 0x010307u);
  }
  const std::pair<std::string, BmpFormat> cases[] = {
      {"24-bit 160 x 100", {.width = 160, .height = 100}},
      {"24-bit 99 x 250 top-down", {.width = 99, .height = -250}},
      {"32-bit 333 x 81", {.width = 333, .height = 81, .depth = 32}},
      {"8-bit 85 x 300", {.width = 85, .height = 300, .depth = 8, .palette = palette}},
      {"1-bit 201 x 90", {.width = 201, .height = 90, .depth = 1, .palette = {0x112233, 0xFFEEDD}}},
      // Rows wider than the piece the reader reads the sampled columns in.
      {"24-bit 30000 x 400", {.width = 30000, .height = 400}},
  };
  for (const auto& [name, format] : cases) {
    const std::uint32_t mask = format.depth == 1 ? 1 : format.depth == 8 ? 0xFF : 0xFFFFFF;
    testing::writeBmpFile(path, format, [&](std::int32_t x, std::int32_t y) { return varied(x, y) & mask; });
    EXPECT_EQ(expectSamePages(path, name), "") << name;
  }
}

// The samples are the grid's sample points row by row, from the file as from the
// picture in memory, and as a grid-sized picture a pixel per cell.
TEST(SamplesTest, HoldTheSamplePointsColoursRowByRow) {
  const testing::TempDir dir;
  const std::string path = dir.file("picture.bmp");
  const auto colourAt = [](std::int32_t x, std::int32_t y) {
    return static_cast<std::uint32_t>(x | y << 8 | 0x5A0000);
  };
  testing::writeBmpFile(path, {.width = 160, .height = -100},
                        [&](std::int32_t x, std::int32_t y) { return testing::bgrWord(colourAt(x, y)); });
  TBitmap loaded;
  testing::loadFromFile(loaded, path);
  const Grid grid{80, 48};
  for (const Samples& samples : {samplesOfFile(path), Samples::fromBitmap(loaded)}) {
    ASSERT_EQ(samples.width(), 160);
    ASSERT_EQ(samples.height(), 100);
    ASSERT_EQ(samples.grid(), grid);
    const TBitmap shown = samples.bitmap();
    ASSERT_EQ(shown.width(), 80);
    ASSERT_EQ(shown.height(), 48);
    for (std::int32_t row = 0; row < grid.rows; ++row) {
      ASSERT_EQ(samples.row(row).size(), 80u);
      for (std::int32_t column = 0; column < grid.columns; ++column) {
        const std::uint32_t expected = colourAt(sampleX(column + 1, grid, 160), sampleY(row + 1, grid, 100));
        ASSERT_EQ(samples.row(row)[static_cast<std::size_t>(column)].value(), expected) << row << ", " << column;
        ASSERT_EQ(shown.pixel(column, row).value(), expected) << row << ", " << column;
      }
    }
  }
}

// A picture the window's bitmap cannot hold (16385 x 16385, over 1 GiB at 4 bytes a
// pixel) is refused by both with the same message, though the samples would fit.
TEST(SamplesTest, RefusesAPictureTooLargeForAFullLoad) {
  const testing::TempDir dir;
  const std::string path = dir.file("big.bmp");
  const std::string headers =
      testing::bmpFile({.width = 16385, .height = 16385, .depth = 1, .palette = {0, 0xFFFFFF}}, "");
  testing::writeFile(path, headers);
  std::filesystem::resize_file(path, headers.size() + std::uint64_t{2052} * 16385);  // sparse on disk
  EXPECT_EQ(expectSamePages(path, "16385 x 16385"), "画像が大きすぎます (16385 × 16385)");
}

}  // namespace
}  // namespace pixtile::conversion
