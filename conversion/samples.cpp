/*
 * Reduces a picture to one colour per grid cell. Both factories build a Samples whose grid follows
 * from the fit rule, then fill colours_ row by row from the sample points. Only fromFile keeps
 * alphas, and only when some sample is below 255. over() and bitmap() build new values and leave
 * these unchanged.
 */
#include "conversion/samples.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "core/alpha.h"
#include "readers/picture_reader.h"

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
  const std::unique_ptr<PictureReader> reader = openPicture(file);
  Samples samples(reader->width(), reader->height());
  const SamplePoints points = samplePoints(samples.grid_, samples.width_, samples.height_);
  // The reader takes ys before xs; both are ascending, so rows come back top to bottom.
  SampledPixels pixels = reader->readSamples(points.ys, points.xs);
  samples.colours_ = std::move(pixels.colours);
  // An all-opaque alpha vector is dropped, so opaque() holds and writePage skips compositing.
  if (std::any_of(pixels.alphas.begin(), pixels.alphas.end(), [](std::uint8_t alpha) { return alpha != 255; })) {
    samples.alphas_ = std::move(pixels.alphas);
  }
  return samples;
}

Samples Samples::fromBitmap(const TBitmap& picture) {
  Samples samples(picture.width(), picture.height());
  const SamplePoints points = samplePoints(samples.grid_, samples.width_, samples.height_);
  // One colour per cell: an 80 x 80 grid reserves 6400.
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
  // Row 2 of a 5-column grid is colours_[10] to colours_[14]; index must stay below grid().rows.
  return std::span<const Colour>(colours_).subspan(static_cast<std::size_t>(index) * columns, columns);
}

Samples Samples::over(Colour background) const {
  // The constructor leaves alphas_ empty, so the result is opaque; when this one has no alphas,
  // the loop does nothing and the colours stand as copied.
  Samples shown(width_, height_);
  shown.colours_ = colours_;
  for (std::size_t i = 0; i < alphas_.size(); ++i) {
    shown.colours_[i] = overBackground(colours_[i], alphas_[i], background);
  }
  return shown;
}

TBitmap Samples::bitmap() const {
  TBitmap picture;
  // The bitmap is grid-sized, not picture-sized: one pixel per cell.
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
