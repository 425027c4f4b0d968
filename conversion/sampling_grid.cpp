#include "conversion/sampling_grid.h"

#include <algorithm>

#include "core/nearest_neighbour.h"

namespace pixtile::conversion {
namespace {

constexpr std::int32_t kFullSizeLimit = 80;  // both sides below this: one cell per pixel

// (value * numerator) div denominator in 64 bits, truncating toward zero as the
// 32-bit rule does for every value that fits it: the fit rule's short side.
std::int32_t scaled(std::int32_t value, std::int32_t numerator, std::int32_t denominator) {
  return static_cast<std::int32_t>(static_cast<std::int64_t>(value) * numerator / denominator);
}

}  // namespace

Frame fitFrame(std::int32_t width, std::int32_t height) {
  Frame frame;
  if (height < kFullSizeLimit && width < kFullSizeLimit) {
    frame.height = height + 2 * kBevelInset;
    frame.width = width + 2 * kBevelInset;
  } else if (height > width) {
    frame.height = kFrameLimit;
    frame.width = scaled(width, kFrameLimit, height);
  } else {
    frame.width = kFrameLimit;
    frame.height = scaled(height, kFrameLimit, width);
  }
  frame.top = (kWellSize - frame.height) / 2;
  frame.left = (kWellSize - frame.width) / 2;
  return frame;
}

Grid gridOf(std::int32_t frameWidth, std::int32_t frameHeight) {
  return {std::max(frameWidth - 2 * kBevelInset, 0), std::max(frameHeight - 2 * kBevelInset, 0)};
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
  return {kDigits[red >> 4],   kDigits[red & 0xF],  kDigits[green >> 4],
          kDigits[green & 0xF], kDigits[blue >> 4], kDigits[blue & 0xF]};
}

}  // namespace pixtile::conversion
