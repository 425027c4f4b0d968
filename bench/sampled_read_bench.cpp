// The read of a picture's samples (Samples::fromFile: headers, fit rule, the grid's
// samples), as both faces read a file, on small files that claim huge pictures
// (bench/large_pictures.h), against reading the same file's bytes. The work must
// follow the file's length, not the picture's size. Peak memory of whole converter
// runs on the same files: scripts/bench convert.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <filesystem>
#include <unistd.h>
#include <vector>

#include "bench/large_pictures.h"
#include "conversion/samples.h"
#include "system/file_source.h"
#include "testing/test_support.h"

namespace pixtile::conversion {
namespace {

// The four files, written once for every benchmark.
struct Files {
  testing::TempDir dir;
  std::string rle8Wide = dir.file("rle8_wide.bmp");
  std::string bit1Wide = dir.file("bit1_wide.bmp");
  std::string rle8End = dir.file("rle8_end.bmp");
  std::string rle8Jumps = dir.file("rle8_jumps.bmp");

  Files() {
    bench::writeClaimingFile(bench::ClaimingFile::rle8Wide, rle8Wide);
    bench::writeClaimingFile(bench::ClaimingFile::bit1Wide, bit1Wide);
    bench::writeClaimingFile(bench::ClaimingFile::rle8End, rle8End);
    bench::writeClaimingFile(bench::ClaimingFile::rle8Jumps, rle8Jumps);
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
