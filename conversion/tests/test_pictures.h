// Pictures held in memory, for feeding the writers exact pixels through their samples.
#pragma once

#include <cstdint>
#include <vector>

#include "bmp/bitmap.h"
#include "core/colour.h"

namespace pixtile::conversion {

// A width x height picture of the given pixels, row by row from the top.
TBitmap pictureOf(std::int32_t width, std::int32_t height, const std::vector<Colour>& pixels);

// A picture in which every pixel's colour tells its place: red x, green y, blue 0x5A.
TBitmap coordinates(std::int32_t width, std::int32_t height);

}  // namespace pixtile::conversion
