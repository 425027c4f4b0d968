// Colours in the tests: as the values 0x00BBGGRR that fixtures and expected pictures are
// written in, and places for a decoder's colours that show which ones it wrote.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "core/colour.h"

namespace pixtile::testing {

inline std::vector<std::uint32_t> valuesOf(std::span<const Colour> colours) {
  std::vector<std::uint32_t> values;
  values.reserve(colours.size());
  for (const Colour colour : colours) {
    values.push_back(colour.value());
  }
  return values;
}

// The value of a place no decoder has written, which no colour has: its top byte is
// not zero. Only a copy of the bytes can put it into a Colour.
inline constexpr std::uint32_t kUnwritten = 0xFFFFFFFF;

inline std::vector<Colour> unwrittenColours(std::size_t count) {
  std::vector<Colour> colours(count);
  for (Colour& colour : colours) {
    std::memcpy(static_cast<void*>(&colour), &kUnwritten, sizeof colour);
  }
  return colours;
}

}  // namespace pixtile::testing
