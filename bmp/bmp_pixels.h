// The decoder of uncompressed pixel data (bmp_decoder.h shows where it stands; run
// lengths are bmp_rle.h's): 1, 4 and 8 bits through the palette, 16 and 32 bits
// through masks or as they stand, 24 bits as they stand; the alphas of masked pixels
// with an alpha mask.
#pragma once

#include "bmp/bmp_decoder.h"
#include "bmp/bmp_headers.h"
#include "core/byte_source.h"

namespace pixtile {

void decodeUncompressed(ByteSource& source, const BmpLayout& layout, const Columns& columns, RowSink& sink);

}  // namespace pixtile
