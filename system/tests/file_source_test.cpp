// A picture file read through its descriptor: one that cannot be opened names its path,
// and one that shrinks while it is read is cut short where it ends now.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "bmp/bitmap.h"
#include "bmp/bmp_reader.h"
#include "system/file_source.h"
#include "system/source_error.h"
#include "testing/bmp_builder.h"
#include "testing/expect_throw.h"
#include "testing/picture_file.h"
#include "testing/test_support.h"

namespace pixtile {
namespace {

using testing::bmpFile;
using testing::BmpFormat;
using testing::bmpRows;

constexpr const char* kCutShort = "ｽﾄﾘｰﾑからの読み込みｴﾗｰ";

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

TEST(FileSourceTest, FilesThatCannotBeOpenedNameTheirPath) {
  const testing::TempDir dir;
  std::filesystem::create_directory(dir.path() / "folder.bmp");
  const std::pair<std::string, SourceReason> cases[] = {{dir.file("missing.bmp"), SourceReason::cannotOpen},
                                                        {dir.file("folder.bmp"), SourceReason::notRegularFile}};
  for (const auto& [named, reason] : cases) {
    const std::string& path = named;
    TBitmap bitmap = previousPicture();
    if (const auto error =
            EXPECT_THROW_MSG(testing::loadFromFile(bitmap, path), SourceError, "ﾌｧｲﾙ " + path + " は開けません")) {
      EXPECT_EQ(error->reason(), reason);
    }
    EXPECT_EQ(pixelsOf(bitmap), pixelsOf(previousPicture()));
  }
}

// A file cut short after it was opened: the rows it still holds are read, and the first
// read that finds nothing more says so.
TEST(FileSourceTest, AFileThatShrinksWhileOpenIsCutShort) {
  const testing::TempDir dir;
  const std::string path = dir.file("shrinking.bmp");
  const BmpFormat format{.width = 4, .height = 3, .depth = 24};
  const std::string bytes = bmpFile(format, bmpRows(format, [](std::int32_t, std::int32_t) { return 0u; }));
  testing::writeFile(path, bytes);
  FileSource file = FileSource::open(path);
  BmpReader reader(file);
  std::filesystem::resize_file(path, 54 + 16);
  std::vector<Colour> row(4);
  if (const auto error =
          EXPECT_THROW_MSG(reader.readRowsInto([&](std::int32_t) { return row.data(); }), SourceError, kCutShort)) {
    EXPECT_EQ(error->reason(), SourceReason::fileShrank);
    EXPECT_EQ(error->facts().endsAt, 54u + 16);
    EXPECT_EQ(error->facts().expected, bytes.size());
  }
}

}  // namespace
}  // namespace pixtile
