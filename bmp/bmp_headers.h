// Reading and checking a BMP file's headers, before any pixel is decoded.
//
//   file --read, piece by piece, each piece checked against the file's length-->
//        file header, bitmap header --checkBitmapHeader--> a picture the reader knows
//        --masks, palette, pixel data's place and size, in checked 64-bit sums-->
//        BmpLayout, all that the pixel decoders need
//
// Every check that refuses a file throws BmpError with its own reason (bmp_error.h).
// Sizes are worked out with sums and products that cannot wrap: one too large for 64
// bits counts as larger than any file, so it fails the comparison with the file's length.
#pragma once

#include <array>
#include <cstdint>

#include "core/bmp_error.h"
#include "bmp/bmp_file.h"
#include "core/colour.h"

namespace pixtile {

// The widest row the reader decodes, in bytes of decoded colours.
inline constexpr std::uint64_t kMaxRowBytes = std::uint64_t{1} << 30;

enum class BmpCompression { none, rle8, rle4, bitfields };

// The words of the bitmap header that describe the picture, as the file gives them.
// The OS/2 header's unsigned 16-bit sizes are widened; it has no compression and no
// colour count, so they read as zero.
struct BitmapHeader {
  std::uint32_t headerBytes = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint16_t planes = 0;
  std::uint16_t depth = 0;
  std::uint32_t compression = 0;
  std::uint32_t colourCount = 0;
  std::uint32_t pixelOffset = 0;  // from the file header
};

// The facts a refusal carries about a header.
BmpFacts factsOf(const BitmapHeader& header);

// Refuses a header that describes no picture the reader knows, in this order: planes,
// width, height, compression, depth, the depth against the compression and the header
// kind, and the row order of a run-length picture.
void checkBitmapHeader(const BitmapHeader& header);

// A picture as the pixel decoders see it. File rows count in the order the file
// stores them: row 0 is the bottom row of a bottom-up picture.
struct BmpLayout {
  std::int32_t width = 0;  // 0 x 0 for an empty file
  std::int32_t height = 0;
  bool topDown = false;
  std::uint16_t depth = 0;
  BmpCompression compression = BmpCompression::none;
  // Entries past the file's palette stay black, so that any index can be looked up.
  std::array<Colour, 256> palette{};
  // Red, green and blue of 16- and 32-bit pixels read through masks: the file's
  // bit fields, or 5-5-5 for 16 bits without them.
  bool masked = false;
  std::array<std::uint32_t, 3> masks{};
  std::uint64_t pixelOffset = 0;
  std::uint64_t rowBytes = 0;  // uncompressed rows, padded to 4 bytes
  BitmapHeader header;         // for the facts of a refusal while decoding

  // Row y counted from the top, and back: the same reflection both ways.
  std::int32_t yOf(std::int32_t fileRow) const { return topDown ? fileRow : height - 1 - fileRow; }
  std::int32_t fileRowOf(std::int32_t y) const { return yOf(y); }
};

// Reads and checks the headers, masks and palette, and checks that the file holds the
// pixel data they describe: every uncompressed row, or enough stream that its runs
// could cover the picture. An empty file is a 0 x 0 picture.
BmpLayout readBmpHeaders(const BmpFile& file);

}  // namespace pixtile
