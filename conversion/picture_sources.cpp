#include "conversion/picture_sources.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/bmp_reader.h"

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

SampledPicture::SampledPicture(const std::string& path) {
  BmpReader reader(path);
  width_ = reader.width();
  height_ = reader.height();
  grid_ = gridOf(fitFrame(width_, height_));
  for (std::int32_t column = 1; column <= grid_.columns; ++column) {
    sampledXs_.push_back(sampleX(column, grid_, width_));
  }
  for (std::int32_t row = 1; row <= grid_.rows; ++row) {
    sampledYs_.push_back(sampleY(row, grid_, height_));
  }
  samples_.resize(sampledXs_.size() * sampledYs_.size());
  reader.readRows(
      [&](std::int32_t y) { return std::binary_search(sampledYs_.begin(), sampledYs_.end(), y); },
      [&](std::int32_t y, std::span<const std::uint32_t> row) {
        auto cell = samples_.begin() + static_cast<std::ptrdiff_t>(indexOf(sampledYs_, y) * sampledXs_.size());
        for (const std::int32_t x : sampledXs_) {
          *cell++ = row[static_cast<std::size_t>(x)];
        }
      });
}

Colour SampledPicture::pixel(std::int32_t x, std::int32_t y) const {
  return samples_[indexOf(sampledYs_, y) * sampledXs_.size() + indexOf(sampledXs_, x)];
}

}  // namespace pixtile::conversion
