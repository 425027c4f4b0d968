// The nearest-neighbour rule by which a picture is shown or sampled at another size,
// one rule for both the preview's stretch (TImage) and the pages' sampling grid, so
// that the preview shows exactly the pixels a page is written from.
//
// Of a side of `side` pixels shown in `area` pixels, position `index` (from 0) shows
// source pixel (side * index) div area: the top-left pixel of the span it stands for.
// No averaging, no filtering. Worked out in 64 bits, so that no size can overflow it;
// for 0 <= index < area the result lies in 0 .. side - 1.
#pragma once

#include <cstdint>

namespace pixtile {

constexpr std::int32_t nearestSourceIndex(std::int32_t index, std::int32_t side, std::int32_t area) {
  return static_cast<std::int32_t>(static_cast<std::int64_t>(side) * index / area);
}

}  // namespace pixtile
