// Writing the largest page (80 x 80 grid) through the page writers, against putting
// the same bytes in place the same way with one write call (a new file beside the page,
// renamed over it): the cost of streaming the page through the checked, buffered
// output.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "conversion/page_writer.h"
#include "testing/test_support.h"

namespace pixtile::conversion {
namespace {

class GradientPicture final : public Picture {
public:
  std::int32_t width() const override { return 80; }
  std::int32_t height() const override { return 80; }
  Colour pixel(std::int32_t x, std::int32_t y) const override {
    return Colour::fromRgb(static_cast<std::uint8_t>(x * 3), static_cast<std::uint8_t>(y * 3), 0x40);
  }
};

using PageWriter = void (*)(const ConversionInput&);

// The largest page's input, its page written into dir.
ConversionInput largestPage(const testing::TempDir& dir, const Picture& picture) {
  return {.sourcePath = dir.file("SAMPLE.BMP"), .picture = picture, .grid = gridOf(fitFrame(80, 80)), .options = {}};
}

void writePage(benchmark::State& state, PageWriter writer) {
  const testing::TempDir dir;
  const GradientPicture picture;
  const ConversionInput input = largestPage(dir, picture);
  for (auto _ : state) {
    writer(input);
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(testing::readFile(pagePathFor(input.sourcePath)).size()));
}

void writeSameBytesAtOnce(benchmark::State& state, PageWriter writer) {
  const testing::TempDir dir;
  const GradientPicture picture;
  const ConversionInput input = largestPage(dir, picture);
  writer(input);
  const std::string bytes = testing::readFile(pagePathFor(input.sourcePath));
  const std::string path = dir.file("copy.htm");
  const std::string newFile = dir.file(".copy.htm.new");
  for (auto _ : state) {
    const int fd = open(newFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
        close(fd) != 0 || rename(newFile.c_str(), path.c_str()) != 0) {
      state.SkipWithError("the single write failed");
      break;
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

BENCHMARK_CAPTURE(writePage, table, writeTablePage);
BENCHMARK_CAPTURE(writeSameBytesAtOnce, table, writeTablePage);
BENCHMARK_CAPTURE(writePage, text, writeTextPage);
BENCHMARK_CAPTURE(writeSameBytesAtOnce, text, writeTextPage);

}  // namespace
}  // namespace pixtile::conversion

BENCHMARK_MAIN();
