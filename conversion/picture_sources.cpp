#include "conversion/picture_sources.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "bmp/bmp_reader.h"

namespace pixtile::conversion {
namespace {

// The position of value in an ascending list of distinct values.
std::size_t indexOf(const std::vector<std::int32_t>& sorted, std::int32_t value) {
  const auto found = std::lower_bound(sorted.begin(), sorted.end(), value);
  if (found == sorted.end() || *found != value) {
    throw std::out_of_range("pixel " + std::to_string(value) + " is not sampled");
  }
  return static_cast<std::size_t>(found - sorted.begin());
}

}  // namespace

SampledPicture::SampledPicture(const std::string& path) : SampledPicture(BmpFile::open(path)) {}

SampledPicture::SampledPicture(BmpFile file) {
  BmpReader reader(std::move(file));
  width_ = reader.width();
  height_ = reader.height();
  // The window refuses a picture larger than its bitmap may hold; so does the
  // converter, with the same words, though it keeps only the samples.
  const std::uint64_t pixelBytes =
      static_cast<std::uint64_t>(width_) * static_cast<std::uint64_t>(height_) * sizeof(Colour);
  if (pixelBytes > TBitmap::kMaxPixelBytes) {
    throw BmpError(BmpReason::pictureTooLarge,
                   {.width = width_, .height = height_, .neededBytes = pixelBytes, .limitBytes = TBitmap::kMaxPixelBytes});
  }
  grid_ = gridOf(fitFrame(width_, height_));
  for (std::int32_t column = 1; column <= grid_.columns; ++column) {
    sampledXs_.push_back(sampleX(column, grid_, width_));
  }
  for (std::int32_t row = 1; row <= grid_.rows; ++row) {
    sampledYs_.push_back(sampleY(row, grid_, height_));
  }
  samples_ = reader.readSamples(sampledYs_, sampledXs_);
}

Colour SampledPicture::pixel(std::int32_t x, std::int32_t y) const {
  return samples_[indexOf(sampledYs_, y) * sampledXs_.size() + indexOf(sampledXs_, x)];
}

}  // namespace pixtile::conversion
