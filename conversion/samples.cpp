#include "conversion/samples.h"

#include "bmp/bmp_reader.h"

namespace pixtile::conversion {
namespace {

// The pixels the grid of a width x height picture samples: an x for each column and
// a y for each row, each ascending without repeats, since a grid is never larger than
// its picture.
struct SamplePoints {
  std::vector<std::int32_t> xs;
  std::vector<std::int32_t> ys;
};

SamplePoints samplePoints(const Grid& grid, std::int32_t width, std::int32_t height) {
  SamplePoints points;
  for (std::int32_t column = 1; column <= grid.columns; ++column) {
    points.xs.push_back(sampleX(column, grid, width));
  }
  for (std::int32_t row = 1; row <= grid.rows; ++row) {
    points.ys.push_back(sampleY(row, grid, height));
  }
  return points;
}

}  // namespace

Samples::Samples(std::int32_t width, std::int32_t height)
    : width_(width), height_(height), grid_(gridFor(width, height)) {}

Samples Samples::fromFile(ByteSource& file) {
  BmpReader reader(file);
  Samples samples(reader.width(), reader.height());
  const SamplePoints points = samplePoints(samples.grid_, samples.width_, samples.height_);
  samples.colours_ = reader.readSamples(points.ys, points.xs);
  return samples;
}

Samples Samples::fromBitmap(const TBitmap& picture) {
  Samples samples(picture.width(), picture.height());
  const SamplePoints points = samplePoints(samples.grid_, samples.width_, samples.height_);
  samples.colours_.reserve(points.xs.size() * points.ys.size());
  for (const std::int32_t y : points.ys) {
    for (const std::int32_t x : points.xs) {
      samples.colours_.push_back(picture.pixel(x, y));
    }
  }
  return samples;
}

std::span<const Colour> Samples::row(std::int32_t index) const {
  const auto columns = static_cast<std::size_t>(grid_.columns);
  return std::span<const Colour>(colours_).subspan(static_cast<std::size_t>(index) * columns, columns);
}

TBitmap Samples::bitmap() const {
  TBitmap picture;
  picture.setSize(grid_.columns, grid_.rows);
  for (std::int32_t y = 0; y < grid_.rows; ++y) {
    const std::span<const Colour> colours = row(y);
    for (std::int32_t x = 0; x < grid_.columns; ++x) {
      picture.setPixel(x, y, colours[static_cast<std::size_t>(x)]);
    }
  }
  return picture;
}

}  // namespace pixtile::conversion
