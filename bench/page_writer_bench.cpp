// Writing the largest page (80 x 80 grid) through the page writer, against putting
// the same bytes in place the same way with one write call (a new file beside the page,
// renamed over it): the cost of streaming the page through the checked, buffered
// output.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "conversion/page_writer.h"
#include "conversion/samples.h"
#include "system/page_sink.h"
#include "testing/test_support.h"

namespace pixtile::conversion {
namespace {

// The largest page's samples: an 80 x 80 picture, a cell per pixel.
Samples largestSamples() {
  TBitmap picture;
  picture.setSize(80, 80);
  for (std::int32_t y = 0; y < 80; ++y) {
    for (std::int32_t x = 0; x < 80; ++x) {
      picture.setPixel(x, y, Colour::fromRgb(static_cast<std::uint8_t>(x * 3), static_cast<std::uint8_t>(y * 3), 0x40));
    }
  }
  return Samples::fromBitmap(picture);
}

void writePage(benchmark::State& state, PageKind kind) {
  const testing::TempDir dir;
  const Samples samples = largestSamples();
  const PageDestination page{.file = dir.file("SAMPLE.BMP.htm")};
  for (auto _ : state) {
    PageSink sink(page);
    conversion::writePage(kind, samples, {}, sink);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(testing::readFile(*page.file).size()));
}

void writeSameBytesAtOnce(benchmark::State& state, PageKind kind) {
  const testing::TempDir dir;
  const std::string page = dir.file("SAMPLE.BMP.htm");
  PageSink sink({.file = page});
  conversion::writePage(kind, largestSamples(), {}, sink);
  const std::string bytes = testing::readFile(page);
  const std::string path = dir.file("copy.htm");
  const std::string newFile = dir.file(".copy.htm.new");
  for (auto _ : state) {
    const int fd = open(newFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || close(fd) != 0 ||
        rename(newFile.c_str(), path.c_str()) != 0) {
      state.SkipWithError("the single write failed");
      break;
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

BENCHMARK_CAPTURE(writePage, table, PageKind::table);
BENCHMARK_CAPTURE(writeSameBytesAtOnce, table, PageKind::table);
BENCHMARK_CAPTURE(writePage, text, PageKind::text);
BENCHMARK_CAPTURE(writeSameBytesAtOnce, text, PageKind::text);

}  // namespace
}  // namespace pixtile::conversion

BENCHMARK_MAIN();
