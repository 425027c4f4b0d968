#include "bench/large_pictures.h"

#include <set>
#include <vector>

#include "testing/bmp_builder.h"
#include "testing/test_support.h"

namespace pixtile::bench {
namespace {

constexpr std::int32_t kWidth = kLargeWidth;
constexpr std::int32_t kHeight = kLargeHeight;

std::vector<std::uint32_t> palette() {
  std::vector<std::uint32_t> colours;
  for (std::uint32_t i = 0; i < 256; ++i) {
    colours.push_back(i * 0x010203 & 0xFFFFFF);
  }
  return colours;
}

// Each row sixteen times 200 pixels of an absolute stretch, then a run of 50; the
// stretches change along both axes.
std::string rle8Stream() {
  std::string stream;
  for (std::int32_t y = 0; y < kHeight; ++y) {
    for (std::int32_t x = 0; x < kWidth; x += 250) {
      stream += std::string("\0\xC8", 2);
      for (std::int32_t i = 0; i < 200; ++i) {
        stream += static_cast<char>((x + i + y) & 0xFF);
      }
      stream += '\x32';
      stream += static_cast<char>(y & 0xFF);
    }
    stream += std::string(y + 1 < kHeight ? "\0\0" : "\0\1", 2);
  }
  return stream;
}

void write(Picture picture, const std::filesystem::path& path) {
  const auto varied = [](std::int32_t x, std::int32_t y) {
    return static_cast<std::uint32_t>(x * 7 + y * 3) & 0xFFFFFF;
  };
  switch (picture) {
    case Picture::rgb24: testing::writeBmpFile(path, {.width = kWidth, .height = kHeight, .depth = 24}, varied); break;
    case Picture::palette8:
      testing::writeBmpFile(path, {.width = kWidth, .height = kHeight, .depth = 8, .palette = palette()},
                            [](std::int32_t x, std::int32_t y) { return static_cast<std::uint32_t>(x + y) & 0xFF; });
      break;
    case Picture::rle8:
      testing::writeFile(
          path,
          testing::bmpFile(
              {.width = kWidth, .height = kHeight, .depth = 8, .compression = testing::kBmpRle8, .palette = palette()},
              rle8Stream()));
      break;
    case Picture::rgb24Huge:
      testing::writeBmpFile(path, {.width = 3 * kWidth, .height = 8000, .depth = 24}, varied);
      break;
    case Picture::palette8AtLimit: {
      const std::string headers =
          testing::bmpFile({.width = 16384, .height = 16384, .depth = 8, .palette = palette()}, "");
      testing::writeFile(path, headers);
      std::filesystem::resize_file(path, headers.size() + std::uint64_t{16384} * 16384);
      break;
    }
  }
}

struct Pictures {
  testing::TempDir dir;
  std::set<Picture> written;
};

Pictures& pictures() {
  static Pictures made;
  return made;
}

}  // namespace

const std::filesystem::path& largePictureFolder() { return pictures().dir.path(); }

std::string largePictureName(Picture picture, int copy) {
  const char* const names[] = {"rgb24", "palette8", "rle8", "rgb24-12000x8000", "palette8-16384x16384"};
  return std::string(names[static_cast<int>(picture)]) + (copy == 0 ? "" : "-again") + ".bmp";
}

std::string largePicture(Picture picture, int copy) {
  Pictures& all = pictures();
  const std::filesystem::path folder = all.dir.path();
  if (all.written.insert(picture).second) {
    write(picture, folder / largePictureName(picture, 0));
    write(picture, folder / largePictureName(picture, 1));
  }
  return (folder / largePictureName(picture, copy)).string();
}

}  // namespace pixtile::bench
