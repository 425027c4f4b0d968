// A picture held in memory, for feeding the writers exact pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "conversion/sampling_grid.h"

namespace pixtile::conversion {

class VectorPicture final : public Picture {
public:
  VectorPicture(std::int32_t width, std::int32_t height, std::vector<Colour> pixels);
  // A picture in which every pixel's colour tells its place: red x, green y, blue 0x5A.
  static VectorPicture coordinates(std::int32_t width, std::int32_t height);

  std::int32_t width() const override { return width_; }
  std::int32_t height() const override { return height_; }
  Colour pixel(std::int32_t x, std::int32_t y) const override;

private:
  std::int32_t width_;
  std::int32_t height_;
  std::vector<Colour> pixels_;
};

}  // namespace pixtile::conversion
