// The large pictures the benchmarks load: 4000 x 3000 pixels, 24-bit (a 36 MB file)
// and 8-bit with a palette (12 MB), each written twice under two names, so that a
// benchmark can choose one picture after another. They are written once, the first
// time one is asked for, into a temporary folder removed when the process ends.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace pixtile::bench {

inline constexpr std::int32_t kLargeWidth = 4000;
inline constexpr std::int32_t kLargeHeight = 3000;
// A decoded picture of that size, four bytes a pixel.
inline constexpr std::int64_t kLargeDecodedBytes = std::int64_t{kLargeWidth} * kLargeHeight * 4;

enum class Depth { rgb24, palette8 };

// The folder that holds the pictures and nothing else.
const std::filesystem::path& largePictureFolder();

// A picture's file name in that folder, and its full path; copy is 0 or 1.
std::string largePictureName(Depth depth, int copy = 0);
std::string largePicture(Depth depth, int copy = 0);

}  // namespace pixtile::bench
