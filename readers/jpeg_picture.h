// JPEG, decoded with libjpeg-turbo (Pixtile::jpeg) at its default settings: the
// accurate integer DCT and fancy upsampling, as browsers decode it.
//
//   ByteSource --SourceStream, a piece at a time--> libjpeg
//     --jpeg_read_header--> the size, checked against the limits before any row is
//       decoded; the first APP1 "Exif" segment kept (at most 64 KiB), for its
//       orientation (exif_orientation.h)
//     --jpeg_start_decompress, then for each wanted row: jpeg_skip_scanlines past the
//       rows no sample needs, jpeg_read_scanlines of the row--> its wanted columns
//     --the last row read, jpeg_finish_decompress--> the file read to its end, so that
//       one cut short anywhere is refused
//
// Read: baseline, extended, progressive and arithmetic-coded 8-bit JPEG, with or
// without restart markers, every chroma subsampling; grey, YCbCr, RGB, CMYK and YCCK.
// CMYK and YCCK come out of libjpeg as the inverted CMYK that Adobe's writers store
// (each ink as 255 - ink, so that white is 255), and become RGB by the usual rule:
// R = (C * K + 127) / 255, G = (M * K + 127) / 255, B = (Y * K + 127) / 255.
// Refused: a file cut short (libjpeg never sees a made-up end of the file), any warning
// libjpeg gives of corrupt data, the kinds it does not decode (12-bit, lossless,
// hierarchical), a progressive picture whose coefficients would pass the picture limit.
//
// libjpeg reports errors by longjmp. No C++ exception ever passes through its frames:
// the callbacks catch whatever the source throws, keep it, and jump out; it is thrown
// again once the library call has returned, and the decompressor is destroyed on every
// path.
#pragma once

#include <memory>

#include "bmp/bmp_limits.h"
#include "core/byte_source.h"
#include "readers/picture_reader.h"
#include "readers/reader_error.h"

namespace pixtile {

enum class JpegReason {
  cutShort,              // the file ends before the picture does
  damaged,               // libjpeg found the data corrupt (detail: its words)
  kindNotRead,           // a kind of JPEG libjpeg does not decode (detail)
  coloursUnknown,        // components that are none of grey, YCbCr/RGB, CMYK/YCCK (value: their count)
  tooLarge,              // the declared size passes the limits
  coefficientsTooLarge,  // a multi-scan picture whose coefficients would pass the limit
};
ReasonWords wordsOf(JpegReason reason);
using JpegError = FormatError<JpegReason>;

std::unique_ptr<PictureReader> openJpeg(ByteSource& source, const BmpLimits& limits);

}  // namespace pixtile
