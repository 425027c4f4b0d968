// Decoding a 4000 x 3000 BMP file, 24-bit and 8-bit, against reading the same file's
// bytes, which any load has to do. readBytes reads the whole file into memory the
// program already has; decodeRows has the reader decode every row into a picture the
// program already has; loadBitmap is TBitmap::loadFromFile, which also allocates the
// new picture (four bytes a pixel, fresh memory every time).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>
#include <vector>

#include "platform/core/bitmap.h"
#include "platform/core/bmp_reader.h"
#include "testing/bmp_builder.h"
#include "testing/test_support.h"

namespace pixtile {
namespace {

constexpr std::int32_t kWidth = 4000;
constexpr std::int32_t kHeight = 3000;

// The two pictures, written once for every benchmark.
struct Files {
  testing::TempDir dir;
  std::string rgb24 = dir.file("rgb24.bmp");
  std::string palette8 = dir.file("palette8.bmp");

  Files() {
    testing::writeBmpFile(rgb24, {.width = kWidth, .height = kHeight, .depth = 24}, [](std::int32_t x, std::int32_t y) {
      return static_cast<std::uint32_t>(x * 7 + y * 3) & 0xFFFFFF;
    });
    std::vector<std::uint32_t> palette;
    for (std::uint32_t i = 0; i < 256; ++i) {
      palette.push_back(i * 0x010203 & 0xFFFFFF);
    }
    testing::writeBmpFile(palette8, {.width = kWidth, .height = kHeight, .depth = 8, .palette = palette},
                          [](std::int32_t x, std::int32_t y) { return static_cast<std::uint32_t>(x + y) & 0xFF; });
  }
};

const std::string& fileOf(bool rgb24) {
  static const Files files;
  return rgb24 ? files.rgb24 : files.palette8;
}

void readBytes(benchmark::State& state, bool rgb24) {
  const std::string& path = fileOf(rgb24);
  const auto size = static_cast<std::size_t>(std::filesystem::file_size(path));
  std::vector<char> bytes(size);
  for (auto _ : state) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    std::size_t done = 0;
    ssize_t got = 0;
    while (done < size && (got = read(fd, bytes.data() + done, size - done)) > 0) {
      done += static_cast<std::size_t>(got);
    }
    close(fd);
    if (done != size) {
      state.SkipWithError("the file could not be read");
      break;
    }
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
}

void loadBitmap(benchmark::State& state, bool rgb24) {
  const std::string& path = fileOf(rgb24);
  for (auto _ : state) {
    TBitmap bitmap;
    bitmap.loadFromFile(path);
    benchmark::DoNotOptimize(bitmap.pixel(kWidth - 1, kHeight - 1));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(path)));
}

void decodeRows(benchmark::State& state, bool rgb24) {
  const std::string& path = fileOf(rgb24);
  std::vector<std::uint32_t> picture(static_cast<std::size_t>(kWidth) * kHeight);
  for (auto _ : state) {
    BmpReader reader(path);
    reader.readRowsInto([&](std::int32_t y) { return picture.data() + static_cast<std::ptrdiff_t>(y) * kWidth; });
    benchmark::DoNotOptimize(picture.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(path)));
}

BENCHMARK_CAPTURE(readBytes, rgb24, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(loadBitmap, rgb24, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decodeRows, rgb24, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readBytes, palette8, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(loadBitmap, palette8, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decodeRows, palette8, false)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pixtile

BENCHMARK_MAIN();
