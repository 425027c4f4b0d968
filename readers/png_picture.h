// PNG, decoded with libspng (Pixtile::spng, with zlib) row by row.
//
//   ByteSource --SourceStream, through libspng's read callback--> libspng
//     --IHDR--> the size, checked against the limits before any row is decoded
//     --spng_decode_row, every row of every pass, into one row's buffer as RGBA8-->
//       of a wanted row only the wanted columns kept: an interlaced picture's pass
//       gives those of its columns (Adam7), the passes together every one
//     --spng_decode_chunks--> the chunks after the picture, to IEND, so that a file cut
//       short anywhere is refused
//
// Read: every colour type and depth (grey, RGB, palette, grey with alpha, RGBA; 1 to
// 16 bits), palette or colour transparency from tRNS, interlaced or not. Colours as
// stored: no gamma, chromaticity or ICC correction; a 16-bit channel is cut to its top
// byte, a channel below 8 bits has its bits repeated (4-bit 15 is 255). Memory stays at
// a row of the picture, libspng's and zlib's state and at most kMetadataBytes of the
// chunks libspng keeps (text, profiles); a file with more is refused.
#pragma once

#include <cstddef>
#include <memory>

#include "bmp/bmp_limits.h"
#include "core/byte_source.h"
#include "readers/picture_reader.h"
#include "readers/reader_error.h"

namespace pixtile {

enum class PngReason {
  cutShort,          // the file ends before the picture does
  damaged,           // libspng found the file damaged (detail: its words)
  tooLarge,          // the declared size passes the limits
  metadataTooLarge,  // its text and other ancillary chunks pass kMetadataBytes
};
ReasonWords wordsOf(PngReason reason);
using PngError = FormatError<PngReason>;

inline constexpr std::size_t kPngMetadataBytes = 16 * 1024 * 1024;

std::unique_ptr<PictureReader> openPng(ByteSource& source, const BmpLimits& limits);

}  // namespace pixtile
