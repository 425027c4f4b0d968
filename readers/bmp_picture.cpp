/*
 * Adapts a BmpReader to the PictureReader interface: openBmp builds the reader over the source,
 * and BmpPicture passes on its size with normal orientation and forwards each sample request
 * unchanged.
 */
#include "readers/bmp_picture.h"

#include <memory>

#include "bmp/bmp_reader.h"

namespace pixtile {
namespace {

class BmpPicture final : public PictureReader {
public:
  explicit BmpPicture(std::unique_ptr<BmpReader> reader)
      : PictureReader(PictureKind::bmp, reader->width(), reader->height(), Orientation::normal),
        reader_(std::move(reader)) {}

private:
  void readStored(std::span<const std::int32_t> rows, std::span<const std::int32_t> columns,
                  SampledPixels& into) override {
    // readSamples fills into.alphas itself and returns the colours, which replace into.colours.
    into.colours = reader_->readSamples(rows, columns, into.alphas);
  }

  std::unique_ptr<BmpReader> reader_;
};

}  // namespace

std::unique_ptr<PictureReader> openBmp(ByteSource& source, const BmpLimits& limits) {
  return std::make_unique<BmpPicture>(std::make_unique<BmpReader>(source, limits));
}

}  // namespace pixtile
