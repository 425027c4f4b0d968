#include "readers/bmp_picture.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <vector>

#include "bmp/bmp_reader.h"
#include "readers/source_stream.h"

namespace pixtile {
namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

[[noreturn]] void temporaryFileFailed(int osError) {
  throw BmpError(BmpReason::temporaryFolderUnusable, {.osError = osError, .folder = P_tmpdir});
}

// BmpReader reads a BmpFile: the source's bytes, copied a piece at a time into an
// unnamed temporary file, read where it stands.
BmpFile bmpFileOf(ByteSource& source) {
  const std::unique_ptr<std::FILE, FileCloser> file(std::tmpfile());
  if (!file) {
    temporaryFileFailed(errno);
  }
  SourceStream stream(source);
  for (std::span<const std::uint8_t> piece = stream.piece(); !piece.empty(); piece = stream.piece()) {
    if (std::fwrite(piece.data(), 1, piece.size(), file.get()) != piece.size()) {
      throw BmpError(BmpReason::spoolFailed, {.osError = errno, .folder = P_tmpdir});
    }
    stream.consume(piece.size());
  }
  if (std::fflush(file.get()) != 0 || std::fseek(file.get(), 0, SEEK_SET) != 0) {
    throw BmpError(BmpReason::spoolFailed, {.osError = errno, .folder = P_tmpdir});
  }
  return BmpFile::inPlace(fileno(file.get()), P_tmpdir);
}

class BmpPicture final : public PictureReader {
public:
  explicit BmpPicture(std::unique_ptr<BmpReader> reader)
      : PictureReader(PictureKind::bmp, reader->width(), reader->height(), Orientation::normal),
        reader_(std::move(reader)) {}

private:
  void readStored(std::span<const std::int32_t> rows, std::span<const std::int32_t> columns,
                  SampledPixels& into) override {
    into.colours = reader_->readSamples(rows, columns);
  }

  std::unique_ptr<BmpReader> reader_;
};

}  // namespace

std::unique_ptr<PictureReader> openBmp(ByteSource& source, const BmpLimits& limits) {
  return std::make_unique<BmpPicture>(std::make_unique<BmpReader>(bmpFileOf(source), limits));
}

}  // namespace pixtile
