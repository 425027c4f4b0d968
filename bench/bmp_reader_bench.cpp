// Decoding a 4000 x 3000 BMP file, 24-bit and 8-bit, against reading the same file's
// bytes, which any load has to do. readBytes reads the whole file into memory the
// program already has; decodeRows has the reader decode every row into a picture the
// program already has, its memory touched before; loadBitmap is TBitmap::loadFromFile,
// which also allocates the new picture (four bytes a pixel, fresh memory every time)
// in place of the one the bitmap held. Goal: loadBitmap's vs_decode at most 1.5.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>
#include <vector>

#include "bench/large_pictures.h"
#include "bmp/bitmap.h"
#include "bmp/bmp_reader.h"
#include "system/file_source.h"
#include "system/memory_advice.h"

namespace pixtile {
namespace {

// A large picture's memory advised as the window advises it at its start.
[[maybe_unused]] const bool kAdvised = (setPictureMemoryAdvice(adviseHugePages), true);

using bench::kLargeHeight;
using bench::kLargeWidth;

std::string fileOf(bool rgb24) { return bench::largePicture(rgb24 ? bench::Picture::rgb24 : bench::Picture::palette8); }

void readBytes(benchmark::State& state, bool rgb24) {
  const std::string path = fileOf(rgb24);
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

// Each load follows a decode as decodeRows's, timed apart, and vs_decode is the loads'
// time over the decodes': the two measured side by side, under the same load of a
// shared machine.
void loadBitmap(benchmark::State& state, bool rgb24) {
  using Clock = std::chrono::steady_clock;
  const std::string path = fileOf(rgb24);
  std::vector<Colour> touched(static_cast<std::size_t>(kLargeWidth) * kLargeHeight);
  TBitmap bitmap;
  Clock::duration decoding{};
  Clock::duration loading{};
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    FileSource file = FileSource::open(path);
    BmpReader reader(file);
    reader.readRowsInto([&](std::int32_t y) { return touched.data() + static_cast<std::ptrdiff_t>(y) * kLargeWidth; });
    benchmark::DoNotOptimize(touched.data());
    const Clock::time_point decoded = Clock::now();
    FileSource picture = FileSource::open(path);
    bitmap.loadFromFile(picture);
    benchmark::DoNotOptimize(bitmap.pixel(kLargeWidth - 1, kLargeHeight - 1));
    const Clock::time_point loaded = Clock::now();
    decoding += decoded - start;
    loading += loaded - decoded;
    state.SetIterationTime(std::chrono::duration<double>(loaded - decoded).count());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(path)));
  state.counters["vs_decode"] = std::chrono::duration<double>(loading) / std::chrono::duration<double>(decoding);
}

void decodeRows(benchmark::State& state, bool rgb24) {
  const std::string path = fileOf(rgb24);
  std::vector<Colour> picture(static_cast<std::size_t>(kLargeWidth) * kLargeHeight);
  for (auto _ : state) {
    FileSource file = FileSource::open(path);
    BmpReader reader(file);
    reader.readRowsInto([&](std::int32_t y) { return picture.data() + static_cast<std::ptrdiff_t>(y) * kLargeWidth; });
    benchmark::DoNotOptimize(picture.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(path)));
}

BENCHMARK_CAPTURE(readBytes, rgb24, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(loadBitmap, rgb24, true)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decodeRows, rgb24, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readBytes, palette8, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(loadBitmap, palette8, false)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decodeRows, palette8, false)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pixtile

BENCHMARK_MAIN();
