// Reading and checking a BMP file's headers, before any pixel is decoded.
//
//   file --readFileHeader--> "BM" and the pixel data's offset
//        --readBitmapHeader--> the bitmap header's words (12, 40, 52, 56, 108 or
//                              124 bytes; of the newer ones the masks, the colour
//                              space and the profile's place read past and ignored)
//        --checkBitmapHeader--> a picture the reader knows
//        --readMasks, readPalette--> how pixels become colours
//        --checkLimits (bmp_limits.h)--> a picture not too large to read
//        --checkPixelData--> the pixel data's place, and a source that holds it
//        = BmpLayout, all that the pixel decoders need
//
// Each piece is read only once the source has shown it holds it (lengthUpTo), and
// every check that refuses a file throws BmpError with its own reason (bmp_error.h)
// and the facts read so far. The checks run in this one order whatever the source: a
// file, a pipe that is read on as far as each step asks, or memory. The limits come
// before the pixel data is looked for, so that a picture they refuse is refused alike
// whether its source is cut short or not, and a pipe is not read on for it. Sizes are
// worked out with sums and products that cannot wrap: one too
// large for 64 bits counts as larger than any file, so it fails the comparison with
// the file's length.
#pragma once

#include <array>
#include <cstdint>

#include "bmp/bmp_error.h"
#include "bmp/bmp_limits.h"
#include "core/byte_source.h"
#include "core/colour.h"

namespace pixtile {

enum class BmpCompression { none, rle8, rle4, bitfields };  // bitfields: BI_ALPHABITFIELDS too

// The words of the bitmap header that describe the picture, as the file gives them.
// The OS/2 header's unsigned 16-bit sizes are widened; it has no compression and no
// colour count, so they read as zero. The masks a newer header holds are readMasks's.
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
  // Red, green, blue and alpha of 16- and 32-bit pixels read through masks: the file's
  // bit fields, or 5-5-5 for 16 bits without them. An alpha mask only where the file
  // gives one: BI_ALPHABITFIELDS's, or BI_BITFIELDS's in a header of 56 bytes or more;
  // zero (every pixel opaque) elsewhere, a 32-bit picture without bit fields included.
  bool masked = false;
  std::array<std::uint32_t, 4> masks{};
  std::uint64_t pixelOffset = 0;
  std::uint64_t rowBytes = 0;   // uncompressed rows, padded to 4 bytes
  std::uint64_t fileBytes = 0;  // the most read of the file (BmpLimits::fileBytes)
  BitmapHeader header;          // for the facts of a refusal while decoding

  bool runLengths() const { return compression == BmpCompression::rle8 || compression == BmpCompression::rle4; }
  bool hasAlpha() const { return masked && masks[3] != 0; }
  // Row y counted from the top, and back: the same reflection both ways.
  std::int32_t yOf(std::int32_t fileRow) const { return topDown ? fileRow : height - 1 - fileRow; }
  std::int32_t fileRowOf(std::int32_t y) const { return yOf(y); }
};

// Reads and checks the headers, masks and palette and that the picture is within
// limits, then checks that the source holds the pixel data they describe (every
// uncompressed row, or enough stream that its runs could cover the picture). An empty
// source is a 0 x 0 picture.
BmpLayout readBmpHeaders(ByteSource& source, const BmpLimits& limits);

}  // namespace pixtile
