#include "conversion/sampling_grid.h"

#include <algorithm>

#include "core/nearest_neighbour.h"

namespace pixtile::conversion {
namespace {

constexpr std::int32_t kFullSizeLimit = 80;  // both sides below this: one cell per pixel
constexpr std::int32_t kFrameLimit = 84;     // the long side of a scaled frame
constexpr std::int32_t kBevels = 4;          // a frame's bevels take 2 pixels on each side

// (value * numerator) div denominator in 64 bits, truncating toward zero as the
// 32-bit rule does for every value that fits it: the fit rule's short side.
std::int32_t scaled(std::int32_t value, std::int32_t numerator, std::int32_t denominator) {
  return static_cast<std::int32_t>(static_cast<std::int64_t>(value) * numerator / denominator);
}

}  // namespace

Fit fitFor(std::int32_t width, std::int32_t height) {
  Fit fit;
  if (height < kFullSizeLimit && width < kFullSizeLimit) {
    fit.frameHeight = height + kBevels;
    fit.frameWidth = width + kBevels;
  } else if (height > width) {
    fit.frameHeight = kFrameLimit;
    fit.frameWidth = scaled(width, kFrameLimit, height);
  } else {
    fit.frameWidth = kFrameLimit;
    fit.frameHeight = scaled(height, kFrameLimit, width);
  }
  fit.grid = {std::max(fit.frameWidth - kBevels, 0), std::max(fit.frameHeight - kBevels, 0)};
  return fit;
}

std::int32_t sampleX(std::int32_t column, const Grid& grid, std::int32_t pictureWidth) {
  return nearestSourceIndex(column - 1, pictureWidth, grid.columns);
}

std::int32_t sampleY(std::int32_t row, const Grid& grid, std::int32_t pictureHeight) {
  return nearestSourceIndex(row - 1, pictureHeight, grid.rows);
}

std::string colourCode(Colour colour) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const std::uint8_t red = colour.red();
  const std::uint8_t green = colour.green();
  const std::uint8_t blue = colour.blue();
  return {kDigits[red >> 4],    kDigits[red & 0xF], kDigits[green >> 4],
          kDigits[green & 0xF], kDigits[blue >> 4], kDigits[blue & 0xF]};
}

}  // namespace pixtile::conversion
