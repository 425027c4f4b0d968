// The read of a picture's samples (Samples::fromFile: headers, fit rule, the grid's
// samples), as both faces read a file, on small files that claim huge pictures,
// against reading the same file's bytes. The work must follow the file's length, not the picture's size:
//   rle8_wide     2^28 x 1 RLE8 of 255-pixel runs (2 MB)
//   bit1_wide     2^28 x 1 uncompressed 1-bit (32 MB, sparse on disk)
//   rle8_end      1 x 2^28 RLE8, an end of picture at once and padding (2 MB)
//   rle8_jumps    1 x 2^28 RLE8, jumps of 255 rows to the end (4 MB)
// Peak memory of whole converter runs on the same kinds of file: scripts/bench-convert.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>
#include <vector>

#include "conversion/samples.h"
#include "system/file_source.h"
#include "testing/bmp_builder.h"
#include "testing/test_support.h"

namespace pixtile::conversion {
namespace {

constexpr std::int32_t kHuge = 1 << 28;

std::string rle8(std::int32_t width, std::int32_t height, std::string stream) {
  return testing::bmpFile(
      {.width = width, .height = height, .depth = 8, .compression = testing::kBmpRle8, .palette = {0x102030, 0x405060}},
      stream);
}

// The four files, written once for every benchmark.
struct Files {
  testing::TempDir dir;
  std::string rle8Wide = dir.file("rle8_wide.bmp");
  std::string bit1Wide = dir.file("bit1_wide.bmp");
  std::string rle8End = dir.file("rle8_end.bmp");
  std::string rle8Jumps = dir.file("rle8_jumps.bmp");

  Files() {
    std::string runs;
    for (std::int32_t covered = 0; covered < kHuge; covered += 255) {
      runs += static_cast<char>(std::min(255, kHuge - covered));
      runs += '\1';
    }
    testing::writeFile(rle8Wide, rle8(kHuge, 1, runs));

    const std::string headers =
        testing::bmpFile({.width = kHuge, .height = 1, .depth = 1, .palette = {0, 0xFFFFFF}}, "");
    testing::writeFile(bit1Wide, headers);
    std::filesystem::resize_file(bit1Wide, headers.size() + kHuge / 8);

    // The reader asks for a byte of stream per 128 pixels; the padding provides it.
    std::string end("\0\1", 2);
    end.resize(kHuge / 128);
    testing::writeFile(rle8End, rle8(1, kHuge, end));

    std::string jumps;
    for (std::int32_t row = 0; row < kHuge; row += 255) {
      jumps += std::string("\0\2\0\xFF", 4);
    }
    testing::writeFile(rle8Jumps, rle8(1, kHuge, jumps));
  }
};

const Files& files() {
  static const Files made;
  return made;
}

void readBytes(benchmark::State& state, const std::string Files::*file) {
  const std::string& path = files().*file;
  std::vector<char> piece(64 * 1024);
  for (auto _ : state) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    while (read(fd, piece.data(), piece.size()) > 0) {
    }
    close(fd);
    benchmark::DoNotOptimize(piece.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(path)));
}

void samples(benchmark::State& state, const std::string Files::*file) {
  const std::string& path = files().*file;
  for (auto _ : state) {
    FileSource picture = FileSource::open(path);
    const Samples samples = Samples::fromFile(picture);
    benchmark::DoNotOptimize(samples.grid());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(path)));
}

BENCHMARK_CAPTURE(readBytes, rle8_wide, &Files::rle8Wide)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(samples, rle8_wide, &Files::rle8Wide)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readBytes, bit1_wide, &Files::bit1Wide)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(samples, bit1_wide, &Files::bit1Wide)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readBytes, rle8_end, &Files::rle8End)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(samples, rle8_end, &Files::rle8End)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readBytes, rle8_jumps, &Files::rle8Jumps)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(samples, rle8_jumps, &Files::rle8Jumps)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pixtile::conversion

BENCHMARK_MAIN();
