// Reading one picture every way a caller can, and checking that the ways agree: the
// readers' sweep over cut and altered files and the fuzz targets of every format run
// each file through it.
//
//   bytes --open (openPicture, or one format's opener)--> the reader, or a refusal
//         --readSamples, every pixel (a small picture), or a spread of rows and columns
//           (a large one)--> the samples
//         --readSamples, every third row and column, and the corners--> the same
//           samples again, where they cross
//   a refusal: a PictureError or a BmpError with one of the catalogue's messages for a
//   picture and an explanation; every way of reading refuses alike
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "bmp/bmp_limits.h"
#include "core/byte_source.h"
#include "readers/picture_reader.h"

namespace pixtile::testing {

using PictureOpener = std::function<std::unique_ptr<PictureReader>(ByteSource&, const BmpLimits&)>;

// Returns the message of the refusal, or an empty text when the picture was read. A
// broken promise throws std::logic_error: an exception that is no refusal, a refusal
// without an explanation or with a message no reader gives, samples of the wrong count
// or with a non-zero top byte, ways of reading that disagree.
std::string readEveryWay(std::string_view bytes, const BmpLimits& limits = {}, const PictureOpener& open = openPicture);

}  // namespace pixtile::testing
