/*
 * Writes the benchmarks' pictures through the tests' BMP builder: five large pictures of varied
 * pixels, and five small files whose headers claim huge pictures. largePicture keeps one temporary
 * folder for the whole process. It writes both copies of a picture the first time that picture is
 * asked for and records it in a set, so later calls only build the path. writeLargePicture and
 * writeClaimingFile write at any path and share no state, which lets bench_pictures use them
 * outside that folder.
 */
#include "bench/large_pictures.h"

#include <algorithm>
#include <limits>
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
    // Multiplication binds before &, so each index's colour is i times 0x010203 cut to 24 bits: 2
    // gives 0x020406.
    colours.push_back(i * 0x010203 & 0xFFFFFF);
  }
  return colours;
}

// Each row sixteen times 200 pixels of an absolute stretch, then a run of 50; the
// stretches change along both axes.
std::string rle8Stream() {
  std::string stream;
  for (std::int32_t y = 0; y < kHeight; ++y) {
    // Steps of 250 pixels (200 literal, 50 run) cover the 4000-pixel row in sixteen steps; the
    // literal count is even, so no padding byte follows it.
    for (std::int32_t x = 0; x < kWidth; x += 250) {
      stream += std::string("\0\xC8", 2);
      for (std::int32_t i = 0; i < 200; ++i) {
        stream += static_cast<char>((x + i + y) & 0xFF);
      }
      stream += '\x32';
      stream += static_cast<char>(y & 0xFF);
    }
    // Every row but the last ends with an end of line; the last ends the picture instead.
    stream += std::string(y + 1 < kHeight ? "\0\0" : "\0\1", 2);
  }
  return stream;
}

std::string rle8(std::int32_t width, std::int32_t height, std::string stream) {
  return testing::bmpFile(
      {.width = width, .height = height, .depth = 8, .compression = testing::kBmpRle8, .palette = {0x102030, 0x405060}},
      stream);
}

// An end of picture at once, then padding to length: the reader asks for a byte of
// stream per 128 pixels, and the padding provides it.
std::string rle8EndAtOnce(std::int32_t height) {
  std::string end("\0\1", 2);
  // Rounds up in 64 bits, since height + 127 overflows at the largest height: 2^28 rows give 2^21
  // bytes, 2 MB.
  end.resize(static_cast<std::size_t>((std::int64_t{height} + 127) / 128));
  return rle8(1, height, end);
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

void writeLargePicture(Picture picture, const std::filesystem::path& path) {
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
      // Extends the file with zeros to the full 16384 x 16384 bytes of pixels; rows of 16384 bytes
      // need no padding.
      std::filesystem::resize_file(path, headers.size() + std::uint64_t{16384} * 16384);
      break;
    }
  }
}

void writeClaimingFile(ClaimingFile file, const std::filesystem::path& path) {
  constexpr std::int32_t kHuge = 1 << 28;
  switch (file) {
    case ClaimingFile::rle8Wide: {
      std::string runs;
      // Runs of up to 255 pixels of index 1, the last shortened to what remains, cover all 2^28
      // columns in about a million two-byte runs.
      for (std::int32_t covered = 0; covered < kHuge; covered += 255) {
        runs += static_cast<char>(std::min(255, kHuge - covered));
        runs += '\1';
      }
      testing::writeFile(path, rle8(kHuge, 1, runs));
      break;
    }
    case ClaimingFile::bit1Wide: {
      const std::string headers =
          testing::bmpFile({.width = kHuge, .height = 1, .depth = 1, .palette = {0, 0xFFFFFF}}, "");
      testing::writeFile(path, headers);
      // One row of 2^28 one-bit pixels is 2^25 bytes, zero-filled by the resize.
      std::filesystem::resize_file(path, headers.size() + kHuge / 8);
      break;
    }
    case ClaimingFile::rle8End: testing::writeFile(path, rle8EndAtOnce(kHuge)); break;
    case ClaimingFile::rle8Jumps: {
      std::string jumps;
      // Each jump moves 255 rows down; about a million four-byte jumps reach past row 2^28.
      for (std::int32_t row = 0; row < kHuge; row += 255) {
        jumps += std::string("\0\2\0\xFF", 4);
      }
      testing::writeFile(path, rle8(1, kHuge, jumps));
      break;
    }
    case ClaimingFile::rle8Tallest:
      testing::writeFile(path, rle8EndAtOnce(std::numeric_limits<std::int32_t>::max()));
      break;
  }
}

const std::filesystem::path& largePictureFolder() { return pictures().dir.path(); }

std::string largePictureName(Picture picture, int copy) {
  // Indexed by the enum's value, so the names must stay in Picture's order.
  const char* const names[] = {"rgb24", "palette8", "rle8", "rgb24-12000x8000", "palette8-16384x16384"};
  return std::string(names[static_cast<int>(picture)]) + (copy == 0 ? "" : "-again") + ".bmp";
}

std::string largePicture(Picture picture, int copy) {
  Pictures& all = pictures();
  const std::filesystem::path folder = all.dir.path();
  // insert succeeds only the first time, so each picture's two copies are written once per
  // process.
  if (all.written.insert(picture).second) {
    writeLargePicture(picture, folder / largePictureName(picture, 0));
    writeLargePicture(picture, folder / largePictureName(picture, 1));
  }
  return (folder / largePictureName(picture, copy)).string();
}

}  // namespace pixtile::bench
