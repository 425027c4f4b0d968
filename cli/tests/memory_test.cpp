// The converter keeps only the grid's samples, so its memory does not grow with the
// picture: a picture 1600 times larger costs less than 2 MB more at the peak.
#include <gtest/gtest.h>

#include "cli/tests/converter_run.h"
#include "testing/bmp_builder.h"
#include "testing/test_support.h"

namespace pixtile::cli {
namespace {

TEST(ConverterMemoryTest, PeakDoesNotGrowWithThePicture) {
  const testing::TempDir dir;
  const auto gradient = [](std::int32_t x, std::int32_t y) {
    return static_cast<std::uint32_t>((x & 0xFF) | (y & 0xFF) << 8 | ((x ^ y) & 0xFF) << 16);
  };
  testing::writeBmpFile(dir.path() / "small.bmp", {.width = 300, .height = 200}, gradient);
  testing::writeBmpFile(dir.path() / "large.bmp", {.width = 12000, .height = 8000}, gradient);

  for (const char* kind : {"--table", "--text"}) {
    const ConverterRun small = runConverter(dir.path(), {kind, "small.bmp"});
    const ConverterRun large = runConverter(dir.path(), {kind, "large.bmp"});
    ASSERT_EQ(small.exitStatus, 0) << small.err;
    ASSERT_EQ(large.exitStatus, 0) << large.err;
    EXPECT_LT(large.peakKib - small.peakKib, 2048)
        << kind << ": " << small.peakKib << " KiB for 300 x 200, " << large.peakKib << " KiB for 12000 x 8000";
  }
}

}  // namespace
}  // namespace pixtile::cli
