// BMP through the one reader interface: a thin adapter over the BMP reader
// (bmp/bmp_reader.h), which keeps every rule of its own: the headers it reads, its
// refusals (BmpError), its 0 x 0 empty file, the alpha of an alpha mask, and a 32-bit
// picture's fourth byte without bit fields, which is not alpha.
//
//   ByteSource --BmpReader, reading the source itself--> readSamples --> the colours,
//   and the alphas of a picture with an alpha mask (255 for any other)
#pragma once

#include <memory>

#include "bmp/bmp_limits.h"
#include "core/byte_source.h"
#include "readers/picture_reader.h"

namespace pixtile {

std::unique_ptr<PictureReader> openBmp(ByteSource& source, const BmpLimits& limits);

}  // namespace pixtile
