// The large pictures the benchmarks load: 4000 x 3000 pixels, 24-bit (a 36 MB file),
// 8-bit with a palette (12 MB) and RLE8 (10 MB, absolute stretches and runs, as an
// RLE encoder writes a photograph); 12000 x 8000 24-bit (288 MB); and 16384 x 16384
// 8-bit, the largest picture read (268 MB, sparse on disk). Each is written twice
// under two names, so that a benchmark can choose one picture after another, the
// first time it is asked for, into a temporary folder removed when the process ends.
// And the small files that claim huge pictures, whose reading must follow the file's
// length, not the picture's size:
//   rle8Wide     2^28 x 1 RLE8 of 255-pixel runs (2 MB)
//   bit1Wide     2^28 x 1 uncompressed 1-bit (32 MB, sparse on disk)
//   rle8End      1 x 2^28 RLE8, an end of picture at once and padding (2 MB)
//   rle8Jumps    1 x 2^28 RLE8, jumps of 255 rows to the end (4 MB)
//   rle8Tallest  1 x (2^31 - 1) RLE8, an end of picture and padding: larger than the
//                window's bitmap may hold, so refused as too large (16 MB)
// bench_pictures writes any of them for the scripts that time whole runs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace pixtile::bench {

inline constexpr std::int32_t kLargeWidth = 4000;
inline constexpr std::int32_t kLargeHeight = 3000;

enum class Picture { rgb24, palette8, rle8, rgb24Huge, palette8AtLimit };
enum class ClaimingFile { rle8Wide, bit1Wide, rle8End, rle8Jumps, rle8Tallest };

// The folder that holds the pictures and nothing else.
const std::filesystem::path& largePictureFolder();

// A picture's file name in that folder, and its full path, written by then; copy is 0
// or 1.
std::string largePictureName(Picture picture, int copy = 0);
std::string largePicture(Picture picture, int copy = 0);

// Writes one picture or one small file at path.
void writeLargePicture(Picture picture, const std::filesystem::path& path);
void writeClaimingFile(ClaimingFile file, const std::filesystem::path& path);

}  // namespace pixtile::bench
