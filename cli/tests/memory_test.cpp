// The converter keeps only the grid's samples, so its memory does not grow with the
// picture: a picture 1600 times larger, one 2^28 pixels wide, or one on a pipe costs
// less than 2 MB more at the peak than a small one.
#include <gtest/gtest.h>

#include <algorithm>

#include "cli/tests/converter_run.h"
#include "testing/bmp_builder.h"
#include "testing/test_support.h"

namespace pixtile::cli {
namespace {

constexpr long kGrowthLimitKib = 2048;

class ConverterMemoryTest : public ::testing::Test {
protected:
  void SetUp() override { testing::writeBmpFile(dir.path() / "small.bmp", {.width = 300, .height = 200}, gradient); }

  static std::uint32_t gradient(std::int32_t x, std::int32_t y) {
    return static_cast<std::uint32_t>((x & 0xFF) | (y & 0xFF) << 8 | ((x ^ y) & 0xFF) << 16);
  }

  // The converter's peak on file against its peak on small.bmp, for both pages; with
  // onPipe the picture comes on standard input.
  void expectPeakAsSmall(const std::string& file, bool onPipe = false) {
    for (const char* kind : {"--table", "--text"}) {
      const ConverterRun small = runConverter(dir.path(), {kind, "small.bmp"});
      const ConverterRun large = onPipe ? runConverter(dir.path(), {kind, "-"}, ErrorOutput::pipe, dir.path() / file)
                                        : runConverter(dir.path(), {kind, file});
      ASSERT_EQ(small.exitStatus, 0) << small.err;
      ASSERT_EQ(large.exitStatus, 0) << large.err;
      EXPECT_LT(large.peakKib - small.peakKib, kGrowthLimitKib)
          << kind << ": " << small.peakKib << " KiB for 300 x 200, " << large.peakKib << " KiB for " << file;
    }
  }

  testing::TempDir dir;
};

TEST_F(ConverterMemoryTest, PeakDoesNotGrowWithThePicture) {
  testing::writeBmpFile(dir.path() / "large.bmp", {.width = 12000, .height = 8000}, gradient);
  expectPeakAsSmall("large.bmp");
}

// Standard input is kept in a temporary file, a piece at a time.
TEST_F(ConverterMemoryTest, PeakDoesNotGrowWithAPictureOnAPipe) {
  testing::writeBmpFile(dir.path() / "large.bmp", {.width = 4000, .height = 3000}, gradient);
  expectPeakAsSmall("large.bmp", true);
}

// 2^28 pixels wide: a row would take 1 GiB decoded, but only the sampled columns are,
// and nothing at all of the one row, which the grid does not want.
TEST_F(ConverterMemoryTest, PeakDoesNotGrowWithThePicturesWidth) {
  constexpr std::int32_t kWidth = 1 << 28;
  // RLE8 of 255-pixel runs, 2 MB.
  std::string runs;
  for (std::int32_t covered = 0; covered < kWidth; covered += 255) {
    runs += static_cast<char>(std::min(255, kWidth - covered));
    runs += '\1';
  }
  testing::writeFile(
      dir.path() / "rle8.bmp",
      testing::bmpFile(
          {.width = kWidth, .height = 1, .depth = 8, .compression = testing::kBmpRle8, .palette = {0x102030, 0x405060}},
          runs));
  expectPeakAsSmall("rle8.bmp");

  // Uncompressed 1-bit, 32 MB, sparse on disk.
  const std::filesystem::path bits = dir.path() / "bit1.bmp";
  const std::string headers =
      testing::bmpFile({.width = kWidth, .height = 1, .depth = 1, .palette = {0, 0xFFFFFF}}, "");
  testing::writeFile(bits, headers);
  std::filesystem::resize_file(bits, headers.size() + kWidth / 8);
  expectPeakAsSmall("bit1.bmp");
}

}  // namespace
}  // namespace pixtile::cli
