// picture_samples FILE: reads a page's samples of a picture file through the readers
// (readers/picture_reader.h), as a page is written from them: the fit rule's grid,
// read from the file on demand. Prints the picture's size and a checksum of the
// samples, so that a run cannot be optimised away. scripts/bench readers times it and
// measures its peak memory beside the libraries' own tools decoding the whole picture.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "conversion/sampling_grid.h"
#include "core/byte_source.h"
#include "core/error.h"
#include "readers/picture_reader.h"

namespace {

// A file read where the readers ask, with pread: nothing of it is held.
class FileSource final : public pixtile::ByteSource {
public:
  explicit FileSource(const char* path) : fd_(::open(path, O_RDONLY | O_CLOEXEC)) {
    struct stat status {};
    if (fd_ < 0 || ::fstat(fd_, &status) != 0) {
      throw pixtile::Error(std::string("cannot open ") + path + ": " + std::strerror(errno));
    }
    length_ = static_cast<std::uint64_t>(status.st_size);
  }
  ~FileSource() override { ::close(fd_); }
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  std::uint64_t lengthUpTo(std::uint64_t end) override { return end < length_ ? end : length_; }
  void readAt(std::uint64_t offset, std::span<std::uint8_t> into) override {
    while (!into.empty()) {
      const ssize_t got = ::pread(fd_, into.data(), into.size(), static_cast<off_t>(offset));
      if (got <= 0) {
        throw pixtile::Error("cannot read the file");
      }
      into = into.subspan(static_cast<std::size_t>(got));
      offset += static_cast<std::uint64_t>(got);
    }
  }

private:
  int fd_;
  std::uint64_t length_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: picture_samples FILE\n");
    return 2;
  }
  try {
    FileSource source(argv[1]);
    const auto reader = pixtile::openPicture(source);
    const pixtile::conversion::Grid grid = pixtile::conversion::gridFor(reader->width(), reader->height());
    std::vector<std::int32_t> xs;
    std::vector<std::int32_t> ys;
    for (std::int32_t column = 1; column <= grid.columns; ++column) {
      xs.push_back(pixtile::conversion::sampleX(column, grid, reader->width()));
    }
    for (std::int32_t row = 1; row <= grid.rows; ++row) {
      ys.push_back(pixtile::conversion::sampleY(row, grid, reader->height()));
    }
    const pixtile::SampledPixels samples = reader->readSamples(ys, xs);
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < samples.colours.size(); ++i) {
      sum = sum * 31 + samples.colours[i].value() + samples.alphas[i];
    }
    std::printf("%d x %d, %zu samples, checksum %08x\n", reader->width(), reader->height(), samples.colours.size(),
                sum);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "picture_samples: %s\n", error.what());
    return 1;
  }
  return 0;
}
