#include "bench/large_pictures.h"

#include <vector>

#include "testing/bmp_builder.h"
#include "testing/test_support.h"

namespace pixtile::bench {
namespace {

struct Pictures {
  testing::TempDir dir;

  Pictures() {
    const auto rgb24 = dir.path() / largePictureName(Depth::rgb24);
    testing::writeBmpFile(rgb24, {.width = kLargeWidth, .height = kLargeHeight, .depth = 24},
                          [](std::int32_t x, std::int32_t y) { return static_cast<std::uint32_t>(x * 7 + y * 3) & 0xFFFFFF; });
    std::vector<std::uint32_t> palette;
    for (std::uint32_t i = 0; i < 256; ++i) {
      palette.push_back(i * 0x010203 & 0xFFFFFF);
    }
    const auto palette8 = dir.path() / largePictureName(Depth::palette8);
    testing::writeBmpFile(palette8,
                          {.width = kLargeWidth, .height = kLargeHeight, .depth = 8, .palette = palette},
                          [](std::int32_t x, std::int32_t y) { return static_cast<std::uint32_t>(x + y) & 0xFF; });
    std::filesystem::copy_file(rgb24, dir.path() / largePictureName(Depth::rgb24, 1));
    std::filesystem::copy_file(palette8, dir.path() / largePictureName(Depth::palette8, 1));
  }
};

const Pictures& pictures() {
  static const Pictures written;
  return written;
}

}  // namespace

const std::filesystem::path& largePictureFolder() { return pictures().dir.path(); }

std::string largePictureName(Depth depth, int copy) {
  return std::string(depth == Depth::rgb24 ? "rgb24" : "palette8") + (copy == 0 ? "" : "-again") + ".bmp";
}

std::string largePicture(Depth depth, int copy) { return (largePictureFolder() / largePictureName(depth, copy)).string(); }

}  // namespace pixtile::bench
